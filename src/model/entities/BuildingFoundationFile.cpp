// Files and the small entities only a file owns or refers to.

#include "model/entities/BuildingFoundation.h"

#include "model/entities/EntityDescriptors.h"

namespace {
// Builds the readable identifier of a file and describes the file entity together with the
// utilities, schedules, tasks, buildings, user links and projects around it. The identifier joins
// the stored file ID, a short code for the file type and a one-based index, and is computed on
// each call. In the descriptors the file is the owning side for its areas, schedules, utilities,
// user links and tasks, and these children are matched through a back member named as text.
// Buildings and programs are only referenced, so they exist apart from the file.
QString UnitName() { return QStringLiteral("DurodaRO.BuildingFoundation"); }
} // namespace

// Maps a file type to the short code used inside FullFileID. Consolidated types put a C before the
// plain code, as in SA and CSA, while accepted proposals use APL. The codes become part of visible
// identifiers, so changing one changes the identifier of every file of that type.
QString FileTypeCode(TEnumFileType type)
{
    // With no default label, a compiler that checks enum switches can point out a newly added type
    // that has no code here.
    switch (type) {
    case TEnumFileType::SiteAssessmentData: return QStringLiteral("SA");
    case TEnumFileType::ConsolidatedSiteAssessmentData: return QStringLiteral("CSA");
    case TEnumFileType::ProposalData: return QStringLiteral("PL");
    case TEnumFileType::ConsolidatedProposalData: return QStringLiteral("CPL");
    case TEnumFileType::AcceptedProposalData: return QStringLiteral("APL");
    case TEnumFileType::InstallationData: return QStringLiteral("IN");
    case TEnumFileType::ConsolidatedInstallationData: return QStringLiteral("CIN");
    case TEnumFileType::VerificationData: return QStringLiteral("VE");
    // The types without transformations have no code of their own and share the empty result. They
    // are listed one by one to show that this is a choice for each of them.
    case TEnumFileType::SiteAssessmentDataNoTransformations:
    case TEnumFileType::InstallationDataNoTransformations:
    case TEnumFileType::VerificationDataNoTransformations:
    case TEnumFileType::CallbackNoTransformations: return QString();
    }
    // Reached only when the value matches none of the enumerators above, for instance a number
    // cast to the enum. It gives such a value an empty code as well and keeps the function from
    // ending without a result.
    return QString();
}

// Joins file ID, type code and index as ID/CODE-N. File ID 1024 with type ProposalData and index 0
// gives 1024/PL-1. Where the type has no code the separators remain, so the same file as
// CallbackNoTransformations gives 1024/-1.
QString TIBF_File::FullFileID() const
{
    // The stored index counts from zero and the displayed one from one. A missing index is taken
    // as 0, so null and 0 both end in -1, and an index of 2 ends in -3.
    const qint64 index = FFileTypeIndex.value_or(0);
    return FFileID + QLatin1Char('/') + FileTypeCode(FFileType) + QLatin1Char('-') + QString::number(index + 1);
}

