#include "proposal/MeasuresEngine.h"

#include "model/documents/JSONModelHistory.h"
#include "platform/DelphiText.h"
#include "platform/json/ListMembers.h"
#include "proposal/OptionItemCache.h"
#include "proposal/ProposalEngineErrors.h"

namespace {

// The GUID whose braced upper-case text is exactly `text` (areas name their
// compare id in that form), or nothing.
std::optional<QUuid> CompareIDOfText(const QString& text)
{
    std::optional<QUuid> guid = qern::TryStringToGuid(text);
    if (!guid || qern::GuidToString(*guid) != text)
        return std::nullopt;
    return guid;
}

// An unset compare id reads as the empty GUID.
bool HasCompareID(const TIBF_Area* area, const QUuid& guid) { return area->CompareID().value_or(QUuid()) == guid; }

} // namespace

TMeasuresEngine::TMeasuresEngine()
    : resultProjections(std::make_unique<ProposalResultProjections>()),
      optionItems(std::make_unique<TOptionItemCache>())
{ }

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

    // The applied measures and the rows' control targets point into the
    // documents being replaced, so they go with them; results are kept.
    analyzedMeasures.clear();
    areaViewItemDataCollections.clear();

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
    const std::optional<QUuid> guid = CompareIDOfText(areaID);
    if (!fileRef || !guid)
        return nullptr;
    TIBF_Area* found = nullptr;
    for (TIBF_Area* area : fileRef->Areas())
        if (HasCompareID(area, *guid))
            found = area;
    return found;
}

QString TMeasuresEngine::GetAreaNameForGUID(const QString& theGUID) const
{
    const std::optional<QUuid> guid = CompareIDOfText(theGUID);
    if (!fileRef || !guid)
        return QString();
    for (TIBF_Area* area : fileRef->Areas())
        if (HasCompareID(area, *guid))
            return area->Name();
    return QString();
}

// ---------------------------------------------------------------- document text

namespace {

// As ParseDocument, and a list member of another kind ({"items":{}}) is
// refused like malformed text rather than read as an empty list.
template <typename D>
std::unique_ptr<D> ParseListDocument(const QString& text)
{
    auto d = std::make_unique<D>();
    if (qern::json::IsEmptyDocumentText(text))
        return d;
    const qern::json::Json root = qern::json::ParseJsonObject(text);
    qern::json::RequireListMembers(root, D::Fields().Write(D()));
    D::Fields().Read(*d, root);
    return d;
}

} // namespace

std::unique_ptr<TMeasures> TMeasuresEngine::MeasuresFromJSON(const QString& text)
{
    return ParseListDocument<TMeasures>(text);
}

std::unique_ptr<Proposals> TMeasuresEngine::ProposalsFromJSON(const QString& text)
{
    return ParseListDocument<Proposals>(text);
}

QString TMeasuresEngine::MeasuresToJSON(const TMeasures* measures)
{
    return measures ? qern::dto::WriteDocument(*measures) : QString();
}

QString TMeasuresEngine::ProposalsToJSON(const Proposals* proposals)
{
    return proposals ? qern::dto::WriteDocument(*proposals) : QString();
}
