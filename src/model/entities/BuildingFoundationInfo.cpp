// Client and building information of a file.

#include "model/entities/BuildingFoundation.h"

#include "model/entities/EntityDescriptors.h"

namespace {
// Supplies the class identifiers of a file's client and building information and describes both
// entities. Each getter passes its stored identifier through one shared helper, which puts in a
// default name for that entity when nothing is stored. The descriptors then list the fixed
// properties and finish with the generic columns, whose layout comes from the class itself.
QString UnitName() { return QStringLiteral("DurodaRO.BuildingFoundation"); }

// A blank text is not empty and stays as it is.
QString IdentifierOrDefault(const Nullable<QString>& identifier, const QString& fallback)
{
    // A null identifier is turned into an empty text first, so null and empty take the same path
    // to the fallback on the next line.
    const QString text = identifier.value_or(QString());
    return text.isEmpty() ? fallback : text;
}
} // namespace

// The default is put in on reading and FClassIdentifier is left untouched, so code that reads the
// member directly still sees null or empty. With nothing stored the result is
// DefaultClientInfoMapping; a stored "Custom" comes back as "Custom".
QString TIBF_ClientInfo::GetClassIdentifier() const
{
    return IdentifierOrDefault(FClassIdentifier, QStringLiteral("DefaultClientInfoMapping"));
}

// Follows the same rule as the client getter but has a default of its own, so the two entities
// never fall back to the same name.
QString TIBF_BuildingInfo::GetClassIdentifier() const
{
    return IdentifierOrDefault(FClassIdentifier, QStringLiteral("DefaultBuildingInfoMapping"));
}

// The client info only references its file, because the file's ClientInfo link is the owning side.
// The mailing address has its own properties beside the street address, and nothing here copies
// one to the other when MailingSameAsProperty is set.
QERN_BEGIN_DESCRIPTOR(TIBF_ClientInfo, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Client Info"), GroupOrder("")}));
    QERN_DESCRIBE_ID("IBF_ClientInfo_ID")
    QERN_DESCRIBE(Notify, ClassIdentifier, Ann(Label("Class Identifier"), d, l), {})
    QERN_DESCRIBE(Notify, Company, Ann(Label("Company"), D, L), {})
    QERN_DESCRIBE(Notify, Title, Ann(Label("Title"), D), {})
    QERN_DESCRIBE(Notify, FirstName, Ann(Label("First Name"), D, L), {})
    QERN_DESCRIBE(Notify, LastName, Ann(Label("Last Name"), D, L), {})
    QERN_DESCRIBE(Notify, PreferredName, Ann(Label("Preferred Name"), D, L), {})
    QERN_DESCRIBE(Notify, PhoneCell, Ann(Label("Cell Phone"), D, L), {})
    QERN_DESCRIBE(Notify, EmailPrimary, Ann(Label("Primary Email"), D, L), {})
    QERN_DESCRIBE(Notify, EmailSecondary, Ann(Label("Secondary Email"), D), {})
    QERN_DESCRIBE(Notify, PhoneBusiness, Ann(Label("Business Phone"), D, L), {})
    QERN_DESCRIBE(Notify, PhoneHome, Ann(Label("Home Phone"), D), {})
    QERN_DESCRIBE(Notify, PhoneFax, Ann(Label("Fax"), D, L), {})
    QERN_DESCRIBE(Notify, WebAddress, Ann(Label("Web Address"), D), {})
    QERN_DESCRIBE(Notify, StreetAddress1, Ann(Label("Street Address 1"), D), {})
    QERN_DESCRIBE(Notify, StreetAddress2, Ann(Label("Street Address 2"), D), {})
    QERN_DESCRIBE(Notify, SuiteOrUnit, Ann(Label("Suite or Unit"), D), {})
    QERN_DESCRIBE(Notify, City, Ann(Label("City"), D), {})
    QERN_DESCRIBE(Notify, State, Ann(Label("State"), D), {})
    QERN_DESCRIBE(Notify, Zip, Ann(Label("Zip"), D), {})
    QERN_DESCRIBE(Notify, MailingSameAsProperty, Ann(Label("Mailing Same As Property"), D), {})
    QERN_DESCRIBE(Notify, MailingStreetAddress1, Ann(Label("Mailing Street Address 1"), D), {})
    QERN_DESCRIBE(Notify, MailingStreetAddress2, Ann(Label("Mailing Street Address 2"), D), {})
    QERN_DESCRIBE(Notify, MailingSuiteOrUnit, Ann(Label("Mailing Suite or Unit"), D), {})
    QERN_DESCRIBE(Notify, MailingCity, Ann(Label("Mailing City"), D), {})
    QERN_DESCRIBE(Notify, MailingState, Ann(Label("Mailing State"), D), {})
    QERN_DESCRIBE(Notify, MailingZip, Ann(Label("Mailing Zip"), D), {})
    QERN_DESCRIBE_AS(Notify, "_File", File, SetFile, FFile, Ann(Label("File")),
                     Link("IBF_ClientInfo_File_ID", Referenced))
    DescribeGenericColumns(b, &C::FGeneric, C::GenericLayout());
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_BuildingInfo, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Building Info"), GroupOrder("General")}));
    // Unlike the client info, this entity describes no link back to a file; the relation is
    // declared only by the file's owned BuildingInfo link. BuildingType and BuildingStatus name
    // their value lists as text, so those names have to match the lists exactly.
    QERN_DESCRIBE_ID("IBF_BuildingInfo_ID")
    QERN_DESCRIBE(Notify, ClassIdentifier, Ann(Label("Class Identifier"), d, l), {})
    QERN_DESCRIBE(Notify, BuildingType,
                  Ann(Label("Building Type"), D, L, G("General"), VL("IBF_VL_BuildingType", true)), {})
    QERN_DESCRIBE(Notify, FacilityLabel, Ann(Label("Facility Label"), D, L, G("General")), {})
    QERN_DESCRIBE(Notify, TotalArea, Ann(Label("Total Area"), D, L, G("General")), {})
    QERN_DESCRIBE(Notify, YearBuilt, Ann(Label("Year Built"), D, L, G("General")), {})
    QERN_DESCRIBE(Notify, BuildingStatus,
                  Ann(Label("Building Status"), D, L, G("General"), VL("IBF_VL_BuildingStatus", true)), {})
    QERN_DESCRIBE(Notify, ProposedPowerDensity, Ann(Label("Proposed Power Density")), {})
    DescribeGenericColumns(b, &C::FGeneric, C::GenericLayout());
QERN_END_DESCRIPTOR
