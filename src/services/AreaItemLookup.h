#pragma once

// The catalog search: the search index loaded once on a worker thread, then
// filtered in two stages on the UI thread. The program stage keeps the items
// the program, the item class and kind, the exclusions and the funding
// sources allow, and is rebuilt only when one of those inputs changes; the
// text stage keeps one step per typed prefix (see TTextFilterSteps), so each
// keystroke scans the current step only. Stages hold positions in the index.

#include "services/SearchIndex.h"
#include "services/TextFilterSteps.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class TIBF_Program;
class TLocalDatabase;
class TWorkerThread;
class TFundingSourceHelper;

// Items of a filter result, in index order; valid until the next Filter,
// Reset or load.
class TSearchItemList {
public:
    TSearchItemList(const TSearchIndex& index, const std::vector<int>& positions)
        : m_index(&index), m_positions(&positions)
    { }
    int count() const { return int(m_positions->size()); }
    const TBOSearchItem& operator[](int i) const { return m_index->Item((*m_positions)[i]); }

private:
    const TSearchIndex* m_index;
    const std::vector<int>* m_positions;
};

class TAreaItemLookup {
public:
    TAreaItemLookup();
    ~TAreaItemLookup();
    TAreaItemLookup(const TAreaItemLookup&) = delete;
    TAreaItemLookup& operator=(const TAreaItemLookup&) = delete;

    // Starts loading "searchIndex.csv" of the CSV folder (after the running
    // load, when there is one). Always true.
    bool Initialize();
    // Forgets the index and both stages (after the running load ends, when there is one).
    void Reset();
    // The next Filter rebuilds the program stage.
    void ClearFilter();

    // Raises "AreaItem lookup list is not yet available. PLease try again
    // later." while the index is not loaded. excludedHashes holds captions of
    // items not to offer (compared ignoring case); selectedFundingSources is
    // comma text of source names (used only when the helper is given).
    void Filter(const QString& searchText, const TIBF_Program* selectedProgram, bool useExistingItems,
                bool useRecommendationItems, const QString& classIdentifier, const QStringList* excludedHashes,
                const TFundingSourceHelper* fundingSourceHelper, const QString& selectedFundingSources);

    // The current text step's items, or the program stage's. Raise while not loaded.
    TSearchItemList FilteredList() const;
    int FilterCount() const;

    bool IsListAvailable() const { return m_isListAvailable; }
    // Index items when loaded, else the progress total.
    int TotalCount() const;
    int TotalTagAndProgramFilteredCount() const;
    // A loader is reading (a loader whose reading ended counts as stopped,
    // also before its completion ran on the UI thread).
    bool IsInitializing() const;
    bool IsThreadRunning() const { return IsInitializing(); }
    void GetThreadProgressInfo(bool& isInFindStage, int& currentItem, int& totalItems) const;

    // Cooperative requests to the loader, honoured between lines.
    void Pause();
    void Resume();
    bool IsPaused() const;
    // Stops a running load and returns when the loader has stopped; the list
    // stays unavailable.
    void TerminateThread();

    // The lower-cased text of the last text filter.
    const QString& currentFilter() const { return m_steps.CurrentFilter(); }
    const TSearchIndex& Index() const { return *m_index; }
    const TTextFilterSteps& TextStage() const { return m_steps; }

private:
    struct LoadJob;

    static void RunLoader(LoadJob& job);
    void StartLoader();
    void OnLoaderEnd(LoadJob* ended);
    void ResetLists();
    void RequireAvailable() const;
    bool ProgramStageDiffers(const TIBF_Program* program, bool useExisting, bool useRecommendation,
                             const QString& lowerClass, const QStringList* excluded) const;
    void RebuildProgramStage(const TIBF_Program* program, bool useExisting, bool useRecommendation,
                             const QString& lowerClass, const QStringList* excluded,
                             const TFundingSourceHelper* fundingSourceHelper, const QString& selectedFundingSources);
    void UpdateFilterColumnValue(const TIBF_Program* program);
    void WatchDatabase();

    std::unique_ptr<TSearchIndex> m_index;
    std::vector<int> m_programFilteredItems;
    TTextFilterSteps m_steps;
    bool m_isListAvailable = false;

    // The running load: the worker reads into the job this object owns; the
    // thread object is valid while m_threadReference is set (until the
    // completion has run).
    TWorkerThread* m_threadReference = nullptr;
    std::unique_ptr<LoadJob> m_job;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    bool m_wantReset = false;
    bool m_wantInitialize = false;

    bool m_isInFindStage = true;
    int m_currentItem = 0;
    int m_totalItems = 1;

    // Inputs of the current program stage.
    const TIBF_Program* m_currentProgram = nullptr;
    bool m_programStageValid = false;
    QString m_currentClassIdentifier;
    bool m_currentUseExistingItems = false;
    bool m_currentUseRecommendationItems = false;
    QStringList m_currentExcludedHashes;
    bool m_rebuildFilter = false;
    QString m_programFilterColumnValue;

    // Set by the database after each clearing (on any thread): the program
    // object of the stage is gone, and a new one may reuse its address.
    std::shared_ptr<std::atomic<bool>> m_databaseCleared = std::make_shared<std::atomic<bool>>(false);
    TLocalDatabase* m_watchedDatabase = nullptr;
};
