/*
 * Fills the File Overview from the open file and carries out the taps its frame forwards.
 * BeforeEnterView settles the read-only state and the configuration stage; AfterEnterView then
 * builds the header and tiles and posts the to-do list. Parts that fail to read do not stop this:
 * the first fault is kept in m_unreadableFault and reported once after the tiles are shown. To-do
 * handlers change the file's objects directly, and BeforeLeaveView updates the hash and saves. One
 * popup at a time is held in m_tempSubController.
 */
#include "screens/files/overview/ControllerCaseData.h"

#include "model/ApplicationContext.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "proposal/MeasuresEngine.h"
#include "screens/files/notes/SubControllerFileNotes.h"
#include "screens/inventory/popups/SubControllerAssessmentDateTime.h"
#include "screens/inventory/popups/SubControllerMaterialList.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"
#include "services/FundingSourceHelper.h"
#include "shell/app/QXApplication.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

#include <algorithm>

// Goes through the list twice, first for open items and then for completed ones. Open A, completed
// B and open C become A, C, B with indexes 0, 2, 1. The index stays the place in the file's list,
// because the edit and check handlers use it to find the to-do again.
std::vector<TToDoRow> MakeToDoRows(const std::vector<std::pair<QString, bool>>& todos)
{
    std::vector<TToDoRow> rows;
    for (bool completed : {false, true})
        for (int i = 0; i < int(todos.size()); ++i)
            if (todos[i].second == completed)
                rows.push_back({todos[i].first, completed, !completed, i});
    return rows;
}

TControllerCaseData::TControllerCaseData(ICaseDataView& view, TScreenContext context, IFileScreenApplication& files)
    : m_view(view), m_context(context), m_files(files), m_inventoryPopups(context, files.InventoryOperations()),
      m_posted(context.scheduler)
{ }

TControllerCaseData::~TControllerCaseData() = default;

void TControllerCaseData::BeforeEnterView()
{
    TViewControllerBaseImpl::BeforeEnterView();
    m_view.InitializeToolHeader();
    // Brings back the list page in case the editor was still open when the screen was last left.
    m_view.ShowToDoList();
    // Kept for the whole visit: the add button and DoCaseCompleteClick use this copy, so a change
    // of the done state takes effect only when this method runs again.
    m_readOnly = m_files.IsCurrentFileReadOnly();
    m_view.ShowReadOnly(m_readOnly);
    m_view.SetAddToDoEnabled(!m_readOnly);

    TIBF_File* file = m_context.application.CurrentFile();
    // Without an open file the side bar is laid out as for a site assessment, and a missing
    // program or unset flag counts as not using recommendations.
    const TEnumFileType type = file ? file->FileType() : TEnumFileType::SiteAssessmentData;
    const TIBF_Program* program = file ? file->Program() : nullptr;
    const bool usesRecommendations = program && program->UsesRecommendations().value_or(false);
    m_view.ShowSideBar(CaseDataSideBarVisibility(CaseDataFileKind(type), usesRecommendations));

    // Replaced on every entry: popups may have changed the configuration
    // meanwhile. One that does not read is taken as empty for this visit.
    m_unreadableFault.clear();
    try {
        m_fileConfigItems = qern::model::ReadStoredDocument(
            file, QStringLiteral("Configuration"), file ? file->Configuration().value_or(QString()) : QString(),
            [](const QString& text) { return JSONModel_FileConfigItems::FromString(text); });
    } catch (const std::exception& e) {
        // An empty configuration takes the place of the unreadable one, so the stage lookup below
        // still has an object to work on.
        m_fileConfigItems = std::make_unique<JSONModel_FileConfigItems>();
        NoteUnreadable(e);
    }
    // Has to be fetched again whenever m_fileConfigItems is replaced, since the stage comes from
    // that object.
    m_configItem = m_fileConfigItems->GetEnsuredStage(m_fileConfigItems->GetLastStageID());
}

