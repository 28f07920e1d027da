/*
 * Declares two enumerations along with the overloads through which reflection reaches their names.
 */
#pragma once

// The kinds and states of a file.

#include "platform/rtti/TypeInfo.h"

// Values count up from 0, so inserting an enumerator in the middle renumbers those after it. The
// content hash writes enumerations as numbers and would change with them.
enum class TEnumFileType {
    SiteAssessmentData,
    ConsolidatedSiteAssessmentData,
    ProposalData,
    ConsolidatedProposalData,
    AcceptedProposalData,
    InstallationData,
    ConsolidatedInstallationData,
    VerificationData,
    SiteAssessmentDataNoTransformations,
    InstallationDataNoTransformations,
    VerificationDataNoTransformations,
    CallbackNoTransformations,
};

enum class TEnumFileState { New, InProgress, Done };

const qern::rtti::EnumInfo& EnumInfoFor(TEnumFileType);
const qern::rtti::EnumInfo& EnumInfoFor(TEnumFileState);
