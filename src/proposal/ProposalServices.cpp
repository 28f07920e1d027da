#include "proposal/ProposalServices.h"

#include "proposal/MeasuresEngine.h"
#include "services/CaseHelpers.h"

void RegisterProposalServices()
{
    SetRecommendedNoteCounter([](TIBF_File* file) {
        TMeasuresEngine engine;
        engine.SetFile(file);
        return engine.GetRecommendedNoteCount();
    });
}
