// The item info popup: Present, the notes and Done with the copies of the
// item. The replacement list is in SubControllerItemInfoReplacements.cpp.

#include "screens/inventory/itempopups/SubControllerItemInfo.h"

#include "components/controls/QuendraButton.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "model/ApplicationContext.h"
#include "model/ContentHash.h"
#include "model/ObjectCloner.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/AreaItemNotes.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"
#include "proposal/KeptEngineDocuments.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/InventoryScreenApplication.h"
#include "screens/inventory/itempopups/SubViewFrmItemInfo.h"
#include "screens/inventory/models/ItemCountRules.h"
#include "screens/inventory/models/ReplacementOptionBuilder.h"
#include "screens/inventory/models/ViewModelAddItems.h"
#include "services/CaseHelpers.h"
#include "services/ExpressionEngine.h"
#include "services/FileStates.h"
#include "shell/detailview/DefaultViewController.h"
#include "shell/screenkit/CurrentSelection.h"
#include "shell/screenkit/PromptService.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>

namespace {

// An area without a CompareID, like a null area, gives an empty text. The lookups compare these
// texts, so both sides must come from GuidToString in the same form.
QString CompareIDText(const TIBF_Area* area)
{
    return area && area->CompareID() ? qern::GuidToString(*area->CompareID()) : QString();
}

TIBF_Area* AreaByCompareIDText(TIBF_File* file, const QString& areaID)
{
    // An empty ID is refused before the loop: an area without a CompareID also has an empty text
    // and would otherwise match it.
    if (file && !areaID.isEmpty())
        for (TIBF_Area* area : file->Areas())
            if (CompareIDText(area) == areaID)
                return area;
    return nullptr;
}

// The first match in the area's order wins. A null area gives null, so the result of
// AreaByCompareIDText can be passed in unchecked.
TIBF_AreaItem* FirstItemWithHash(TIBF_Area* area, const QString& hash)
{
    if (area)
        for (TIBF_AreaItem* item : area->AreaItems())
            if (item->AreaItemHashID() == hash)
                return item;
    return nullptr;
}

// The update bracket around building the editors: the content is hidden
// meanwhile, so what the editors add to a shown frame shows with it.
class TContentUpdate {
public:
    explicit TContentUpdate(QWidget* content) : m_content(content)
    {
        // Updates go off before the hide and come back on after the show, so the content is not
        // repainted half built. The destructor does this also when building the editors throws.
        m_content->setUpdatesEnabled(false);
        m_content->hide();
    }
    ~TContentUpdate()
    {
        m_content->show();
        m_content->setUpdatesEnabled(true);
    }
    TContentUpdate(const TContentUpdate&) = delete;
    TContentUpdate& operator=(const TContentUpdate&) = delete;

private:
    QWidget* m_content;
};

} // namespace

// Sets up only the data object and the helpers. The view exists from CreateFrame on and the item
// from AfterPresent on, so the opener can fill dto() in between.
TSubControllerItemInfo::TSubControllerItemInfo(TScreenContext context, IInventoryScreenApplication& inventory)
    : TPopupHost(TPopupCoverAction::Done), m_context(context), m_inventory(inventory),
      m_dto(std::make_unique<TSubControllerItemInfoDTO>()), m_vmAddItem(std::make_unique<TViewModelAddItems>()),
      m_itemSummaries(std::make_unique<TDecodedItemSummaries>()), m_noteHelper(std::make_unique<TAreaItemNoteHelper>())
{ }

TSubControllerItemInfo::~TSubControllerItemInfo()
{
    // The editors go with the frame; the controller must not touch them afterwards.
    if (m_generatedViewController)
        m_generatedViewController->OnBOHadChanged = nullptr;
}

TIBF_File* TSubControllerItemInfo::CurrentFile() const { return m_context.application.CurrentFile(); }

// The frame is built on the cover and m_view stays a plain pointer that this class never deletes.
// The handlers connected here use m_view, so it is set first.
QWidget* TSubControllerItemInfo::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmItemInfo(cover);
    ConnectButtons(m_view->btnDone(), nullptr);
    QObject::connect(m_view->btnRecommendations(), &QAbstractButton::clicked, Receiver(),
                     [this] { ShowRecommendations(); });
    QObject::connect(m_view->btnAddNote(), &QAbstractButton::clicked, Receiver(), [this] { DoAddNoteClick(); });
    // Every keystroke refills a shown list.
    QObject::connect(m_view->edtSearch(), &QLineEdit::textChanged, Receiver(), [this] {
        // Typing while the list is hidden needs no refill: ShowRecommendations later reads the
        // search text as it then stands. isHidden asks about the list's own state, not whether its
        // parents are on screen.
        if (!m_view->layRecommendations()->isHidden())
            FillList();
    });
    m_view->lvItems()->OnButtonClick
        = [this](TQXCustomListView*, TQXListViewItem* item, TQXListItemSimpleControl* control) {
              if (item && control)
                  DoItemsButtonClick(item->Index(), control->Name);
          };
    return m_view;
}

