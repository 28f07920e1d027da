#include "screens/files/home/ControllerHome.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"
#include "screens/sync/ControllerSynchronize.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"
#include "shell/screenkit/CurrentSelection.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

#include <algorithm>

namespace {

// Files without a local state count as not new and local: Delete is offered
// only for a file this device is known to have created.
bool IsNewAndLocal(TIBF_File* file)
{
    const TQXFileState* state = FindFileState(file);
    return state && state->IsNewAndLocal().value_or(false);
}

int OpenToDoCount(TIBF_File* file)
{
    int open = 0;
    for (TIBF_ToDo* todo : file->ToDo())
        if (!todo->Completed())
            ++open;
    return open;
}

// One line for a file whose counts could not all be read: the file, the
// damaged column and why.
void LogUnreadableFile(TIBF_File* file, const QString& fault)
{
    const QString name = FileLogName(file);
    const std::optional<TUnreadableFileColumn> unreadable = FindUnreadableFileColumn(file);
    const QString column = unreadable ? unreadable->column : QStringLiteral("?");
    const QString part = unreadable ? unreadable->part : QStringLiteral("?");
    const QString reason = unreadable ? unreadable->reason : fault;
    LogWarning(QStringLiteral("Home shows 0 for the counts of the file %1: its %2 cannot be read (column \"%3\"): %4")
                   .arg(name, part, column, reason));
}

} // namespace

QString LastSyncNotStoredText(TDateTime end)
{
    return QStringLiteral("The sync of %1 is not stored yet.").arg(qern::FormatLongTime(end.value));
}

TControllerHome::TControllerHome(IHomeView& view, TScreenContext context, IFileScreenApplication& files)
    : m_view(view), m_context(context), m_files(files), m_documentCounts(files.HomeCountsFileName()),
      m_posted(context.scheduler)
{
    m_itemLookup.OnItemLookupObjectToString
        = [this](const TIBF_File* file) { return GetFileLookupText(const_cast<TIBF_File*>(file)); };
}

TControllerHome::~TControllerHome() = default;

void TControllerHome::BeforeEnterView()
{
    m_context.selection.SetCurrentFile(nullptr);
    m_files.SetSynchronizing(false);
    m_view.InitializeToolHeader();
    m_view.SetUpList();
    // The files may have changed anywhere since the last visit (a
    // synchronization replaces them all): summaries are computed afresh.
    m_summaries.clear();
    IntializeLookupList();
    UpdateBadge();
}

void TControllerHome::AfterEnterView()
{
    UpdateListView();
    UpdateFileCount();
    // A run stopped between the upload and the download left files on the
    // server only: said here, from its stored end, until the next run.
    const TQXSettings* settings = m_context.application.Settings();
    m_view.ShowSyncNotice(settings ? LastRunOnServerOnlyText(settings->LastSyncLog().value_or(QString())) : QString());
    m_view.SetListEnabled(true);
}

void TControllerHome::BeforeLeaveView() { m_itemLookup.Clear(); }

void TControllerHome::AfterLeaveView() { m_view.ShowFiles({}); }

void TControllerHome::BackFromModalView(QObject* returnValue)
{
    TViewControllerBaseImpl::BackFromModalView(returnValue);
    m_posted.Post(1, [this] { DoShowClientInfo(); });
}

void TControllerHome::IntializeLookupList()
{
    std::vector<TIBF_File*> files;
    std::vector<TIBF_ClientInfo*> attached;
    const bool paused = m_files.PauseCatalogLoader();
    try {
        if (TIBF_UserExtension* anchor = m_files.LoadAnchor())
            for (TIBF_File* file : anchor->TransferFiles())
                files.push_back(file);
        // Every row shows a client: a file without one gets an empty one.
        for (TIBF_File* file : files)
            if (!file->ClientInfo()) {
                auto client = std::make_unique<TIBF_ClientInfo>();
                client->SetFile(file);
                file->SetClientInfo(client.get());
                attached.push_back(m_context.database.ObjectManager()->Save(std::move(client)));
            }
    } catch (...) {
        if (paused)
            m_files.ResumeCatalogLoader();
        throw;
    }
    if (paused)
        m_files.ResumeCatalogLoader();
    // Saving pauses the loader on its own.
    if (!attached.empty())
        m_context.application.SaveAnchor();

    std::stable_sort(files.begin(), files.end(), [](TIBF_File* left, TIBF_File* right) {
        return right->LastModifiedDate().value < left->LastModifiedDate().value;
    });
    m_itemLookup.SetItems(files, false);
    // The filter box keeps its text across a reload: the list follows it.
    if (!m_filterText.isEmpty())
        m_itemLookup.Filter(m_filterText);
}

