/*
 * Gathers the open file's notes into m_notes, filters them through m_itemLookup and hands the
 * resulting rows and counts to the view. BeforeEnterView builds the engine and the list,
 * AfterEnterView draws it, and a search or a changed note draws it again. The lookup holds
 * pointers into m_notes, which fixes the order in which the two are cleared and refilled. Row
 * numbers from the view refer to the filtered list and are resolved through the lookup. A note's
 * popup reports its end through OnClose, and posted work then frees it.
 */
#include "screens/files/notes/ControllerNotesSummary.h"

#include "model/ApplicationContext.h"
#include "model/DataFolders.h"
#include "platform/Exception.h"
#include "proposal/MeasuresEngine.h"
#include "screens/files/notes/SubControllerPhotoNote.h"
#include "screens/files/notes/SubControllerTextNote.h"
#include "shell/app/QXApplication.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

TControllerNotesSummary::TControllerNotesSummary(IMeasuresAndNotesView& view, TScreenContext context,
                                                 IFileScreenApplication& files)
    : m_view(view), m_context(context), m_files(files), m_posted(context.scheduler)
{
    PrepareView();
}

// The popup goes before the engine it may edit through.
TControllerNotesSummary::~TControllerNotesSummary() { m_tempSubController.reset(); }

// Also run by the constructor: the lookup must work before the presentation
// controller prepares its screens.
void TControllerNotesSummary::PrepareView()
{
    m_itemLookup.OnItemLookupObjectToString = [](const TControllerNotesSummaryDTO* note) { return note->Text; };
}

void TControllerNotesSummary::BeforeEnterView()
{
    m_view.SetUpHeader();
    m_view.SetUpList(m_files.CurrentNoteTarget() != TNoteTarget::AllInFileTarget);
    // Made before GatherNotes, which takes the engine as an argument. It exists even when no file
    // is open or SetFile throws.
    m_me = std::make_unique<TMeasuresEngine>();
    if (TIBF_File* file = m_context.application.CurrentFile()) {
        try {
            m_me->SetFile(file);
        } catch (const qern::Exception& error) {
            // The other notes are still worth seeing; the recommended ones are left out.
            m_context.prompts.ShowMessage(
                QStringLiteral("The file's measures could not be read, so the notes of recommended items are not "
                               "listed: %1")
                    .arg(error.Message()));
        }
    }
    GatherNotes();
    IntializeLookupList();
}

void TControllerNotesSummary::AfterEnterView() { UpdateListView(); }

// The lookup goes first because it points into m_notes.
void TControllerNotesSummary::BeforeLeaveView()
{
    m_itemLookup.Clear();
    m_notes.clear();
    m_me.reset();
}

void TControllerNotesSummary::AfterLeaveView() { m_itemLookup.Clear(); }

void TControllerNotesSummary::BackFromModalView(QObject*)
{
    // Creates the photos folder when it is missing.
    GetPhotosFolder();
}

void TControllerNotesSummary::GatherNotes()
{
    // The lookup points into the list: it is refilled right after.
    m_itemLookup.Clear();
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function.
    TGatheredNotes gathered
        = ::GatherNotes(m_context.application.CurrentFile(), m_me.get(), m_files.CurrentNoteTarget());
    // Every earlier pointer to a note is invalid from here on, so callers run IntializeLookupList
    // next.
    m_notes = std::move(gathered.notes);
    if (!gathered.unreadableColumns.isEmpty())
        m_context.prompts.ShowMessage(
            QStringLiteral("The notes in %1 could not be read and are not listed; the other notes are.")
                .arg(gathered.unreadableColumns.join(QStringLiteral(", "))));
}

void TControllerNotesSummary::IntializeLookupList()
{
    std::vector<TControllerNotesSummaryDTO*> notes;
    notes.reserve(m_notes.size());
    for (TControllerNotesSummaryDTO& note : m_notes)
        notes.push_back(&note);
    // The pointers stay good as long as m_notes is neither resized nor replaced.
    m_itemLookup.SetItems(notes, false);
}