void TSubControllerItemInfo::AfterPresent()
{
    try {
        PresentItem();
    } catch (...) {
        // Without an item nothing may run the close steps: the cover goes out
        // of reach until the opener frees the popup.
        m_presentFailed = true;
        if (QWidget* cover = Cover()) {
            cover->setEnabled(false);
            cover->hide();
        }
        // Passed on so that the opener learns of the failure. Should a Done still arrive,
        // m_presentFailed makes it return false before it touches the item.
        throw;
    }
}

// The order counts: FindItem sets the item and m_originalHash, which the title and the notes need,
// and the item's values are taken before the editors that write into it exist.
void TSubControllerItemInfo::PresentItem()
{
    // With the list forced open the button has nothing to do, so it shows only when
    // recommendations are allowed and not forced.
    m_view->btnRecommendations()->setVisible(m_dto->isAllowRecommendation && !m_dto->isForceShowRecommendation);
    m_view->layRecommendations()->hide();
    m_generatedViewController = std::make_unique<TDefaultViewController>();
    FindItem();
    m_view->lblTitle()->setText(kTitlePrefix + m_areaItemObject->Name());

    TIBF_File* file = CurrentFile();
    // A stored text of "null", in upper or lower case, stands for no notes and is emptied before
    // it is parsed.
    if (file->AreaItemNotes().value_or(QString()).toLower() == QStringLiteral("null"))
        file->SetAreaItemNotes(QString());
    qern::model::ReadStoredDocument(*file, QStringLiteral("AreaItemNotes"), file->AreaItemNotes().value_or(QString()),
                                    [&](const QString& text) { m_noteHelper->FromJson(text); });
    ShowNotes();

    // Taken before CreateGeneratedView, because the editors change the item as the user types.
    // DoCancel puts these values back.
    m_itemAsFound = qern::rtti::TFieldValues::Of(*m_areaItemObject);
    // A missing or zero count is taken as one unit: null gives 1, 0 gives 1 and 3 gives 3.
    // CountTaken uses this as the count before the edit.
    m_unitsAsFound = std::max(1, m_areaItemObject->ItemCount().value_or(0));
    CreateGeneratedView();
    if (m_dto->isForceShowRecommendation)
        ShowRecommendations();
}

// With aiWithOptions the item is given directly and m_affectedItems stays empty until DoDone
// searches the file. Otherwise the item is looked up by hash in the first area of areaIDs. Either
// way m_originalHash keeps the hash from before the edit, the key to its copies, notes and engine
// entries.
void TSubControllerItemInfo::FindItem()
{
    TIBF_File* file = CurrentFile();
    if (m_dto->aiWithOptions) {
        m_areaItemObject = m_dto->aiWithOptions->areaItem;
        if (!m_areaItemObject)
            throw qern::Exception(kItemNotFoundText);
        m_originalHash = m_areaItemObject->AreaItemHashID();
        return;
    }
    const QString firstArea = m_dto->areaIDs.isEmpty() ? QString() : m_dto->areaIDs.first();
    m_areaItemObject = FirstItemWithHash(AreaByCompareIDText(file, firstArea), m_dto->areaItemHash);
    if (!m_areaItemObject)
        throw qern::Exception(kItemNotFoundText);
    m_originalHash = m_dto->areaItemHash;
    // Collects at most one copy per area, the edited item included. With areas A, B and C and the
    // item in A and C, the list holds two entries, the first being the edited item. DoDone counts
    // on the edited item being in it.
    for (const QString& areaID : m_dto->areaIDs)
        if (TIBF_AreaItem* copy = FirstItemWithHash(AreaByCompareIDText(file, areaID), m_dto->areaItemHash))
            m_affectedItems.push_back(copy);
}

