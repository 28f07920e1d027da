#include "proposal/MeasuresEngine.h"

#include "model/documents/JSONModelHistory.h"
#include "platform/DelphiText.h"
#include "proposal/ProposalEngineErrors.h"

namespace {

QString AreaCompareText(const TIBF_Area* area) { return qern::GuidToString(area->CompareID().value_or(QUuid())); }

} // namespace

TMeasuresEngine::TMeasuresEngine() : resultProjections(std::make_unique<ProposalResultProjections>()) { }

TMeasuresEngine::~TMeasuresEngine() = default;

void TMeasuresEngine::SetFile(TIBF_File* theFile)
{
    // Everything is read before anything is bound: a document that does not
    // read leaves the engine as it was.
    std::unique_ptr<TMeasures> measures
        = MeasuresFromJSON(theFile ? theFile->FileMeasures().value_or(QString()) : QString());
    std::unique_ptr<Proposals> proposals
        = ProposalsFromJSON(theFile ? theFile->FileProposals().value_or(QString()) : QString());
    std::unique_ptr<JSONModel_FileConfigItems> configItems
        = JSONModel_FileConfigItems::FromString(theFile ? theFile->Configuration().value_or(QString()) : QString());

    std::unique_ptr<TUniqueAreas> areaGroups = theFile ? std::make_unique<TUniqueAreas>(theFile) : nullptr;

    fileRef = theFile;
    uniqueAreas = std::move(areaGroups);
    fileMeasures = std::move(measures);
    fileProposals = std::move(proposals);
    fileConfigItems = std::move(configItems);
    configItem = fileConfigItems->GetEnsuredStage(fileConfigItems->GetLastStageID());
    lastFileStageID = fileConfigItems->GetLastStageID();

    for (const auto& measure : fileMeasures->items) {
        if (!measure->scopeHandling) {
            measure->scopeHandling = std::make_unique<MeasureScopeHandling>();
            measure->scopeHandling->allowExistingItems = true;
            measure->scopeHandling->allowItemsFromMultipleMeasures = false;
        }
        if (!measure->areaItemClassHandling) {
            measure->areaItemClassHandling = std::make_unique<MeasureAreaItemClassHandling>();
            measure->areaItemClassHandling->allowAreaItems = true;
            measure->areaItemClassHandling->allowControls = false;
        }
    }
}

void TMeasuresEngine::UpdateFile()
{
    if (!fileRef)
        return;
    fileRef->SetFileMeasures(MeasuresToJSON(fileMeasures.get()));
    fileRef->SetFileProposals(ProposalsToJSON(fileProposals.get()));
}

TProposalViewItemDataList* TMeasuresEngine::GetAreaViewItemData(const QString& areaID)
{
    for (const auto& collection : areaViewItemDataCollections)
        if (collection->areaID == areaID)
            return &collection->items;
    return nullptr;
}

TIBF_Area* TMeasuresEngine::GetAreaForID(const QString& areaID) const
{
    if (!fileRef)
        return nullptr;
    TIBF_Area* found = nullptr;
    for (TIBF_Area* area : fileRef->Areas())
        if (AreaCompareText(area) == areaID)
            found = area;
    return found;
}

QString TMeasuresEngine::GetAreaNameForGUID(const QString& theGUID) const
{
    if (!fileRef)
        return QString();
    for (TIBF_Area* area : fileRef->Areas())
        if (AreaCompareText(area) == theGUID)
            return area->Name();
    return QString();
}

// ---------------------------------------------------------------- document text

std::unique_ptr<TMeasures> TMeasuresEngine::MeasuresFromJSON(const QString& text)
{
    return qern::dto::ParseDocument<TMeasures>(text);
}

std::unique_ptr<Proposals> TMeasuresEngine::ProposalsFromJSON(const QString& text)
{
    return qern::dto::ParseDocument<Proposals>(text);
}

QString TMeasuresEngine::MeasuresToJSON(const TMeasures* measures)
{
    return measures ? qern::dto::WriteDocument(*measures) : QString();
}

QString TMeasuresEngine::ProposalsToJSON(const Proposals* proposals)
{
    return proposals ? qern::dto::WriteDocument(*proposals) : QString();
}