void TControllerCaseData::AfterEnterView()
{
    TViewControllerBaseImpl::AfterEnterView();
    TIBF_File* file = m_context.application.CurrentFile();
    if (!file)
        return;
    // Posted first: the list shown always belongs to this file.
    m_posted.Post(kToDoBuildDelay, [this] { BuildToDoList(); });
    const TCaseDataFileKind kind = CaseDataFileKind(file->FileType());

    TCaseDataHeader header;
    if (const TIBF_ClientInfo* client = file->ClientInfo()) {
        header.company = client->Company();
        header.details = AddressBlockLines(*client, file->FileID());
    } else {
        // Keeps the shape AddressBlockLines gives to a client without data: two empty lines, then
        // the file id.
        header.details = {QString(), QString(), file->FileID()};
    }
    header.typeAndState = FileTypeAndStateText(file->FileType(), file->FileState(), IsFileDone(file));

    TCaseDataTiles tiles;
    const TIBF_Program* program = file->Program();
    if (program) {
        header.program = program->Title();
        header.fundingSources = file->SelectedFundingSources().value_or(QString());
        // The selection stored in the file wins; the helper is asked for names only when that is
        // missing or empty.
        if (header.fundingSources.isEmpty()) {
            TFundingSourceHelper helper;
            helper.SetFile(file);
            header.fundingSources = helper.GetFundingSourceNamesAsCommaString();
        }
        tiles.schedulesVisible = !program->IsHideOperatingScheduleFunctionality().value_or(false);
    } else {
        header.program = kNoProgramSelected;
        header.fundingSources = kNoProgramSelected;
    }
    m_view.ShowHeader(header);

    std::vector<const TIBF_OperatingSchedule*> schedules;
    for (int i = 0; i < file->Operating_Schedules().Count(); ++i)
        schedules.push_back(file->Operating_Schedules()[i]);
    tiles.schedules = MakeOperatingSchedulesTile(schedules, file->Default_Operating_Schedule());
    // Each count is wrapped on its own, so an unreadable notes document turns only this tile into
    // "?" and the others still fill in.
    tiles.notes
        = CountTileText(QStringLiteral("Notes Summary"), ReadableCount([file] { return GetFileNoteCount(file); }));
    tiles.documents
        = CountTileText(QStringLiteral("Documents"), ReadableCount([file] { return GetSignableDocumentCount(file); }));
    tiles.buildingInfo = BuildingInfoTileText(file->BuildingInfo());
    const std::optional<qint64> items = ReadableCount([this, file] { return m_files.GetAreaItemCount(file); });
    int proposalCount = 0;
    qint64 installedCount = 0;
    std::optional<qint64> totalCount = 0;
    bool proposalsRead = true;
    // Only the site assessment shows proposals and a progress total, so other types skip the
    // engine, and its failures, altogether.
    if (!kind.isSimplified) {
        try {
            TMeasuresEngine engine;
            engine.SetFile(file);
            // A null result leaves the count at 0, which the tile shows as a file without
            // proposals, not as a reading error.
            if (const Proposals* proposals = engine.GetProposals())
                proposalCount = int(proposals->items.size());
            qint64 total = 0;
            engine.CollectInstallationProgressForFile(false, QString(), installedCount, total);
            totalCount = total;
        } catch (const std::exception& e) {
            // The proposals may have been counted before the progress failed. That count is
            // dropped as well, so the tile says they cannot be shown and the total becomes "?".
            proposalCount = 0;
            totalCount.reset();
            proposalsRead = false;
            NoteUnreadable(e);
        }
    }
    tiles.proposals = MakeProposalsTile(kind.isSimplified, proposalCount, proposalsRead);
    tiles.items = ItemsTileText(kind.isSimplified, items, totalCount);
    m_view.ShowTiles(tiles);
    // Comes after ShowTiles, so the "?" marks the message explains are already in the tiles.
    ReportUnreadable(file);
}

// Turns a failed count into an empty optional, which keeps it apart from a real 0: the tile shows
// "?" for the one and a figure for the other.
std::optional<qint64> TControllerCaseData::ReadableCount(const std::function<qint64()>& count)
{
    try {
        return count();
    } catch (const std::exception& e) {
        NoteUnreadable(e);
        return std::nullopt;
    }
}

void TControllerCaseData::NoteUnreadable(const std::exception& error)
{
    // Only the first fault is kept. An unreadable configuration is noted in BeforeEnterView, so it
    // takes precedence over faults in the counts, which follow in the order the tiles are filled.
    if (m_unreadableFault.isEmpty())
        m_unreadableFault = qern::ExceptionMessage(error);
}

