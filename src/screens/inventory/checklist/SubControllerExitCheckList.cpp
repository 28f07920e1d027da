/*
 * Checks the open file and fills three lists: program classes the file has no item of, items that
 * fail validation, and measures with their pre and post qualification. Check builds the templates,
 * the unique items and the measures engine once, after the popup is presented. A click on a row
 * can open a child popup, whose closing leads to Refresh, and that recomputes the last two lists
 * from the same engine. An unreadable document at either stage empties all lists, and later
 * refreshes skip the checks.
 */
#include "screens/inventory/checklist/SubControllerExitCheckList.h"

#include "model/ApplicationContext.h"
#include "model/ItemTransport.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasureHelper.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/checklist/SubControllerMeasureInfo.h"
#include "screens/inventory/checklist/SubViewFrmExitChecklist.h"
#include "screens/inventory/itempopups/RecommendedInfoResult.h"
#include "screens/inventory/popups/InventoryPopupFactory.h"
#include "services/UniqueAreas.h"
#include "shell/detailview/ValidationEngine.h"
#include "shell/screenkit/PromptService.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <unordered_map>

TSubControllerExitCheckList::TSubControllerExitCheckList(TScreenContext context, IInventoryPopupFactory& popups)
    : TPopupHost(TPopupCoverAction::Done), m_context(context), m_popups(popups),
      m_dto(std::make_unique<TSubControllerExitChecklistDTO>()), m_posted(context.scheduler)
{
    // Gives the lookup one text per measure, made of title, code and type with blanks between
    // them.
    m_itemLookup.OnItemLookupObjectToString = [](const Measure* measure) {
        return measure->title + QLatin1Char(' ') + measure->uniqueMeasureCode + QLatin1Char(' ') + measure->measureType;
    };
}

// Cancelling drops the posted deletion of m_child, whose callback uses this object.
TSubControllerExitCheckList::~TSubControllerExitCheckList()
{
    // The child goes first: it may point into the engine.
    m_posted.Cancel();
    m_child.reset();
}

QWidget* TSubControllerExitCheckList::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmExitChecklist(cover);
    m_view->edtSearch()->setPlaceholderText(QStringLiteral("Search Measures"));
    // The search follows the committed text, not every keystroke.
    QObject::connect(m_view->edtSearch(), &QLineEdit::editingFinished, Receiver(), [this] { SearchChanged(); });
    QObject::connect(m_view->chbApplicableMeasuresOnly(), &QCheckBox::toggled, Receiver(),
                     [this] { QualifiedOnlyChanged(); });
    m_view->OnItemInfoClick = [this](int row) { ItemInfoClick(row); };
    m_view->OnDetailsClick = [this](int row) { DetailsClick(row); };
    m_view->tcExitChecklist()->setCurrentIndex(0);
    m_view->lblMissingBuildingObjectsDescription()->setText(kMissingBuildingObjectsDescription);
    m_view->lblMissingDetailDataDescription()->setText(kMissingDetailDataDescription);
    return m_view;
}

void TSubControllerExitCheckList::AfterPresent()
{
    // Done first: a file that cannot be checked must not keep the assessor here.
    ConnectButtons(m_view->btnDone(), nullptr);
    // Only an unreadable document is turned into a message here; other exceptions travel on.
    try {
        Check();
    } catch (const qern::model::EUnreadableDocument& e) {
        ShowCannotCheck(e);
    }
}

void TSubControllerExitCheckList::ShowCannotCheck(const qern::model::EUnreadableDocument& error)
{
    // Stays set for the life of the popup, so Refresh does not try the checks again.
    m_cannotCheck = true;
    // Emptying the lists also turns off the row clicks: ItemInfoClick and DetailsClick then find
    // each row out of range.
    m_missingBuildingObjects.clear();
    m_missingDetailData.clear();
    m_testMeasures.clear();
    m_qualifiedMeasures.clear();
    m_listedMeasures.clear();
    m_itemLookup.Clear();
    // No counts: an empty list would read as nothing missing.
    const QString sentence = error.Sentence() + kCannotCheckText;
    m_view->tcExitChecklist()->setTabText(0, QStringLiteral("Missing Building Objects"));
    m_view->tcExitChecklist()->setTabText(1, QStringLiteral("Missing Detail Data"));
    m_view->lblMissingBuildingObjectsDescription()->setText(sentence);
    m_view->lblMissingDetailDataDescription()->setText(sentence);
    m_view->lblSearchInfo()->setText(sentence);
    m_view->ShowMissingBuildingObjects({});
    m_view->ShowMissingDetailData({});
    m_view->ShowQualificationDetails({});
    m_view->edtSearch()->setEnabled(false);
    m_view->chbApplicableMeasuresOnly()->setEnabled(false);
    m_context.prompts.ShowMessage(qern::model::UnreadableMessage(error, kCannotCheckClause));
}