// Draws from the filtered list but counts both sides: with 12 notes and a filter that 3 pass, the
// view gets 3 rows and the counts 12 and 3.
void TControllerNotesSummary::UpdateListView()
{
    const auto shown = m_itemLookup.FilteredList();
    std::vector<TNotesSummaryRow> rows;
    rows.reserve(shown.count());
    for (qsizetype i = 0; i < shown.count(); ++i)
        rows.push_back(MakeNotesSummaryRow(*shown[i].object));
    m_view.ShowNotes(rows);
    m_view.ShowCount(
        MakeNotesSummaryCount(int(m_itemLookup.TotalCount()), int(shown.count()), m_files.CurrentNoteTarget()));
}

void TControllerNotesSummary::DoSearchChange(const QString& text)
{
    m_itemLookup.Filter(text);
    UpdateListView();
}

void TControllerNotesSummary::DoBackClick() { m_context.presentation.BackWithWaitMessage(kStandardWaitText); }

void TControllerNotesSummary::DoOnButtonClick(int rowIndex, const QString& button)
{
    const auto shown = m_itemLookup.FilteredList();
    // With 3 rows shown, 0 to 2 are accepted; any other index is ignored, as is a button name not
    // handled below.
    if (rowIndex < 0 || rowIndex >= shown.count())
        return;
    if (button == kNotesButtonCheckbox)
        m_view.ToggleCheck(rowIndex);
    else if (button == kNotesButtonView)
        OpenNote(*shown[rowIndex].object);
}

void TControllerNotesSummary::OpenNote(const TControllerNotesSummaryDTO& note)
{
    // One popup at a time.
    if (m_tempSubController && !m_tempSubController->IsClosed())
        return;
    // A popup that has closed may still be waiting for its delayed release. Without the cancel,
    // that work would run after the new popup is stored in the same member and destroy it.
    m_posted.Cancel();
    m_tempSubController.reset();
    if (note.noteType == TControllerNotesSummaryDTOType::typeJSONNotePhoto) {
        auto popup = MakePopup<TSubControllerPhotoNote>(m_context);
        TSubControllerPhotoNoteDTO& dto = popup->dto();
        dto.text = note.Text;
        dto.photoPath = note.photoPath;
        dto.target = note.target;
        dto.jsonID = note.jsonID;
        dto.isReadOnly = note.isReadOnly;
        // The handler needs the concrete type to read isChanged. A plain pointer will do, since
        // the handler is stored in the popup it points to.
        TSubControllerPhotoNote* opened = popup.get();
        popup->OnClose = [this, opened](TPopupHost*) { DoPopupClose(opened->dto().isChanged); };
        m_tempSubController.reset(popup.release());
    } else {
        auto popup = MakePopup<TSubControllerTextNote>(m_context);
        TSubControllerTextNoteDTO& dto = popup->dto();
        dto.text = note.Text;
        dto.jsonID = note.jsonID;
        dto.target = note.target;
        if (note.noteType == TControllerNotesSummaryDTOType::typeRecommendedNoteText) {
            // Lent, not handed over: the note is edited through the screen's engine, so a later
            // GatherNotes works with the same engine.
            dto.me = m_me.get();
            dto.measureID = note.measureID;
            dto.tranformationID = note.transformationID;
        } else {
            dto.isReadOnly = note.isReadOnly;
        }
        TSubControllerTextNote* opened = popup.get();
        popup->OnClose = [this, opened](TPopupHost*) { DoPopupClose(opened->dto().isChanged); };
        m_tempSubController.reset(popup.release());
    }
    // Comes last, when the data and the close handler are in place and the member already owns the
    // popup.
    m_tempSubController->Present(m_view.PopupParent());
}

// An unchanged note skips the gathering, so the list stays as it is. The popup is released in
// either case.
void TControllerNotesSummary::DoPopupClose(bool isChanged)
{
    if (isChanged) {
        GatherNotes();
        IntializeLookupList();
        UpdateListView();
    }
    // Freed on a later tick: this runs inside the popup's own handler.
    m_posted.Post(kPopupFreeDelay, [this] { m_tempSubController.reset(); });
}
