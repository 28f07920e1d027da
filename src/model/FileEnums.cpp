/*
 * Supplies the reflection names of the two file enumerations, each table built once on first use
 * and shared by later calls.
 */
#include "model/FileEnums.h"

// The unnamed parameter only selects the overload by its type; its value is ignored.
const qern::rtti::EnumInfo& EnumInfoFor(TEnumFileType)
{
    // The names stand in the order of the enumerators, so ProposalData, with the value 2, is the
    // third. A new enumerator needs its name at the same position here.
    static const qern::rtti::EnumInfo info{
        QStringLiteral("TEnumFileType"),
        {QStringLiteral("SiteAssessmentData"), QStringLiteral("ConsolidatedSiteAssessmentData"),
         QStringLiteral("ProposalData"), QStringLiteral("ConsolidatedProposalData"),
         QStringLiteral("AcceptedProposalData"), QStringLiteral("InstallationData"),
         QStringLiteral("ConsolidatedInstallationData"), QStringLiteral("VerificationData"),
         QStringLiteral("SiteAssessmentDataNoTransformations"), QStringLiteral("InstallationDataNoTransformations"),
         QStringLiteral("VerificationDataNoTransformations"), QStringLiteral("CallbackNoTransformations")}};
    return info;
}

const qern::rtti::EnumInfo& EnumInfoFor(TEnumFileState)
{
    static const qern::rtti::EnumInfo info{
        QStringLiteral("TEnumFileState"),
        {QStringLiteral("New"), QStringLiteral("InProgress"), QStringLiteral("Done")}};
    return info;
}