void TSubControllerItemInfo::CreateGeneratedView()
{
    const bool readOnly = IsFileDone(CurrentFile());
    // The editors are laid out at the width they get now.
    m_view->layout()->activate();
    QWidget* content = m_view->layoutGeneratedContent();
    // The width comes from the scroll area's viewport, which is right only after the layout was
    // activated above.
    content->resize(m_view->scrollGeneratedContent()->viewport()->width(), content->height());
    // Lives to the end of the method, so the content is shown again also when CreateView throws.
    const TContentUpdate update(content);
    content->setEnabled(!readOnly);
    m_generatedViewController->SetBusinessObject(m_areaItemObject, false);
    // Both kinds of exception become a qern::Exception with the same prefix. It leaves through
    // AfterPresent, which hides the cover and passes it on.
    try {
        m_generatedViewController->CreateView(content, m_view->cbInventory(), readOnly);
    } catch (const qern::Exception& error) {
        throw qern::Exception(kCreateViewErrorPrefix + qern::ExceptionMessage(error));
    } catch (const std::exception& error) {
        throw qern::Exception(kCreateViewErrorPrefix + QString::fromUtf8(error.what()));
    }
}

// ---- notes

bool TSubControllerItemInfo::IsWritingNote() const { return m_view->btnAddNote()->text() == kSaveNoteCaption; }

// The list is rebuilt from the helper each time, since its pointers belong to the helper. Notes
// are looked up under m_originalHash, not the item's present hash, because they move to a new hash
// only in ApplyToAffectedItems.
void TSubControllerItemInfo::ShowNotes()
{
    m_textNotes.clear();
    for (TAreaItemTextNote* note : m_noteHelper->GetTextNotesForHash(m_originalHash))
        m_textNotes.push_back(note);
    QStringList lines;
    // Newest first.
    for (auto note = m_textNotes.rbegin(); note != m_textNotes.rend(); ++note) {
        const QString date = NoteDateText((*note)->LastChangedDateTime, true);
        // A note by Ann gives the line "by Ann:" with the date text and a space in front when
        // there is one, and the note's text on the next line.
        lines << (date.isEmpty() ? QString() : date + QLatin1Char(' ')) + QStringLiteral("by ") + (*note)->UserName
                + QStringLiteral(":");
        lines << (*note)->Text;
    }
    m_view->memNote()->setPlainText(lines.join(QLatin1Char('\n')));
    m_view->memNote()->setReadOnly(true);
}

// The button's caption is the only record of the mode: IsWritingNote compares it with
// kSaveNoteCaption. Code that changes the caption also changes what the next click and the next
// Done do.
void TSubControllerItemInfo::DoAddNoteClick()
{
    if (IsWritingNote())
        SaveNote();
    else
        StartNote();
}

void TSubControllerItemInfo::StartNote()
{
    QPlainTextEdit* memo = m_view->memNote();
    memo->setPlainText(kNewNoteText);
    memo->setReadOnly(false);
    // With the placeholder selected, the first key typed replaces it.
    memo->selectAll();
    memo->setFocus();
    m_view->btnAddNote()->setText(kSaveNoteCaption);
    m_view->SetNotesFill(true);
}

// Adds the note to the helper only; the file's document is written by DoDone. The caption is set
// back so that IsWritingNote is false afterwards, and ShowNotes replaces the typed text with the
// full list.
void TSubControllerItemInfo::SaveNote()
{
    const QString text = m_view->memNote()->toPlainText();
    if (!text.isEmpty())
        m_noteHelper->AddTextNote(m_originalHash, text);
    m_view->btnAddNote()->setText(kAddNoteCaption);
    m_view->SetNotesFill(false);
    ShowNotes();
}

// ---- Done

void TSubControllerItemInfo::DoCancel()
{
    // Without an item no values were taken, so there is nothing to put back.
    if (m_areaItemObject)
        m_itemAsFound.PutBack(*m_areaItemObject);
}