void TSubControllerExitCheckList::Check()
{
    TIBF_File* file = m_context.application.CurrentFile();
    m_measureTemplates = std::make_unique<TMeasureTemplates>();
    m_measureTemplates->SetFile(file, true);
    m_fileItems = std::make_unique<TUniqueFileItems>(file, true);
    m_missingDetailData.clear();
    m_measureEngine = std::make_unique<TMeasuresEngine>();
    if (file)
        m_measureEngine->SetFile(file);

    // The order counts from here on: Qualify fills the measure vectors that SetLookupItems and
    // FillQualificationList read, and the transformation items must be collected before
    // CollectMissingDetailData looks for recommended rows.
    Qualify();
    m_fileTransformationItems = m_measureEngine->CollectTransformationItemsForFile(false, QString());
    SetLookupItems();
    CollectMissingBuildingObjects();
    CollectMissingDetailData();

    {
        const QSignalBlocker blocker(m_view->edtSearch());
        m_view->edtSearch()->clear();
    }
    FillQualificationList();
    m_view->ShowMissingBuildingObjects(m_missingBuildingObjects);
    FillMissingDetailData();
}

// Can be run again after an edit, as it rebuilds all its vectors. The measures are raw pointers
// into m_measureTemplates, which therefore has to outlive them. FillQualificationList reads both
// result vectors by the measure's index in m_testMeasures, so that order has to be kept.
void TSubControllerExitCheckList::Qualify()
{
    m_testMeasures.clear();
    for (const std::shared_ptr<TMeasures>& document : m_measureTemplates->measures)
        if (document)
            for (const std::unique_ptr<Measure>& measure : document->items)
                m_testMeasures.push_back(measure.get());
    m_qualifiedMeasures.clear();
    m_preResults.clear();
    m_postResults.clear();
    m_measureEngine->GetListOfPrequalifiedMeasures(m_testMeasures, m_qualifiedMeasures, m_preResults);
    // The view data accumulates over the measures in order, as the proposal does.
    m_measureEngine->InitializeViewItemData();
    for (Measure* measure : m_testMeasures) {
        auto post = std::make_unique<TMeasureQualificationResult>();
        post->measureID = measure->id;
        // The calculation comes before the post check, which thus sees the data of this measure
        // and of those ahead of it. Reordering or skipping measures could change later results.
        m_measureEngine->CalculateViewItemDataForMeasureRecursively(measure->id);
        m_measureEngine->IsMeasurePostQualified(*measure, post->level1Qualified, post->level2Qualified, nullptr,
                                                nullptr);
        m_postResults.push_back(std::move(post));
    }
}

// Has to follow Qualify, which refills both vectors it chooses from.
void TSubControllerExitCheckList::SetLookupItems()
{
    m_itemLookup.SetItems(m_view->chbApplicableMeasuresOnly()->isChecked() ? m_qualifiedMeasures : m_testMeasures,
                          false);
}

void TSubControllerExitCheckList::CollectMissingBuildingObjects()
{
    TIBF_File* file = m_context.application.CurrentFile();
    const QStringList programClasses = m_measureTemplates->GetProgramClassIdentifiers(file ? file->Program() : nullptr);
    QStringList fileClasses;
    // Only the first item of each entry is asked, so its copies are taken to share one class.
    for (const std::unique_ptr<TUniqueAreaItem>& unique : m_fileItems->Items)
        if (!unique->areaItems.isEmpty())
            fileClasses << unique->areaItems.first()->ClassIdentifier();
    m_missingBuildingObjects = MissingClassIdentifiers(programClasses, fileClasses);
    m_view->tcExitChecklist()->setTabText(
        0, QStringLiteral("Missing Building Objects (%1)").arg(m_missingBuildingObjects.size()));
}

