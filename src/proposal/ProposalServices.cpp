/*
 * Registers a callback that runs the engine's document count whenever the services ask.
 */
#include "proposal/ProposalServices.h"

#include "proposal/MeasuresEngine.h"
#include "services/CaseHelpers.h"

void RegisterProposalServices()
{
    SetRecommendedNoteCounter([](TIBF_File* file) { return TMeasuresEngine::CountDocuments(file).recommendedNotes; });
}