QString TControllerHome::GetFileLookupText(TIBF_File* file)
{
    const TIBF_ClientInfo* client = file->ClientInfo();
    return client ? FileLookupText(*client) : QString();
}

QString TControllerHome::GetFileSummary(TIBF_File* file)
{
    const double lastModified = file->LastModifiedDate().value;
    const auto cached = m_summaries.constFind(file->ID());
    if (cached != m_summaries.constEnd() && cached->lastModified == lastModified)
        return cached->text;

    THomeFileSummaryCounts counts;
    // A document that does not read (sent so by the server or left by an
    // earlier fault) makes the counts that read it unknown; the row, the other
    // rows and every other file stay usable. One log line names the document.
    QString fault;
    try {
        counts.areas = m_files.GetAreaCount(file);
    } catch (const std::exception& e) {
        counts.areas.reset();
        fault = qern::ExceptionMessage(e);
    }
    try {
        // The item count reads the stage from the file's configuration, and
        // the items themselves: it is never kept between runs.
        counts.items = m_files.GetAreaItemCount(file);
    } catch (const std::exception& e) {
        counts.items.reset();
        if (fault.isEmpty())
            fault = qern::ExceptionMessage(e);
    }
    // Counts kept from an earlier run whose texts are still the same.
    const QByteArray digest = THomeDocumentCountsStore::Digest(*file);
    if (fault.isEmpty()) {
        if (const std::optional<THomeDocumentCounts> kept = m_documentCounts.Find(file->ID(), digest)) {
            counts.measures = kept->measures;
            counts.proposals = kept->proposals;
            counts.notes = kept->notes;
            return Summarized(file, counts, lastModified);
        }
    }
    try {
        const TMeasuresEngine::TDocumentCounts documents = TMeasuresEngine::CountDocuments(file);
        counts.measures = documents.measures;
        counts.proposals = documents.proposals;
    } catch (const std::exception& e) {
        counts.measures.reset();
        counts.proposals.reset();
        if (fault.isEmpty())
            fault = qern::ExceptionMessage(e);
    }
    try {
        counts.notes = GetFileNoteCount(file);
    } catch (const std::exception& e) {
        counts.notes.reset();
        if (fault.isEmpty())
            fault = qern::ExceptionMessage(e);
    }
    if (fault.isEmpty())
        m_documentCounts.Keep(file->ID(), digest, {*counts.measures, *counts.proposals, *counts.notes});
    else
        LogUnreadableFile(file, fault);
    return Summarized(file, counts, lastModified);
}

QString TControllerHome::Summarized(TIBF_File* file, THomeFileSummaryCounts& counts, double lastModified)
{
    counts.openToDos = OpenToDoCount(file);
    const QString text = FileSummaryText(counts);
    m_summaries.insert(file->ID(), TCachedSummary{lastModified, text});
    ++m_summariesComputed;
    return text;
}

void TControllerHome::UpdateListView()
{
    const auto list = m_itemLookup.FilteredList();
    std::vector<THomeFileRow> rows;
    rows.reserve(std::size_t(list.count()));
    {
        // The summaries read every file's areas and items: in one read
        // transaction, each kind of list for all files at once.
        qern::orm::TObjectManager& manager = *m_context.database.ObjectManager();
        qern::orm::TJoinedTransaction read(manager.Connection());
        qern::orm::TObjectManager::TBulkLoad bulk(manager);
        for (qsizetype i = 0; i < list.count(); ++i) {
            TIBF_File* file = list[i].object;
            rows.push_back(BuildHomeFileRow(*file, GetFileSummary(file), IsFileDone(file), IsNewAndLocal(file)));
        }
        read.Commit();
        // No file is open here: the documents a count read go back to not
        // read, as the file's own end left them.
        manager.ForgetStoredTexts();
    }
    m_documentCounts.Save();
    m_view.ShowFiles(rows);
    const TQXSettings* settings = m_context.application.Settings();
    const double lastSync = settings ? settings->LastSync().value : 0;
    const std::optional<TDateTime> notStored = m_files.SyncEndNotStored();
    m_view.ShowLastSync(qern::FormatShortDate(lastSync), qern::FormatLongTime(lastSync),
                        notStored ? LastSyncNotStoredText(*notStored) : QString());
}

