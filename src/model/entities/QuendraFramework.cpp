/*
 * Describes five framework entities for storage, display and JSON reading, giving each its label,
 * group order, key name and members. Their members are registered as Notify, matching the
 * QERN_VALUE_N and QERN_LINK_N declarations in the header. Organizations own their information
 * items, while links that point at an organization are only Referenced, including the one from a
 * suborganization to its parent.
 */
#include "model/entities/QuendraFramework.h"

#include "model/entities/EntityDescriptors.h"

namespace {
QString UnitName() { return QStringLiteral("DurodaRO.QuendraFramework"); }
} // namespace

QERN_BEGIN_DESCRIPTOR(TIQZ_Organization, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Organization"), GroupOrder("General")}));
    // The key names in this file are the class name without its leading T, plus _ID.
    QERN_DESCRIBE_ID("IQZ_Organization_ID")
    QERN_DESCRIBE(Notify, Name, Ann(Label("Name"), D, L, Req), {})
    QERN_DESCRIBE(Notify, Description, Ann(Label("Description"), D, L), {})
    QERN_DESCRIBE_LIST(OrganizationInformationItems, Ann(Label("Organization Information Items"), D, L),
                       MappedList("FOrganization", Owned))
    QERN_DESCRIBE(Notify, FedTaxID, Ann(Label("Fed Tax ID"), D, L, G("General")), {})
    QERN_DESCRIBE(Notify, StateTaxID, Ann(Label("State Tax ID"), D, L, G("General")), {})
    QERN_DESCRIBE(Notify, AllowCreateOrganizations, Ann(Label("Allow Create Organizations")), {})
    QERN_DESCRIBE(Notify, NumberOfAllowableSubOrganizations, Ann(Label("Number of Allowable Sub Organizations")), {})
    QERN_DESCRIBE(Notify, IsSubOrganizationOf, Ann(Label("Is Suborganization of")),
                  Link("IQZ_Organization_IsSubOrganizationOf_ID", Referenced))
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIQZ_OrganizationInformationItem, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Organization Information Item"), GroupOrder("")}));
    // The Organization link below is the other end of the organization's item list, which names it
    // by the text "FOrganization". Renaming the link means changing that text too, as the compiler
    // does not check it.
    QERN_DESCRIBE_ID("IQZ_OrganizationInformationItem_ID")
    QERN_DESCRIBE(Notify, Organization, Ann(Label("Organization")),
                  Link("IQZ_OrganizationInformationItem_Organization_ID", Referenced))
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIQZ_UserExtension, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("User Extension"), GroupOrder("")}));
    QERN_DESCRIBE_ID("IQZ_UserExtension_ID")
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIQZ_OrganizationExtension, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Organization Extension"), GroupOrder("")}));
    QERN_DESCRIBE_ID("IQZ_OrganizationExtension_ID")
    QERN_DESCRIBE(Notify, OrganizationLink, Ann(Label("Organization"), D),
                  Link("IQZ_OrganizationExtension_OrganizationLink_ID", Referenced))
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIQZ_ErrorLogEntry, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Error"), GroupOrder("General")}));
    // ErrorDetails is the one member here described without L.
    QERN_DESCRIBE_ID("IQZ_ErrorLogEntry_ID")
    QERN_DESCRIBE(Notify, Date, Ann(Label("Date"), D, L, G("General")), {})
    QERN_DESCRIBE(Notify, ErrorSummary, Ann(Label("Summary"), D, L, G("General")), {})
    QERN_DESCRIBE(Notify, ErrorDetails, Ann(Label("Details"), D, G("General")), {})
QERN_END_DESCRIPTOR