// Runs in a fixed order: replacement, count check, notes, on-close expressions, history, save,
// then the new hash and what follows from it for the copies. False keeps the popup open; the paths
// that return true have saved and closed the editor.
bool TSubControllerItemInfo::DoDone()
{
    // The choice is taken out at once, so a Done that fails or stays open cannot apply it a second
    // time.
    const std::optional<TChosenReplacement> replacement = std::exchange(m_chosenReplacement, std::nullopt);
    if (m_presentFailed || !m_areaItemObject)
        return false;
    IApplicationContext& application = m_context.application;
    TIBF_File* file = CurrentFile();
    TIBF_AreaItem* item = m_areaItemObject;
    TMeasuresEngine* engine = m_dto->measureEngine;
    // The engine's documents are the screen's, which its leave stores: a
    // save of this Done that fails gives them back what they held since the
    // last save that went through. Taken only where the Done writes them.
    std::optional<TKeptEngineDocuments> kept;
    if (replacement) {
        kept.emplace(engine);
        if (!ApplyReplacement(replacement->entry, replacement->places))
            return false;
        kept.reset(); // stored
    }
    // Refused before anything is stored; the popup stays to be mended.
    if (!CountTaken())
        return false;

    // A note being written is kept (an empty one is not); the memo returns to
    // reading, so a Done that stays open cannot add it twice.
    if (IsWritingNote())
        SaveNote();
    // Written only when a note was added: an untouched Done leaves the
    // stored document as it is.
    WriteNotesDocument(*file, TNotesColumn::AreaItemNotes, *m_noteHelper);
    TModifiedProperties modified;
    // The expressions get the item before its history and hash are updated, so both take in what
    // the expressions set.
    TExpressionEngine::HandleOnItemInfoClose(file, item->Area(), item, modified);
    m_inventory.UpdateAreaItemHistoryPropertyChanges(item);
    application.SaveAnchor();

    if (TAreaItemWithOptions* withOptions = m_dto->aiWithOptions) {
        // Recomputes the item's hash from its edited content. The comparison below then tells
        // whether the edit changed the content at all.
        application.UpdateHash(withOptions->areaItem, true, true);
        if (withOptions->itemHash != withOptions->areaItem->AreaItemHashID()) {
            kept.emplace(engine);
            // The item already carries its new hash, so this finds just the other items that still
            // have the old one. If there are any, the user is asked whether they should change
            // too.
            const QList<TIBF_AreaItem*> copies = GetFileAreaItemsByHash(file, m_originalHash);
            if (!copies.isEmpty()) {
                m_affectedItems.assign(copies.begin(), copies.end());
                AskForAllAreas();
                // AskForAllAreas has already updated the hashes, saved and closed the editor, so
                // the steps at the end are skipped.
                return true;
            }
            // No item holds the old hash any more, so its occurrences in the popup's areas are
            // taken out of the transformations.
            if (engine)
                engine->RemoveOccurencesForHashInAllTransformations(withOptions->itemHash, m_dto->areaIDs);
        }
    } else {
        application.UpdateHash(item, true, true);
        // Must follow UpdateHash, since the check compares the item's new hash with those of its
        // neighbours.
        if (HasDuplicateInArea()) {
            m_context.prompts.ShowMessage(kDuplicateText);
            return false;
        }
        if (m_originalHash != item->AreaItemHashID()) {
            kept.emplace(engine);
            // The edited item is in m_affectedItems but no longer has the old hash, hence the
            // minus one. With copies in two popup areas the list holds 2 and one copy is found: 1
            // equals 2 - 1, so it is changed without asking. A further copy in a third area makes
            // it 2, and the question comes.
            const QList<TIBF_AreaItem*> copies = GetFileAreaItemsByHash(file, m_originalHash);
            // Copies outside the popup's areas: ask before changing them.
            if (!copies.isEmpty() && copies.size() != qsizetype(m_affectedItems.size()) - 1) {
                m_affectedItems.assign(copies.begin(), copies.end());
                AskForAllAreas();
                return true;
            }
            ApplyToAffectedItems();
        }
    }

    // Hashes are renewed from the inside out: the item above, then its area, then the file.
    if (TIBF_Area* area = item->Area())
        application.UpdateHash(area, false, true);
    application.UpdateHash(file, false, true);
    application.SaveAnchor();
    // Only after the save: if that throws, the editor is still there and the popup can be used on.
    CloseEditor();
    return true;
}