// Rows come from two sources: first the file's unique items, one row for each entry that fails,
// then the recommended items of the engine's transformations. The list is rebuilt from nothing, so
// an item completed in a child popup drops out on the next call.
void TSubControllerExitCheckList::CollectMissingDetailData()
{
    m_missingDetailData.clear();
    TValidation validation;
    for (const std::unique_ptr<TUniqueAreaItem>& unique : m_fileItems->Items) {
        if (unique->areaItems.isEmpty() || validation.IsValidProperties(unique->areaItems.first(), false))
            continue;
        auto row = std::make_unique<TControllerControllerExitChecklistDTO>();
        row->name = unique->areaItems.first()->Name();
        row->totalCount = unique->totalItemCount;
        row->areaItems = unique->areaItems;
        m_missingDetailData.push_back(std::move(row));
    }
    if (!m_fileTransformationItems)
        return;
    for (const std::unique_ptr<TFileTransformationItem>& entry : m_fileTransformationItems->items) {
        // Looked up anew on each call, because the text may have been edited since. An entry whose
        // transformation or action is not found gets no row.
        TransformationV1* transformation
            = m_measureEngine->GetTransformation(entry->measureID, entry->transformationID);
        if (!transformation || !transformation->actionV1)
            continue;
        // This item lives only for the check; the row keeps the text it was read from, which the
        // recommended info popup is given later.
        qern::orm::TOwnedGraph<TIBF_AreaItem> item;
        try {
            item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(transformation->actionV1->jsonObject);
        } catch (const qern::Exception&) {
            continue; // no item to check
        }
        if (!item.get() || validation.IsValidProperties(item.get(), true))
            continue;
        auto row = std::make_unique<TControllerControllerExitChecklistDTO>();
        row->isRecommendedItem = true;
        row->name = entry->title;
        row->measureID = entry->measureID;
        row->transformationID = entry->transformationID;
        row->totalCount = entry->totalCount;
        row->jsonString = transformation->actionV1->jsonObject;
        row->note = transformation->actionV1->note;
        m_missingDetailData.push_back(std::move(row));
    }
}

void TSubControllerExitCheckList::FillMissingDetailData()
{
    std::vector<TMissingDetailDataView> rows;
    rows.reserve(m_missingDetailData.size());
    for (const auto& entry : m_missingDetailData)
        rows.push_back({entry->name, entry->totalCount});
    m_view->ShowMissingDetailData(rows);
    m_view->tcExitChecklist()->setTabText(1, QStringLiteral("Missing Detail Data (%1)").arg(rows.size()));
}

// The filtered list can be a subset in another order, while results are stored by position in
// m_testMeasures, hence the map. If the filter leaves only the measure at position 7, row 0 shows
// m_preResults[7] and m_postResults[7].
void TSubControllerExitCheckList::FillQualificationList()
{
    std::unordered_map<const Measure*, size_t> positions;
    for (size_t i = 0; i < m_testMeasures.size(); ++i)
        positions.emplace(m_testMeasures[i], i);
    const auto filtered = m_itemLookup.FilteredList();
    m_view->lblSearchInfo()->setText(QualificationCountText(int(filtered.count()), int(m_itemLookup.TotalCount())));

    // Kept parallel to the rows shown, because DetailsClick takes its measure from here by row
    // number. With 250 filtered measures both hold 200 entries.
    m_listedMeasures.clear();
    std::vector<TQualificationDetailRow> rows;
    const qsizetype shown = std::min<qsizetype>(filtered.count(), kQualificationRowLimit);
    for (qsizetype i = 0; i < shown; ++i) {
        Measure* measure = filtered[i].object;
        const auto found = positions.find(measure);
        // A measure that is not in the map gets the index one past the last test measure, so that
        // the bounds checks below give it no results.
        const size_t at = found == positions.end() ? m_testMeasures.size() : found->second;
        const TMeasureQualificationResult* pre = at < m_preResults.size() ? m_preResults[at].get() : nullptr;
        const TMeasureQualificationResult* post = at < m_postResults.size() ? m_postResults[at].get() : nullptr;
        rows.push_back(QualificationDetailRow(*measure, pre, post));
        m_listedMeasures.push_back(measure);
    }
    m_view->ShowQualificationDetails(rows);
}

// Switching between all and qualified measures starts without a search: the text is emptied so
// that the field agrees with the unfiltered list. RefreshChecks, in contrast, keeps the search.
void TSubControllerExitCheckList::QualifiedOnlyChanged()
{
    m_itemLookup.Clear();
    SetLookupItems();
    {
        const QSignalBlocker blocker(m_view->edtSearch());
        m_view->edtSearch()->clear();
    }
    FillQualificationList();
}

void TSubControllerExitCheckList::SearchChanged()
{
    m_itemLookup.Filter(m_view->edtSearch()->text());
    FillQualificationList();
}

