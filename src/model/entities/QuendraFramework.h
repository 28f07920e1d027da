#pragma once

// The framework's entities: organizations with their information items and
// extensions, the base of the anchor entity, and error-log entries.

#include "model/entities/EntityMacros.h"

class TIQZ_Organization;
class TIQZ_OrganizationInformationItem;

class TIQZ_Organization : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(QString, Name)
    QERN_VALUE_N(QString, Description)
    QERN_LIST_GETTER(TIQZ_OrganizationInformationItem, OrganizationInformationItems)
    QERN_VALUE_N(QString, FedTaxID)
    QERN_VALUE_N(QString, StateTaxID)
    QERN_VALUE_N(bool, AllowCreateOrganizations)
    QERN_VALUE_N(Nullable<int>, NumberOfAllowableSubOrganizations)
    QERN_LINK_N(TIQZ_Organization, IsSubOrganizationOf)

private:
    QUuid FID;
    ProxyList<TIQZ_OrganizationInformationItem> FOrganizationInformationItems;
};

class TIQZ_OrganizationInformationItem : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_LINK_N(TIQZ_Organization, Organization)

private:
    QUuid FID;
};

// Base of the anchor entity TIBF_UserExtension, which shares its identifier.
class TIQZ_UserExtension : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

private:
    QUuid FID;
};

// Base of TIBF_OrganizationExtensionForBuildings, which shares its identifier.
class TIQZ_OrganizationExtension : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_LINK_N(TIQZ_Organization, OrganizationLink)

private:
    QUuid FID;
};

class TIQZ_ErrorLogEntry : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(TDateTime, Date)
    QERN_VALUE_N(QString, ErrorSummary)
    QERN_VALUE_N(QString, ErrorDetails)

private:
    QUuid FID;
};
