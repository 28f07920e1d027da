/*
 * Builds the prefixed message in one place, so callers pass only the expectation.
 */
#include "proposal/ProposalEngineErrors.h"

void RaiseProposalEngineAssertion(const QString& expectation)
{
    throw EProposalEngineError(QStringLiteral("UProposalEngine: ") + expectation);
}