void TControllerHome::UpdateFileCount()
{
    m_view.ShowFileCount(FileCountTexts(int(m_itemLookup.TotalCount()), int(m_itemLookup.FilterCount()), m_filterText));
}

void TControllerHome::UpdateBadge()
{
    const auto all = m_itemLookup.UnFilteredList();
    int done = 0;
    for (qsizetype i = 0; i < all.count(); ++i)
        if (IsFileDone(all[i].object))
            ++done;
    m_view.ShowBadge(HomeBadge(done));
}

void TControllerHome::DoFilterChange(const QString& text)
{
    m_filterText = text;
    m_itemLookup.Filter(text);
    UpdateListView();
    UpdateFileCount();
}

void TControllerHome::DoClearFilterClick()
{
    m_view.SetFilterText(QString());
    DoFilterChange(QString());
}

void TControllerHome::DoOnButtonClick(int rowIndex, const QString& button)
{
    const auto list = m_itemLookup.FilteredList();
    if (rowIndex < 0 || rowIndex >= list.count())
        return;
    TIBF_File* file = list[rowIndex].object;
    try {
        m_context.selection.SetCurrentFile(file);
    } catch (const qern::model::EUnreadableDocument& e) {
        // A file whose stage cannot be read (its Configuration) cannot be
        // opened; its row's other buttons need no open file.
        m_context.selection.SetCurrentFile(nullptr);
        if (button == kHomeButtonViewFile) {
            const std::optional<TUnreadableFileColumn> unreadable = FindUnreadableFileColumn(file, false);
            m_context.prompts.ShowMessage(
                unreadable ? UnreadableFileMessage(file, *unreadable,
                                                   QStringLiteral(", so this file cannot be opened; its address and "
                                                                  "the other files can be used."))
                           : qern::ExceptionMessage(e));
            return;
        }
    }
    if (button == kHomeButtonViewFile) {
        m_view.SetListEnabled(false);
        m_posted.Post(100, [this] { DoShowFileOverview(); });
    } else if (button == kHomeButtonDirections) {
        if (const TIBF_ClientInfo* client = file->ClientInfo())
            m_files.OpenAddressInMaps(*client);
    } else if (button == kHomeButtonDelete) {
        if (!IsNewAndLocal(file))
            return;
        if (!m_context.prompts.ConfirmOkCancel(QStringLiteral("Do you want to delete the file and all its content?")))
            return;
        // The file asked about is the one removed, whatever is current by then.
        const QUuid fileId = file->ID();
        m_posted.Post(10, [this, fileId] { DoDeleteFile(fileId); });
    }
}

TIBF_File* TControllerHome::FindListedFile(const QUuid& fileId) const
{
    const auto all = m_itemLookup.UnFilteredList();
    for (qsizetype i = 0; i < all.count(); ++i)
        if (all[i].object->ID() == fileId)
            return all[i].object;
    return nullptr;
}

void TControllerHome::DoDeleteFile(const QUuid& fileId)
{
    TIBF_File* file = FindListedFile(fileId);
    if (!file)
        return;
    try {
        m_files.RemoveFile(file);
    } catch (const std::exception& e) {
        // Nothing was removed: the list stays as it is.
        m_context.prompts.ShowMessage(qern::ExceptionMessage(e));
        return;
    }
    m_summaries.remove(fileId);
    m_view.SetFilterText(QString());
    m_filterText.clear();
    m_context.selection.SetCurrentFile(nullptr);
    IntializeLookupList();
    UpdateListView();
    UpdateFileCount();
    UpdateBadge();
}

void TControllerHome::DoShowFileOverview()
{
    if (!m_context.presentation.PresentView(TViewEnum::CaseData))
        m_view.SetListEnabled(true);
}

void TControllerHome::DoShowClientInfo()
{
    m_context.presentation.PresentViewWithInsert(TViewEnum::ClientInfo, TViewEnum::CaseData);
}

void TControllerHome::DoSyncClick()
{
    // The synchronization screen prepares its upload on entry: under the wait overlay.
    m_context.presentation.PresentViewWithWaitMessage(TViewEnum::Synchronize, kStandardWaitText);
}

void TControllerHome::DoAccountClick() { m_context.presentation.PresentView(TViewEnum::Account); }

void TControllerHome::DoNewFileClick() { m_context.presentation.PresentView(TViewEnum::NewFileWithProgram); }
