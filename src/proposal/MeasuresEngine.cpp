#include "proposal/MeasuresEngine.h"

#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "platform/TextFormats.h"
#include "proposal/OptionItemCache.h"
#include "proposal/ProposalEngineErrors.h"
#include "proposal_dto/DocumentText.h"

#include <mutex>
#include <utility>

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

// The documents a released engine wrote, with the file they were written to
// and the fingerprints of the column texts they were written as. The texts
// themselves are not kept: a file left goes back to not having read them,
// and the next visit reads them again; where they are still the texts
// written (the fingerprints tell it without comparing megabytes), the
// documents are taken instead of parsed.
struct TReleasedDocuments {
    const TIBF_File* file = nullptr; // compared only, never followed
    QUuid fileId; // the address may be taken again once the objects are cleared
    QByteArray measuresFingerprint;
    QByteArray proposalsFingerprint;
    std::unique_ptr<TMeasures> measures;
    std::unique_ptr<Proposals> proposals;
    // The item summaries of the released engine, their buffers those of
    // these documents.
    std::unique_ptr<TOptionItemCache> optionItems;
};

std::mutex releasedMutex;
std::unique_ptr<TReleasedDocuments> released; // one: the file last left

// The released documents when they were written to this file as the texts
// it holds now; any other binding drops them.
std::unique_ptr<TReleasedDocuments> TakeReleased(const TIBF_File* file)
{
    std::unique_ptr<TReleasedDocuments> entry;
    {
        const std::lock_guard lock(releasedMutex);
        entry = std::move(released);
    }
    if (entry && file && entry->file == file && entry->fileId == file->ID()
        && file->FileMeasuresHolder().Fingerprint() == entry->measuresFingerprint
        && file->FileProposalsHolder().Fingerprint() == entry->proposalsFingerprint)
        return entry;
    return nullptr;
}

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
    const QString measuresText = theFile ? theFile->FileMeasures().value_or(QString()) : QString();
    const QString proposalsText = theFile ? theFile->FileProposals().value_or(QString()) : QString();
    std::unique_ptr<TMeasures> measures;
    std::unique_ptr<Proposals> proposals;
    std::unique_ptr<TOptionItemCache> reusedOptionItems;
    if (std::unique_ptr<TReleasedDocuments> reused = TakeReleased(theFile)) {
        measures = std::move(reused->measures);
        proposals = std::move(reused->proposals);
        reusedOptionItems = std::move(reused->optionItems);
    } else {
        measures = qern::model::ReadStoredDocument(theFile, QStringLiteral("FileMeasures"), measuresText,
                                                   [](const QString& text) { return MeasuresFromJSON(text); });
        proposals = qern::model::ReadStoredDocument(theFile, QStringLiteral("FileProposals"), proposalsText,
                                                    [](const QString& text) { return ProposalsFromJSON(text); });
    }
    std::unique_ptr<JSONModel_FileConfigItems> configItems = qern::model::ReadStoredDocument(
        theFile, QStringLiteral("Configuration"), theFile ? theFile->Configuration().value_or(QString()) : QString(),
        [](const QString& text) { return JSONModel_FileConfigItems::FromString(text); });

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
    // Taken with the documents, the summaries know their very buffers.
    if (reusedOptionItems)
        optionItems = std::move(reusedOptionItems);
    else
        optionItems->ForgetBuffers();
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
    // A file that stores no document keeps none while there is nothing to
    // store: a visit that changes nothing writes nothing.
    const QString measures = MeasuresToJSON(fileMeasures.get());
    const TMeasures noMeasures;
    if (!(fileRef->FileMeasures().value_or(QString()).isEmpty() && measures == MeasuresToJSON(&noMeasures)))
        fileRef->SetFileMeasures(measures);
    const QString proposals = ProposalsToJSON(fileProposals.get());
    const Proposals noProposals;
    if (!(fileRef->FileProposals().value_or(QString()).isEmpty() && proposals == ProposalsToJSON(&noProposals)))
        fileRef->SetFileProposals(proposals);
}

void TMeasuresEngine::DropReleasedDocuments()
{
    std::unique_ptr<TReleasedDocuments> entry;
    const std::lock_guard lock(releasedMutex);
    entry = std::move(released);
}

TMeasuresEngine::TDocumentsText TMeasuresEngine::DocumentsText() const
{
    return {MeasuresToJSON(fileMeasures.get()), ProposalsToJSON(fileProposals.get())};
}

void TMeasuresEngine::PutBackDocuments(const TDocumentsText& kept)
{
    // Both are read before either is replaced, so a text that does not read
    // leaves the engine as it is.
    const bool measuresChanged = MeasuresToJSON(fileMeasures.get()) != kept.measures;
    const bool proposalsChanged = ProposalsToJSON(fileProposals.get()) != kept.proposals;
    if (!measuresChanged && !proposalsChanged)
        return;
    std::unique_ptr<TMeasures> measures = measuresChanged ? MeasuresFromJSON(kept.measures) : nullptr;
    std::unique_ptr<Proposals> proposals = proposalsChanged ? ProposalsFromJSON(kept.proposals) : nullptr;
    analyzedMeasures.clear();
    areaViewItemDataCollections.clear();
    if (measures)
        fileMeasures = std::move(measures);
    if (proposals)
        fileProposals = std::move(proposals);
}

void TMeasuresEngine::UpdateFileAndRelease()
{
    UpdateFile();
    Release();
}

void TMeasuresEngine::Release()
{
    if (!fileRef)
        return;
    // The columns hold exactly the documents' text: the one written, or an
    // equal one the setter kept. Saved, its fingerprint is known; otherwise
    // it is taken of the text.
    auto entry = std::make_unique<TReleasedDocuments>();
    entry->file = fileRef;
    entry->fileId = fileRef->ID();
    entry->measuresFingerprint = fileRef->FileMeasuresHolder().Fingerprint();
    entry->proposalsFingerprint = fileRef->FileProposalsHolder().Fingerprint();
    entry->measures = std::exchange(fileMeasures, std::make_unique<TMeasures>());
    entry->proposals = std::exchange(fileProposals, std::make_unique<Proposals>());
    entry->optionItems = std::exchange(optionItems, std::make_unique<TOptionItemCache>());
    // The rows and applied measures point into the documents handed over.
    analyzedMeasures.clear();
    areaViewItemDataCollections.clear();
    uniqueAreas.reset();
    fileRef = nullptr;
    const std::lock_guard lock(releasedMutex);
    released = std::move(entry);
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
