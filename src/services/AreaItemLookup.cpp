#include "services/AreaItemLookup.h"

#include "model/ApplicationContext.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/WorkerThread.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/TextLists.h"
#include "services/AreaItemPermissions.h"
#include "services/FundingSourceHelper.h"

#include <QDir>
#include <QSet>
#include <QThread>
#include <unordered_set>

struct TAreaItemLookup::LoadJob {
    QString filename;
    TSearchIndexLoadControl control;
    std::atomic<bool> finished{false};
    std::unique_ptr<TSearchIndex> index = std::make_unique<TSearchIndex>();
};

namespace {

const char* const kNotAvailable = "AreaItem lookup list is not yet available. PLease try again later.";

// Captions compared ignoring case, tested against the index's precomputed
// caption hashes, so most items are decided without touching their text.
class TCaptionSet {
public:
    void Fill(const QStringList& captions)
    {
        for (const QString& caption : captions) {
            const QString lower = qern::FullLower(caption);
            m_hashes.insert(TSearchIndex::TextHash(lower));
            m_texts.insert(lower);
        }
    }
    bool IsEmpty() const { return m_texts.isEmpty(); }
    bool Contains(const TSearchIndex& index, int item) const
    {
        // Only a hash hit lowers the caption to compare it.
        const size_t hash = index.LowerCaptionHash(item);
        return m_hashes.contains(hash) && m_texts.contains(qern::FullLower(index.Item(item).objectCaption));
    }

private:
    std::unordered_set<size_t> m_hashes;
    QSet<QString> m_texts;
};

} // namespace

TAreaItemLookup::TAreaItemLookup() : m_index(std::make_unique<TSearchIndex>()) { WatchDatabase(); }

void TAreaItemLookup::WatchDatabase()
{
    TLocalDatabase* database = LocalDatabase();
    if (!database || database == m_watchedDatabase)
        return;
    m_watchedDatabase = database;
    // The callback holds only the flag, so it stays harmless after this object is gone.
    database->AddObjectManagerReplacedCallback([cleared = m_databaseCleared] { *cleared = true; });
}

TAreaItemLookup::~TAreaItemLookup()
{
    // A running loader stops at its next line (also when paused) and is
    // waited for, so the job it reads into goes with this object; the
    // completion that follows finds this object gone and does nothing.
    if (m_threadReference) {
        m_job->control.wantTerminate = true;
        m_job->control.wantResume = true;
        m_threadReference->wait();
    }
}

void TAreaItemLookup::ResetLists()
{
    m_isInFindStage = true;
    m_currentItem = 0;
    m_totalItems = 1;
    m_index = std::make_unique<TSearchIndex>();
    m_programFilteredItems.clear();
    m_steps.Clear();
    m_isListAvailable = false;
    m_wantReset = false;
    m_currentProgram = nullptr;
    m_programStageValid = false;
}

void TAreaItemLookup::Reset()
{
    if (m_threadReference) {
        m_wantReset = true;
        return;
    }
    ResetLists();
    m_currentUseExistingItems = false;
    m_currentUseRecommendationItems = false;
}

bool TAreaItemLookup::Initialize()
{
    Reset();
    if (m_threadReference) {
        m_wantInitialize = true;
        return true;
    }
    StartLoader();
    return true;
}

void TAreaItemLookup::ClearFilter() { m_rebuildFilter = true; }

void TAreaItemLookup::StartLoader()
{
    m_isInFindStage = true;
    m_currentItem = 0;
    m_totalItems = 1;
    m_job = std::make_unique<LoadJob>();
    m_job->filename = QDir(GetCSVFolder()).filePath(QStringLiteral("searchIndex.csv"));
    // This object owns the job and outlives the worker (the destructor waits
    // for it), so the worker and its completion need only its address.
    LoadJob* job = m_job.get();
    std::weak_ptr<int> alive = m_alive;
    m_threadReference = TWorkerThreads::ScheduleThread([job](TWorkerThread*) { RunLoader(*job); },
                                                       [this, alive, job](TWorkerThread*) {
                                                           if (alive.lock())
                                                               OnLoaderEnd(job);
                                                       });
}