void TSubControllerExitCheckList::ItemInfoClick(int row)
{
    if (row < 0 || size_t(row) >= m_missingDetailData.size())
        return;
    // This reference points into m_missingDetailData, which Refresh rebuilds, so the close
    // handlers below must not capture it. What the child needs is copied into the request.
    const TControllerControllerExitChecklistDTO& entry = *m_missingDetailData[size_t(row)];
    if (!entry.isRecommendedItem) {
        TSubControllerItemInfoDTO request;
        // An item without an area, or whose area has no CompareID, adds no id to the request.
        for (TIBF_AreaItem* item : entry.areaItems)
            if (TIBF_Area* area = item->Area(); area && area->CompareID().has_value())
                request.areaIDs << qern::GuidToString(*area->CompareID());
        if (!entry.areaItems.isEmpty())
            request.areaItemHash = entry.areaItems.first()->AreaItemHashID();
        request.measureEngine = m_measureEngine.get();
        request.isAllowRecommendation = false;
        // The item info may move the hash's occurrences in this engine: they are written back before the refresh.
        PresentChild(m_popups.CreateItemInfo(request), [this](TPopupHost*) {
            WriteBackEngine();
            Refresh();
        });
        return;
    }
    // Both ids go along so that the edit coming back can be matched to its transformation in
    // ApplyRecommendedEdit.
    TAutomationDataRecommended request;
    request.measureID = entry.measureID;
    request.tranformationID = entry.transformationID;
    request.jsonString = entry.jsonString;
    request.note = entry.note;
    PresentChild(m_popups.CreateRecommendedInfo(request), [this](TPopupHost* sender) {
        ApplyRecommendedEdit(sender);
        Refresh();
    });
}

void TSubControllerExitCheckList::DetailsClick(int row)
{
    if (row < 0 || size_t(row) >= m_listedMeasures.size())
        return;
    auto popup = MakePopup<TSubControllerMeasureInfo>(m_context);
    // The measure is handed over as text, so the popup holds no pointer into the templates.
    popup->dto().currentMeasureJSON = qern::dto::WriteDocument(*m_listedMeasures[size_t(row)]);
    // Nothing is written back here, but Refresh is also what schedules the release of the child.
    PresentChild(std::move(popup), [this](TPopupHost*) { Refresh(); });
}

void TSubControllerExitCheckList::PresentChild(TPopupPtr<TPopupHost> child, std::function<void(TPopupHost*)> onClose)
{
    if (!child)
        return; // that popup does not exist yet
    // A child closed a moment ago may still have its release pending; left in place, that callback
    // would delete the new child instead.
    m_posted.Cancel();
    m_child = std::move(child);
    // Set before Present, so the handler is there however early the child closes.
    m_child->OnClose = std::move(onClose);
    try {
        m_child->Present(m_view);
    } catch (...) {
        // A popup that could not open goes at once, with whatever it had put up.
        m_child.reset();
        throw;
    }
}

// Takes over the edited text and note from the child. A sender without that result, or ids that
// lead to no transformation with an action, leave engine and file as they were.
void TSubControllerExitCheckList::ApplyRecommendedEdit(TPopupHost* sender)
{
    const auto* result = dynamic_cast<const IRecommendedInfoResult*>(sender);
    if (!result)
        return;
    const TAutomationDataRecommended& edit = result->RecommendedInfoResult();
    TransformationV1* transformation = m_measureEngine->GetTransformation(edit.measureID, edit.tranformationID);
    if (!transformation || !transformation->actionV1)
        return;
    transformation->actionV1->jsonObject = edit.jsonString;
    transformation->actionV1->note = edit.note;
    WriteBackEngine();
}

void TSubControllerExitCheckList::WriteBackEngine()
{
    if (!m_measureEngine->FileRef())
        return;
    // The engine's state has to reach the file before the save, or the save would miss the edit.
    m_measureEngine->UpdateFile();
    m_context.application.SaveAnchor();
}

// Runs inside the child's own OnClose call.
void TSubControllerExitCheckList::Refresh()
{
    try {
        if (!m_cannotCheck)
            RefreshChecks();
    } catch (const qern::model::EUnreadableDocument& e) {
        ShowCannotCheck(e);
    }
    // Deleting the child here would destroy it while its OnClose is still running, so the release
    // is posted. It is posted after a failed check too.
    m_posted.Post(kChildFreeDelay, [this] { m_child.reset(); });
}

// Recomputes what an edit in a child can change; the Missing Building Objects list is not rebuilt.
void TSubControllerExitCheckList::RefreshChecks()
{
    // The unique items and transformation rows stay those of the opening.
    CollectMissingDetailData();
    FillMissingDetailData();
    // Qualify refills the measure vectors, so the lookup gets its items again, and the search is
    // applied to those, before the list is filled.
    Qualify();
    SetLookupItems();
    // The search shown still narrows the list.
    if (!m_view->edtSearch()->text().isEmpty())
        m_itemLookup.Filter(m_view->edtSearch()->text());
    FillQualificationList();
}