// Runs before the item's stored hash is renewed, so the edit is detected by computing the hash
// afresh. For the same reason the search by the old hash can return the item itself, which is
// skipped. Without an engine there is nothing to check against and the count is accepted.
bool TSubControllerItemInfo::CountTaken(const TItemInfoReplacementPlaces* places)
{
    const TMeasuresEngine* engine = m_dto->measureEngine;
    if (!engine)
        return true;
    TIBF_AreaItem* item = m_areaItemObject;
    const qint64 count = item->ItemCount().value_or(0);
    // Each entry names an area, the units before and the units after; the flag is true for the
    // edited item alone. An item opened with 2 units and set to 5 gives 2 and 5. An empty count
    // goes in as 0.
    std::vector<TMeasuresEngine::TItemCountChange> changes{{item->Area(), m_unitsAsFound, count, true}};
    // An edit that changes the item's content goes to its copies, count and all.
    if (ComputeContentHash(item) != m_originalHash)
        for (TIBF_AreaItem* copy : GetFileAreaItemsByHash(CurrentFile(), m_originalHash))
            if (copy != item)
                changes.push_back({copy->Area(), std::max(1, copy->ItemCount().value_or(0)), count, false});
    // A replacement target is new, so it starts from 0: an item with 4 units in the area adds a
    // change from 0 to 4.
    if (places)
        for (const QString& areaID : places->occurenceAreas)
            changes.push_back(
                {AreaByCompareIDText(CurrentFile(), areaID), 0, ItemCountInArea(places->itemHash, areaID), false});
    if (engine->TakesItemCounts(changes))
        return true;
    m_context.prompts.ShowMessage(CountBeyondFileUnitsText());
    return false;
}

// A duplicate is another item of the same area with equal hash and equal class. An item without an
// area has no neighbours and so no duplicate.
bool TSubControllerItemInfo::HasDuplicateInArea() const
{
    TIBF_Area* area = m_areaItemObject->Area();
    if (!area)
        return false;
    for (TIBF_AreaItem* other : area->AreaItems())
        if (other != m_areaItemObject && other->AreaItemHashID() == m_areaItemObject->AreaItemHashID()
            && other->ClassIdentifier() == m_areaItemObject->ClassIdentifier())
            return true;
    return false;
}

// The caller must have put the copies into m_affectedItems. Yes carries the edit to them, No
// leaves them as they are; after either answer the popup saves and closes its editor.
void TSubControllerItemInfo::AskForAllAreas()
{
    IApplicationContext& application = m_context.application;
    // Greyed behind the question only: a save that fails leaves the popup
    // as usable as before the Done.
    m_view->setEnabled(false);
    const auto usable = qScopeGuard([this] { m_view->setEnabled(true); });
    if (m_context.prompts.ConfirmYesNo(kAllAreasQuestion))
        ApplyToAffectedItems();
    else if (m_dto->measureEngine)
        // The edited item leaves the recommendations of its old hash in the popup's areas.
        m_dto->measureEngine->RemoveOccurencesForHashInAllTransformations(m_originalHash, m_dto->areaIDs);
    if (TIBF_Area* area = m_context.selection.CurrentArea())
        application.UpdateHash(area, false, true);
    application.UpdateHash(CurrentFile(), false, true);
    application.SaveAnchor();
    CloseEditor();
}

void TSubControllerItemInfo::ApplyToAffectedItems()
{
    IApplicationContext& application = m_context.application;
    TIBF_File* file = CurrentFile();
    const QString newHash = m_areaItemObject->AreaItemHashID();
    // The edited item can be in the list itself and must not be copied onto itself.
    for (TIBF_AreaItem* copy : m_affectedItems) {
        if (copy == m_areaItemObject)
            continue;
        TIBF_Area* ownArea = copy->Area();
        // Each copy keeps its own Notes property and its own area. The area is remembered before
        // the content is copied and set again afterwards, so the copy does not end up pointing to
        // the area of the edited item.
        QStringList exceptions{QStringLiteral("Notes")};
        TObjectCloner::CopyContent(m_areaItemObject, copy, &exceptions);
        copy->SetArea(ownArea);
        application.UpdateHash(copy, true, true);
    }
    // The notes follow the item to its new hash.
    qern::model::ReadStoredDocument(*file, QStringLiteral("AreaItemNotes"), file->AreaItemNotes().value_or(QString()),
                                    [&](const QString& text) { m_noteHelper->FromJson(text); });
    // DoDone has already written any new note to the file, so reading the document again just
    // before this loses none.
    m_noteHelper->ChangeNotesHash(m_originalHash, newHash);
    WriteNotesDocument(*file, TNotesColumn::AreaItemNotes, *m_noteHelper);
    if (newHash != m_dto->areaItemHash && m_dto->measureEngine)
        m_dto->measureEngine->ChangeHashInAllTransformations(m_originalHash, newHash);
}

// Can be called again without effect. The change handler goes first, so that freeing the view
// cannot call back into OnEditorChanged.
void TSubControllerItemInfo::CloseEditor()
{
    if (!m_generatedViewController)
        return;
    m_generatedViewController->OnBOHadChanged = nullptr;
    m_generatedViewController->FreeView();
    m_generatedViewController.reset();
}