void TControllerCaseData::ReportUnreadable(TIBF_File* file)
{
    if (m_unreadableFault.isEmpty()) {
        // No count needed it, but a small document (a History, a
        // Configuration) may still not read: said once on entry; the stamps
        // of the screens' leaves leave that document as stored.
        if (const auto unreadable = FindUnreadableFileColumn(file, false))
            m_context.prompts.ShowMessage(
                UnreadableFileMessage(file, *unreadable, UnreadablePartConsequence(unreadable->column)));
        return;
    }
    // One message however many counts failed: the first damaged part, in
    // the assessor's words, and the reader's message on a line of its own.
    const std::optional<TUnreadableFileColumn> unreadable = FindUnreadableFileColumn(file);
    // When the search names no column although something failed, the message falls back to the
    // file's name and the exception text noted earlier.
    const QString text = unreadable
        ? UnreadableFileMessage(file, *unreadable, QStringLiteral(", so the counts that need it show \"?\"."))
        : QStringLiteral("Part of %1 cannot be read, so the counts that need it show \"?\".\n%2")
              .arg(FileDisplayName(file), m_unreadableFault);
    // Emptied before the message opens, so the same fault is not reported again.
    m_unreadableFault.clear();
    m_context.prompts.ShowMessage(text);
}

void TControllerCaseData::BeforeLeaveView()
{
    TViewControllerBaseImpl::BeforeLeaveView();
    if (TIBF_File* file = m_context.application.CurrentFile()) {
        // This is the one place in the class that calls SaveAnchor; the to-do handlers only change
        // objects in memory. The hash is updated first so that the save comes after it.
        m_context.application.UpdateHash(file, false, true);
        m_context.application.SaveAnchor();
    }
}

void TControllerCaseData::AfterLeaveView()
{
    TViewControllerBaseImpl::AfterLeaveView();
    // Drops a to-do build that is still waiting, which would otherwise fill the list after the
    // screen has been left.
    m_posted.Cancel();
    // Cleared before its owner is released, so it never points into a freed configuration.
    // CreatePopup tests it for null.
    m_configItem = nullptr;
    m_fileConfigItems.reset();
}

void TControllerCaseData::BuildToDoList()
{
    std::vector<std::pair<QString, bool>> todos;
    if (TIBF_File* file = m_context.application.CurrentFile())
        for (int i = 0; i < file->ToDo().Count(); ++i)
            todos.emplace_back(file->ToDo()[i]->Task(), file->ToDo()[i]->Completed());
    m_view.ShowToDoRows(MakeToDoRows(todos));
}

void TControllerCaseData::DoBackClick() { m_context.presentation.BackWithWaitMessage(kStandardWaitText); }

void TControllerCaseData::DoDirectionsClick()
{
    TIBF_File* file = m_context.application.CurrentFile();
    if (file && file->ClientInfo())
        m_files.OpenAddressInMaps(*file->ClientInfo());
}

void TControllerCaseData::DoPresent(TViewEnum target)
{
    // A screen that cannot show this file says why; the overview stays.
    try {
        m_context.presentation.PresentView(target);
    } catch (const EUnreadableFile& e) {
        m_context.prompts.ShowMessage(e.Message());
    } catch (const qern::model::EUnreadableDocument& e) {
        // A file that exists only on this device has no server copy to fetch, so the advice to
        // synchronize would mislead; the message says instead that the file is kept as it is.
        const QString next = IsFileOnlyOnDevice(m_context.application.CurrentFile())
            ? QStringLiteral("The server has no copy of this file yet; a synchronization keeps it on this device as "
                             "it is")
            : QStringLiteral("Synchronize to receive the server's copy");
        m_context.prompts.ShowMessage(qern::model::UnreadableMessage(
            e, QStringLiteral("that screen cannot be opened; the rest of the file can be used. ") + next));
    }
}

void TControllerCaseData::DoNotesClick()
{
    // Set before the screen is presented, so the target is already in place when that screen
    // opens.
    m_files.SetCurrentNoteTarget(TNoteTarget::AllInFileTarget);
    m_context.presentation.PresentView(TViewEnum::MeasuresAndNotes);
}

void TControllerCaseData::DoCaseCompleteClick()
{
    TIBF_File* file = m_context.application.CurrentFile();
    if (!file)
        return;
    // One button has two meanings: on an editable file it opens the confirmation screen, on a
    // read-only one it takes the done mark back.
    if (!m_readOnly) {
        m_context.presentation.PresentView(TViewEnum::CaseComplete);
        return;
    }
    UnmarkFileAsDone(file);
    // Again in place, so the button and the state text change at once.
    BeforeEnterView();
    AfterEnterView();
}