// Ownership is decided here entry by entry. ClientInfo, BuildingInfo and the mapped lists are
// Owned, while Building and Program are Referenced. Each list names the child member that points
// back to the file, such as FFile for areas or FFileBacklink for user links, so renaming such a
// member means changing the text here too.
QERN_BEGIN_DESCRIPTOR(TIBF_File, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("File"), GroupOrder("General")}));
    QERN_DESCRIBE_ID("IBF_File_ID")
    QERN_DESCRIBE(Notify, GoogleAddress, Ann(Label("Google Address")), {})
    QERN_DESCRIBE(Notify, ClientInfo, Ann(Label("Client Info"), D), Link("IBF_File_ClientInfo_ID", Owned))
    QERN_DESCRIBE(Notify, FileID, Ann(Label("File ID")), {})
    QERN_DESCRIBE(Notify, FileType, Ann(Label("File Type"), L), {})
    QERN_DESCRIBE(Notify, FileTypeIndex, Ann(Label("File Type Index")), {})
    QERN_DESCRIBE(Notify, FileState, Ann(Label("File State"), L), {})
    QERN_DESCRIBE_LIST(Areas, Ann(Label("Areas"), D, L), MappedList("FFile", Owned))
    QERN_DESCRIBE_LIST(Operating_Schedules, Ann(Label("Operating Schedules"), D), MappedList("FFile", Owned))
    QERN_DESCRIBE(Notify, Default_Operating_Schedule, Ann(Label("Default Operating Schedule"), D), {})
    QERN_DESCRIBE(Notify, Default_Operating_ScheduleInPeak, Ann(Label("Default Peak Operating Schedule"), D), {})
    QERN_DESCRIBE_LIST(Utilities, Ann(Label("Utilities"), D, L), MappedList("FFile", Owned))
    QERN_DESCRIBE_LIST(AssignedToUsers, Ann(Label("Assigned Users"), D, L),
                       MappedList("FFileBacklink", Owned, Ann(NoSync)))
    QERN_DESCRIBE_LIST(VisibleToUsers, Ann(Label("Visible to users"), D, L),
                       MappedList("FFileBacklink", Owned, Ann(NoSync)))
    QERN_DESCRIBE(Notify, Building, Ann(Label("Building")), Link("IBF_File_Building_ID", Referenced, Ann(NoSync)))
    b.ReadOnlyProperty(QStringLiteral("FullFileID"), &C::FullFileID, Ann(Label("File ID")));
    // FullFileID, registered just above, shares the label "File ID" with the stored FileID
    // property. It is read-only, because its text is derived from FileID, FileType and
    // FileTypeIndex; to change it, change one of those.
    QERN_DESCRIBE(Notify, Locked, Ann(Label("Locked")), {})
    QERN_DESCRIBE_AS(Notify, "_Program", Program, SetProgram, FProgram, Ann(Label("Program"), D, L),
                     Link("IBF_File_Program_ID", Referenced, Ann(OIDOnly)))
    QERN_DESCRIBE(Notify, IsArchived, Ann(Label("Archived")), {})
    QERN_DESCRIBE_LIST(ToDo, Ann(Label("To Do"), D), MappedList("FBacklink", Owned))
    QERN_DESCRIBE(Plain, LastModifiedDate, Ann(Label("Last Modified Date"), H), {})
    QERN_DESCRIBE(Notify, TransformationGroups, Ann(Label("Transformation Groups"), G("General")), {})
    QERN_DESCRIBE(Notify, BuildingInfo, Ann(Label("Building Info"), D, L), Link("IBF_File_BuildingInfo_ID", Owned))
    QERN_DESCRIBE(Notify, Attachments, Ann(Label("Attchments")), {})
    QERN_DESCRIBE(Notify, FileMeasures, Ann(Label("Measures")), {})
    QERN_DESCRIBE(Notify, FileProposals, Ann(Label("Proposals"), D, L), {})
    QERN_DESCRIBE(Notify, SelectedPrograms, Ann(Label("Selected Programs"), D, L), {})
    QERN_DESCRIBE(Notify, ProposalResults, Ann(Label("ProposalResults"), d, l), {})
    QERN_DESCRIBE(Notify, AreaItemNotes, Ann(Label("AreaItemNotes")), {})
    QERN_DESCRIBE(Notify, FileNotes, Ann(Label("FileNotes")), {})
    QERN_DESCRIBE(Notify, AreaNotes, Ann(Label("AreaNotes")), {})
    QERN_DESCRIBE(Notify, FileDrawings, Ann(Label("FileDrawings")), {})
    QERN_DESCRIBE(Notify, SignableDocuments, Ann(Label("SignableDocuments")), {})
    QERN_DESCRIBE(Notify, SelectedFundingSources, {}, {})
    QERN_DESCRIBE(Plain, Configuration, Ann(H), {})
    QERN_DESCRIBE(Plain, History, Ann(H), {})
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_Utility, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Utility"), GroupOrder("General")}));
    // The utility sits between the file and its tiers: it owns its TieredCosts through their
    // FUtility member and only references the file that owns it. Name and FuelType are the two
    // properties marked Req, so costs and usage may be left without that mark.
    QERN_DESCRIBE_ID("IBF_Utility_ID")
    QERN_DESCRIBE(Notify, Name, Ann(Label("Name"), D, L, G("General"), Req), {})
    QERN_DESCRIBE(Notify, FuelType, Ann(Label("Fuel Type"), D, L, G("General"), Req, VL("IBF_FuelType", false)), {})
    QERN_DESCRIBE_LIST(TieredCosts, Ann(Label("Tiered Costs"), D, G("General")), MappedList("FUtility", Owned))
    QERN_DESCRIBE_AS(Notify, "_File", File, SetFile, FFile, Ann(Label("File")), Link("IBF_Utility_File_ID", Referenced))
    QERN_DESCRIBE(Notify, Cost, Ann(Label("Cost"), D, L), {})
    QERN_DESCRIBE(Notify, Usage, Ann(Label("Usage"), D, L), {})
    QERN_DESCRIBE(Notify, CostPeak, Ann(Label("Cost Peak"), D, L), {})
    QERN_DESCRIBE(Notify, UsagePeak, Ann(Label("Usage Peak"), D, L), {})
    QERN_DESCRIBE(Notify, AccountNumber, Ann(Label("Account Number"), D, L, G("General")), {})
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_TieredCost, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Tiered Cost"), GroupOrder("General")}));
    // The tier refers back to its utility as Referenced, since ownership is already declared by
    // the TieredCosts list. Marking this end as Owned too would make each side the owner of the
    // other.
    QERN_DESCRIBE_ID("IBF_TieredCost_ID")
    QERN_DESCRIBE(Notify, Name, Ann(Label("Name"), D, L, G("General"), Req), {})
    QERN_DESCRIBE(Notify, MaxUnit, Ann(Label("Max Units"), D, L, G("General"), Req), {})
    QERN_DESCRIBE(Notify, CostPerUnit, Ann(Label("Cost per unit"), D, L, G("General"), Req), {})
    QERN_DESCRIBE(Notify, Utility, Ann(Label("Backlink")), Link("IBF_TieredCost_Utility_ID", Referenced))
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_OperatingSchedule, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Operating Schedule"), GroupOrder("General")}));
    // The file's Operating_Schedules list finds its entries through FFile, the member described
    // here under the name "_File". Name carries Req, but neither of the hour values does.
    QERN_DESCRIBE_ID("IBF_OperatingSchedule_ID")
    QERN_DESCRIBE(Notify, Name, Ann(Label("Name"), D, L, G("General"), Req), {})
    QERN_DESCRIBE(Notify, HoursPerYear, Ann(Label("Hours Per Year"), D, L, G("General")), {})
    QERN_DESCRIBE(Notify, HoursPerYearInPeak, Ann(Label("Hours Per Year in peak demand"), D, L, G("General")), {})
    QERN_DESCRIBE_AS(Notify, "_File", File, SetFile, FFile, Ann(Label("Backlink")),
                     Link("IBF_OperatingSchedule_File_ID", Referenced))
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_ToDo, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("To Do"), GroupOrder("")}));
    QERN_DESCRIBE_ID("IBF_ToDo_ID")
    QERN_DESCRIBE(Notify, Task, Ann(Label("Task"), D, L), {})
    QERN_DESCRIBE(Notify, Completed, Ann(Label("Completed"), D, L), {})
    QERN_DESCRIBE(Notify, Backlink, Ann(Label("Backlink")), Link("IBF_ToDo_Backlink_ID", Referenced))
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_Building, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Building"), GroupOrder("")}));
    // The file's own Building link is Referenced as well, so neither side owns the other.
    QERN_DESCRIBE_ID("IBF_Building_ID")
    QERN_DESCRIBE(Notify, GoogleAddress, Ann(Label("Address"), D, L), {})
    // The building lists its files without owning them.
    QERN_DESCRIBE_LIST(Files, Ann(Label("Files"), D, L), MappedList("FBuilding", Referenced))
    QERN_DESCRIBE(Notify, Longitude, Ann(Label("Longitude"), D, L), {})
    QERN_DESCRIBE(Notify, Latitude, Ann(Label("Latitude"), D, L), {})
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_UserLinkAssignedToUsers, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Link User"), GroupOrder("")}));
    // Assigned and visible users are kept as two classes with the same FFileBacklink member but
    // separate ID and link names, which keeps the file's two user lists apart.
    QERN_DESCRIBE_ID("IBF_UserLinkAssignedToUsers_ID")
    QERN_DESCRIBE(Notify, FileBacklink, Ann(Label("File"), D, L),
                  Link("IBF_UserLinkAssignedToUsers_FileBacklink_ID", Referenced))
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_UserLinkVisibleToUsers, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Link User"), GroupOrder("")}));
    // Mirrors the assigned-user link; a change to how a file is linked to its users usually has to
    // be made in both descriptors.
    QERN_DESCRIBE_ID("IBF_UserLinkVisibleToUsers_ID")
    QERN_DESCRIBE(Notify, FileBacklink, Ann(Label("Backlink"), D, L),
                  Link("IBF_UserLinkVisibleToUsers_FileBacklink_ID", Referenced))
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_Project, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Project"), GroupOrder("")}));
    // ProjectID and the read-only FullProjectID share the label "Project ID", just as the two file
    // identifiers share theirs, so tell them apart by property name.
    QERN_DESCRIBE_ID("IBF_Project_ID")
    QERN_DESCRIBE(Notify, Name, Ann(Label("Name"), D, L, Req), {})
    QERN_DESCRIBE(Notify, ProjectID, Ann(Label("Project ID")), {})
    QERN_DESCRIBE(Notify, Description, Ann(Label("Description"), D, L), {})
    b.ReadOnlyProperty(QStringLiteral("FullProjectID"), &C::FullProjectID, Ann(Label("Project ID"), D, L));
QERN_END_DESCRIPTOR