// Runs on the worker thread; the UI thread takes the index over when the
// worker has ended.
void TAreaItemLookup::RunLoader(LoadJob& job)
{
    struct FinishedMark {
        std::atomic<bool>& finished;
        ~FinishedMark() { finished.store(true, std::memory_order_release); }
    } mark{job.finished};
    LogDebug(QStringLiteral("TAreaItemLookup.Initialize: start"));
    const TSearchIndexLoadResult result = LoadSearchIndex(job.filename, *job.index, &job.control);
    if (result.damagedLines > 0)
        LogWarningFmt(QStringLiteral("The catalog search list left out %d damaged lines (the first at line %d)"),
                      result.damagedLines, result.firstDamagedLine);
    LogDebug(QStringLiteral("TAreaItemLookup.Initialize: end"));
}

void TAreaItemLookup::OnLoaderEnd(LoadJob* ended)
{
    if (ended != m_job.get())
        return;
    m_threadReference = nullptr;
    const std::unique_ptr<LoadJob> job = std::move(m_job);
    // The worker's last write to the job is the release of "finished": this
    // acquire orders everything it wrote into the index before the take-over
    // below (the completion's queued call alone says nothing to the memory
    // model). The worker has ended, so this never waits.
    while (!job->finished.load(std::memory_order_acquire))
        QThread::yieldCurrentThread();
    // A stopped load leaves the list unavailable, as a reset does.
    if (m_wantReset || job->control.wantTerminate.load()) {
        ResetLists();
        if (m_wantInitialize) {
            m_wantInitialize = false;
            StartLoader();
        }
        return;
    }
    // Also when the file was missing: an empty catalog is available.
    m_index = std::move(job->index);
    m_programFilteredItems.clear();
    m_steps.Clear();
    m_programStageValid = false;
    m_isListAvailable = true;
}

bool TAreaItemLookup::IsInitializing() const { return m_threadReference && m_job && !m_job->finished.load(); }

void TAreaItemLookup::GetThreadProgressInfo(bool& isInFindStage, int& currentItem, int& totalItems) const
{
    isInFindStage = m_isInFindStage;
    currentItem = m_currentItem;
    totalItems = m_totalItems;
}

void TAreaItemLookup::Pause()
{
    if (!m_job)
        return;
    m_job->control.wantResume = false;
    m_job->control.wantPause = true;
}

void TAreaItemLookup::Resume()
{
    if (!m_job)
        return;
    m_job->control.wantPause = false;
    m_job->control.wantResume = true;
}

bool TAreaItemLookup::IsPaused() const { return m_job && m_job->control.isPaused.load(); }

void TAreaItemLookup::TerminateThread()
{
    if (!m_threadReference || !m_job)
        return;
    m_job->control.wantTerminate = true;
    m_job->control.wantResume = true;
    m_wantReset = true;
    // The loader checks between lines and then ends; the wait does not need
    // the UI thread's completion handler.
    while (!m_job->finished.load())
        QThread::msleep(10);
}

int TAreaItemLookup::TotalCount() const { return m_isListAvailable ? m_index->Count() : m_totalItems; }

int TAreaItemLookup::TotalTagAndProgramFilteredCount() const
{
    return m_isListAvailable ? int(m_programFilteredItems.size()) : m_totalItems;
}

void TAreaItemLookup::RequireAvailable() const
{
    if (!m_isListAvailable)
        throw qern::Exception(QString::fromLatin1(kNotAvailable));
}

TSearchItemList TAreaItemLookup::FilteredList() const
{
    RequireAvailable();
    const std::vector<int>* current = m_steps.Current();
    return TSearchItemList(*m_index, current ? *current : m_programFilteredItems);
}

int TAreaItemLookup::FilterCount() const { return FilteredList().count(); }

bool TAreaItemLookup::ProgramStageDiffers(const TIBF_Program* program, bool useExisting, bool useRecommendation,
                                          const QString& lowerClass, const QStringList* excluded) const
{
    if (!m_programStageValid || m_rebuildFilter)
        return true;
    if (program != m_currentProgram || useExisting != m_currentUseExistingItems
        || useRecommendation != m_currentUseRecommendationItems || lowerClass != m_currentClassIdentifier)
        return true;
    // No list counts as an empty one; otherwise entries compare by position.
    return excluded ? *excluded != m_currentExcludedHashes : !m_currentExcludedHashes.isEmpty();
}