// Builds and prepares a popup but neither shows nor keeps it; DoOpenPopup does both. The caller
// must pass a non-null file, since it is dereferenced at once.
TPopupPtr<TPopupHost> TControllerCaseData::CreatePopup(TCaseDataPopup popup, TIBF_File* file)
{
    const QString title = file->ClientInfo() ? file->ClientInfo()->Company() : QString();
    switch (popup) {
    case TCaseDataPopup::AssessmentDate: {
        auto dateTime = MakePopup<TSubControllerAssessmentDateTime>(m_context);
        if (m_configItem)
            dateTime->dto().assessmentDateTime = m_configItem->AssessmentDateTime;
        return dateTime;
    }
    case TCaseDataPopup::TextNotes: {
        auto notes = MakePopup<TSubControllerFileNotes>(m_context);
        notes->dto().title = title;
        return notes;
    }
    // The photo popup comes from a callback that may be unset; the null result then makes
    // DoOpenPopup return without opening anything.
    case TCaseDataPopup::PhotoNotes: return createFilePhotos ? createFilePhotos(title) : nullptr;
    case TCaseDataPopup::ExitChecklist: return m_inventoryPopups.CreateExitCheckList();
    case TCaseDataPopup::MaterialList: {
        auto materials = MakePopup<TSubControllerMaterialList>(m_context);
        materials->dto().currentFile = file;
        return materials;
    }
    }
    return nullptr;
}

void TControllerCaseData::DoOpenPopup(TCaseDataPopup popup)
{
    TIBF_File* file = m_context.application.CurrentFile();
    // The popup pointer serves as the lock. It stays set until the posted reset has run, so a tap
    // between closing and freeing is ignored as well.
    if (!file || m_tempSubController)
        return; // one popup at a time
    TPopupPtr<TPopupHost> opened = CreatePopup(popup, file);
    if (!opened)
        return;
    // Freed on a later tick: OnClose runs inside the popup's own handler.
    opened->OnClose = [this](TPopupHost*) { m_posted.Post(kPopupFreeDelay, [this] { m_tempSubController.reset(); }); };
    // Stored before Present, so the popup has its owner and the lock holds should it close or take
    // another tap while being presented.
    m_tempSubController = std::move(opened);
    m_tempSubController->Present(m_view.PopupParent());
}

void TControllerCaseData::DoNewToDoClick()
{
    // Tells DoSaveToDoClick to append a new item. The add button stays disabled while the editor
    // is open; Save and Cancel restore it.
    m_toDoEditMode = false;
    m_view.ShowToDoEditor(QString());
    m_view.SetAddToDoEnabled(false);
}

void TControllerCaseData::DoEditToDoClick(int index)
{
    TIBF_File* file = m_context.application.CurrentFile();
    // The index is the place in the file's list, not the row on screen: with completed items
    // sorted last, the second row may carry index 2.
    if (!file || index < 0 || index >= file->ToDo().Count())
        return;
    m_toDoEditMode = true;
    m_toDoEditIndex = index;
    m_view.ShowToDoEditor(file->ToDo()[index]->Task());
    m_view.SetAddToDoEnabled(false);
}

void TControllerCaseData::DoSaveToDoClick()
{
    TIBF_File* file = m_context.application.CurrentFile();
    if (file) {
        const QString text = m_view.ToDoEditorText();
        // The index is checked again because the list may have changed while the editor was open.
        // If it no longer fits, neither branch runs and nothing is stored.
        if (m_toDoEditMode && m_toDoEditIndex >= 0 && m_toDoEditIndex < file->ToDo().Count()) {
            // Only the task text changes; the completed flag stays as it was.
            file->ToDo()[m_toDoEditIndex]->SetTask(text);
        } else if (!m_toDoEditMode) {
            auto* todo = new TIBF_ToDo;
            todo->SetTask(text);
            todo->SetCompleted(false);
            // The new item is linked to its file before it joins the list, which then holds it; no
            // pointer is kept here.
            todo->SetBacklink(file);
            file->ToDo().Add(todo);
        }
    }
    // Rebuilt before the page is switched, so the list appears with the saved text already in it.
    BuildToDoList();
    m_view.ShowToDoList();
    m_view.SetAddToDoEnabled(!m_readOnly);
}

void TControllerCaseData::DoCancelToDoClick()
{
    m_view.ShowToDoList();
    // Follows the read-only state instead of simply enabling, so a read-only file does not get the
    // button back.
    m_view.SetAddToDoEnabled(!m_readOnly);
}

void TControllerCaseData::DoToDoChecked(int index, bool checked)
{
    TIBF_File* file = m_context.application.CurrentFile();
    if (!file || index < 0 || index >= file->ToDo().Count())
        return;
    file->ToDo()[index]->SetCompleted(checked);
    // Only this row is restyled. The item joins the completed group, with its Edit button
    // disabled, at the next BuildToDoList; until then the row stays under the user's finger.
    m_view.SetToDoRowStruck(index, checked);
}