void TAreaItemLookup::UpdateFilterColumnValue(const TIBF_Program* program)
{
    const QString column = program ? program->FilterColumn().value_or(QString()) : QString();
    // A program without a filter column filters nothing (an earlier
    // program's value must not linger).
    m_programFilterColumnValue.clear();
    if (column.isEmpty())
        return;
    const IApplicationContext* context = AppContext();
    const TIBF_File* file = context ? context->CurrentFile() : nullptr;
    if (!file)
        return;
    if (column.compare(QLatin1String("BuildingInfo.BuildingType"), Qt::CaseInsensitive) == 0) {
        if (const TIBF_BuildingInfo* info = file->BuildingInfo())
            m_programFilterColumnValue = info->BuildingType();
    } else if (column.compare(QLatin1String("ClientInfo.Zip"), Qt::CaseInsensitive) == 0) {
        if (const TIBF_ClientInfo* info = file->ClientInfo())
            m_programFilterColumnValue = info->Zip();
    }
}

void TAreaItemLookup::RebuildProgramStage(const TIBF_Program* program, bool useExisting, bool useRecommendation,
                                          const QString& lowerClass, const QStringList* excluded,
                                          const TFundingSourceHelper* fundingSourceHelper,
                                          const QString& selectedFundingSources)
{
    m_programFilteredItems.clear();
    m_steps.Clear();
    m_currentProgram = program;
    m_currentClassIdentifier = lowerClass;
    m_currentUseExistingItems = useExisting;
    m_currentUseRecommendationItems = useRecommendation;
    m_currentExcludedHashes = excluded ? *excluded : QStringList();
    m_programStageValid = true;

    const bool fundingActive = fundingSourceHelper && !selectedFundingSources.isEmpty();
    TCaptionSet fundedCaptions;
    if (fundingActive)
        fundedCaptions.Fill(fundingSourceHelper->GetListOfContainedItems(
            fundingSourceHelper->GetIndexesFromIDs(selectedFundingSources)));
    TCaptionSet excludedCaptions;
    excludedCaptions.Fill(m_currentExcludedHashes);
    UpdateFilterColumnValue(program);
    const QString filterValue = qern::FullLower(m_programFilterColumnValue);

    // The class tests once per distinct class, not once per item.
    const IApplicationContext* context = AppContext();
    const TAreaItemPermissions* permissions = context ? context->Permissions() : nullptr;
    const QStringList& classes = m_index->LowerClassNames();
    std::vector<char> classAllowed(size_t(classes.size()), 0);
    for (qsizetype c = 0; c < classes.size(); ++c)
        classAllowed[size_t(c)] = (!permissions || permissions->IsAllowedAreaItemClass(classes[c]))
            && (lowerClass.isEmpty() || lowerClass == classes[c]);

    const int count = m_index->Count();
    for (int i = 0; i < count; ++i) {
        if (!classAllowed[size_t(m_index->ClassIndex(i))])
            continue;
        if (!(m_index->Item(i).isRecommendedItem ? useRecommendation : useExisting))
            continue;
        if (!excludedCaptions.IsEmpty() && excludedCaptions.Contains(*m_index, i))
            continue;
        if (fundingActive && !fundedCaptions.Contains(*m_index, i))
            continue;
        if (!filterValue.isEmpty() && !m_index->LowerFilterProperty(i).isEmpty()
            && m_index->LowerFilterProperty(i) != filterValue)
            continue;
        m_programFilteredItems.push_back(i);
    }
}

void TAreaItemLookup::Filter(const QString& searchText, const TIBF_Program* selectedProgram, bool useExistingItems,
                             bool useRecommendationItems, const QString& classIdentifier,
                             const QStringList* excludedHashes, const TFundingSourceHelper* fundingSourceHelper,
                             const QString& selectedFundingSources)
{
    RequireAvailable();
    struct ClearRebuild {
        bool& flag;
        ~ClearRebuild() { flag = false; }
    } clearRebuild{m_rebuildFilter};

    WatchDatabase();
    if (m_databaseCleared->exchange(false)) {
        m_currentProgram = nullptr;
        m_programStageValid = false;
    }
    const QString lowerClass = qern::FullLower(classIdentifier);
    if (ProgramStageDiffers(selectedProgram, useExistingItems, useRecommendationItems, lowerClass, excludedHashes))
        RebuildProgramStage(selectedProgram, useExistingItems, useRecommendationItems, lowerClass, excludedHashes,
                            fundingSourceHelper, selectedFundingSources);

    // The search text is lowered as the index's filter texts were.
    m_steps.Apply(qern::FullLower(searchText), m_programFilteredItems,
                  [this](const std::vector<int>& source, const QStringList& words, std::vector<int>& out) {
                      m_index->FilterByWords(source, words, out);
                  });
}
