#pragma once

// The one application object: owns the shell's long-lived services (start-up
// object, presentation controller, per-program caches), holds the context the
// screens hand to one another, answers who the user is and counts a file's
// areas and items. It is the application context of the model and the
// services: constructing it installs it, destroying it uninstalls it.

#include "model/ApplicationContext.h"
#include "services/AreaItemLookup.h"
#include "services/AreaItemPermissions.h"
#include "shell/app/ProgramCaches.h"
#include "shell/app/StartupObject.h"
#include "shell/screenkit/CurrentSelection.h"
#include "shell/screenkit/MessageBoxPromptService.h"
#include "shell/screenkit/PresentationController.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;
class TLocalDatabase;
class TIBF_Program;
class TIBF_Area;
class TIBF_AreaItem;
class TIBF_OperatingSchedule;
class TIBF_Utility;
class TIBF_ControlAreaItem;
class TIBF_TieredCost;
class TMeasuresEngine;
class TAreaItemNoteHelper;
class TUniqueFileItems;
class TRESTServiceModel;
class IViewHost;
class ISecretStore;
class TOwedSyncEnd;

enum class TNoteTarget { FileTarget, AreaTarget, AreaItemTarget, AllInFileTarget };
enum class TListViewStartupMode { default_, area };

// How the inventory screen opens.
struct TListViewStartup {
    TListViewStartupMode mode = TListViewStartupMode::default_;
    QString areaName;
};

class TQXApplication : public IApplicationContext, public ICurrentSelection {
public:
    // secrets: the password store (the system's secret service when null).
    explicit TQXApplication(std::unique_ptr<IStepTimer> navigationTimer = nullptr,
                            std::unique_ptr<ISecretStore> secrets = nullptr);
    ~TQXApplication() override;
    TQXApplication(const TQXApplication&) = delete;
    TQXApplication& operator=(const TQXApplication&) = delete;

    // ---- the application context
    TIBF_File* CurrentFile() const override { return FcurrentFile; }
    std::optional<TEnumFileType> CurrentFileType() const override;
    bool isSynchronizing() const override { return m_isSynchronizing.load(); }
    bool isDeserializing() const override { return m_deserializing.load() > 0; }
    void BeginDeserializing() override { ++m_deserializing; }
    void EndDeserializing() override { --m_deserializing; }
    TQXSettings* Settings() const override { return FStartupObject->Settings(); }
    void MarkCurrentFileAsChanged() override;
    // A store of a row of the current file (the file, its areas, items,
    // control links, utilities, ...) by an act of the user marks the file
    // changed in the store's own transaction, whichever setter or list
    // operation changed the row; a change put back before the store marks
    // nothing. Synchronizing, deserializing and the program's own
    // bookkeeping (a rehash) mark nothing.
    void RowsStored(const std::vector<TObject*>& written) override;
    QString GetUserID() const override;
    QString GetUserFullname() const override;
    int GetLastFileStageID() const override { return FLastStageID; }
    void UpdateHash(TBOBaseObject* object, bool forceChanged, bool updateFileState) override;
    const TProgramsLookupTables& programsLookupTables() const override { return m_caches.LookupTables(); }
    TFundingSources* programFundingSources(const QUuid& programId) const override;
    double DefaultInstallationCostMargin() const override { return m_defaultInstallationCostMargin; }
    double DefaultItemCostMargin() const override { return m_defaultItemCostMargin; }
    double DefaultLifetimeYears() const override { return m_defaultLifetimeYears; }
    std::shared_ptr<TMeasures> programMeasures(const QUuid& programId) const override;
    void ShowMessage(const QString& text) override;
    TAreaItemPermissions* Permissions() const override { return permissions.get(); }

    // ---- start-up
    // Creates the one local database and installs it, then the photos folder
    // (a folder failure is logged, a database failure propagates).
    void InitializeMainView(IViewHost* controllerMain);
    // The database this object created, or null before InitializeMainView.
    TLocalDatabase* Database() const { return m_database.get(); }
    void LoadProgramCaches();

    // ---- context; the selection part is what the screens get
    void SetCurrentFile(TIBF_File* value) override;
    TIBF_Area* CurrentArea() const override { return currentArea; }
    void SetCurrentArea(TIBF_Area* value) override { currentArea = value; }
    TIBF_AreaItem* CurrentAreaItem() const override { return currentAreaItem; }
    void SetCurrentAreaItem(TIBF_AreaItem* value) override { currentAreaItem = value; }
    int CurrentProposalIndex() const override { return currentProposalIndex; }
    void SetCurrentProposalIndex(int value) override { currentProposalIndex = value; }
    QString CurrentProposalID() const override { return currentProposalID; }
    void SetCurrentProposalID(const QString& value) override { currentProposalID = value; }
    TIBF_Program* CurrentProgram() const { return FCurrentProgram; }
    void SetCurrentProgram(TIBF_Program* value);
    void setSynchronizing(bool value) { m_isSynchronizing = value; }
    bool IsCurrentFileReadOnly() const;
    qint64 GetAreaCount(TIBF_File* theFile) const;
    qint64 GetAreaItemCount(TIBF_File* theFile) const;
    // The open database when theFile's counts are read from its stored rows.
    TLocalDatabase* StoredCountsDatabase(TIBF_File* theFile) const;
    // Runs OnSignableDocumentReceived on the UI thread and waits for it; may
    // be called from any thread.
    void SendSignableDocumentReceived();
    std::function<void(TQXApplication* sender)> OnSignableDocumentReceived;
    void ResetUsageCounter() { }

    TStartupObject* StartupObject() const { return FStartupObject.get(); }
    // The catalog search list, kept for the whole run.
    TAreaItemLookup* areaItemlookup() const { return m_areaItemlookup.get(); }
    TPresentationController* presentationController() const { return m_presentationController.get(); }
    TProgramCaches& programCaches() { return m_caches; }
    std::shared_ptr<ProgramReports> programReports(const QUuid& programId) const { return m_caches.Reports(programId); }
    const QHash<QUuid, std::shared_ptr<TFundingSources>>& programsFundingSources() const
    {
        return m_caches.programsFundingSources();
    }
    // The prompt service every message of the model goes through: the screens'
    // (message boxes on the main window) once they exist; nullptr goes back to
    // message boxes without a window. Not owned.
    void SetPromptService(IPromptService* prompts) { m_prompts = prompts; }
    IPromptService& Prompts() { return m_prompts ? *m_prompts : m_defaultPrompts; }
    // How often the program permissions were rebuilt for a new program.
    int PermissionsRebuildCount() const { return m_permissionsRebuilds; }

    // ---- context fields, written by the screen that navigates and read by the
    // screen navigated to. Entity pointers are dropped when the database's
    // objects are replaced.
    TIBF_Area* currentArea = nullptr;
    bool currentAreaSingleArea = false;
    TIBF_AreaItem* currentAreaItem = nullptr;
    bool currentAreaItemEditMultipleItem = false;
    TIBF_OperatingSchedule* currentOperatingSchedule = nullptr;
    TIBF_Utility* currentUtility = nullptr;
    TNoteTarget currentNoteTarget = TNoteTarget::FileTarget;
    QImage currentPhoto;
    TIBF_ControlAreaItem* currentControlAreaItem = nullptr;
    QString currentOtherDeviceName;
    QObject* currentBoilerCombustionEffTestResults = nullptr;
    TIBF_TieredCost* currentTieredCost = nullptr;
    TListViewStartup currentListViewStartup;
    bool jsonModeForAddItem = false;
    QString jsonTAG;
    QString jsonItem;
    QString jsonItemHashID;
    QString jsonItemClass;
    bool jsonItemOperationAdd = false;
    bool jsonItemOperationRevert = false;
    int currentProposalIndex = -1;
    QString currentProposalID;
    QString currentProposalItemID;
    bool currentProposalDescriptionDialogModeNew = false;
    QString currentProposalAreaItemClassName;
    QString currentMeasureJSON;
    bool currentMeasureJSONIsTemplate = false;
    QString currentMeasureID;
    QString currentProposalAdditionalItemID;
    bool currentIsIncentiveForProposal = false;
    bool jsonModeForAddLocalControl = false;
    bool jsonModeForAddNetworkControl = false;
    bool currentInventoryIsTabular = true;
    TRESTServiceModel* currentRESTData = nullptr;
    QString currentSignableDocument;
    QPointF popoverTargetPosition;
    QWidget* popover = nullptr;
    double IdleTickTime = 0;

    // ---- start-up
    // Every controller's PrepareView, the start-up object's first screen, the
    // catalog loader, the program caches and the built-in custom measures.
    void Startup();
    void StartupForAccountChange();
    // After a synchronization replaced the catalog and the programs.
    void UpdateAreaItemLookup();
    // The value-list and catalog class mappings from the database.
    void InitializeClassMappings();
    void InitCustomMeasureTemplates();

    // ---- file bookkeeping
    // Saves the settings row and the anchor (the files below it cascade).
    void SaveAnchor() override;
    void RefreshAnchor();
    // Restamps every stored file, area and item and saves. A file with a
    // document that does not read keeps its stamps as stored: every document
    // of every file is read first, the megabyte texts included.
    void RehashFiles() override;
    // The start's rehash: as RehashFiles, but of the megabyte texts (measures,
    // proposals, notes) only those a stamp reads are read, so the start costs
    // what it cost before documents were checked.
    void RehashFilesAtStart();
    void ReloadSettings() override { FStartupObject->ReloadSettings(); }
    void CheckAnchorObject() override { FStartupObject->CheckAnchorObject(); }
    TIBF_UserExtension* AnchorObject() const override { return FStartupObject->Anchor(); }
    void RemoveFile(TIBF_File* theFile);
    void RemoveArea(TIBF_File* theFile, TIBF_Area* theArea);
    void RemoveAreaItem(TIBF_File* theFile, TIBF_AreaItem* theAreaItem);
    struct TChangedProperties {
        QString name;
        QString propertyName;
        QString oldValue;
        QString newValue;
    };
    // The item's columns that differ from their state as last loaded or saved.
    std::vector<TChangedProperties> GetAreaItemChanges(TIBF_AreaItem* item) const;
    // Records those changes in the current stage of the item's history.
    void UpdateAreaItemHistoryPropertyChanges(TIBF_AreaItem* areaItemObject);
    // How long a database write waits for the catalog loader to stand aside.
    int loaderWaitTimeoutMs = 30000;
    // Stamp the current stage of a file or an area (time, user) in its
    // configuration and history documents.
    void UpdateFileStageHistory(TIBF_File* file);
    void UpdateAreaStageHistory(TIBF_Area* area);
    // The device's database found damaged after its open: kept aside and a
    // new one opened (TLocalDatabase::KeepDamagedFileAside), nothing of the
    // old one held any more. False when that was done already in this run.
    bool KeepDamagedDatabaseAside(const QString& reason);
    // The end of a synchronization the data file has not taken yet; tried
    // again after every screen's leave (the end of its large work) and at
    // the window's close.
    TOwedSyncEnd& OwedSyncEnd() { return *m_owedSyncEnd; }

private:
    // Runs work while the catalog loader stands aside (see the .cpp).
    template <typename F>
    void WithLoaderPaused(F&& work);
    bool PauseLoader();
    void ResumeLoader();
    // Runs work in one transaction with foreign keys off, as one unit of work:
    // a failure rolls back and puts back every object the work wrote.
    template <typename F>
    void InRemovalTransaction(F&& work);
    void DeleteControlLinks(TIBF_File* theFile, const std::function<bool(const QUuid&)>& namesRemoved);

    void OnObjectManagerReplaced();
    void RebuildPermissions(TIBF_Program* program);

    std::unique_ptr<ISecretStore> m_secrets;
    std::unique_ptr<TStartupObject> FStartupObject;
    std::unique_ptr<TOwedSyncEnd> m_owedSyncEnd;
    int m_owedSyncEndListener = 0;
    TIBF_Program* FCurrentProgram = nullptr;
    TIBF_File* FcurrentFile = nullptr;
    int FLastStageID = 0;
    std::unique_ptr<TPresentationController> m_presentationController;
    std::unique_ptr<TAreaItemLookup> m_areaItemlookup;
    std::unique_ptr<TAreaItemPermissions> permissions;
    TProgramCaches m_caches;
    double m_defaultInstallationCostMargin = 10.0;
    double m_defaultItemCostMargin = 10.0;
    double m_defaultLifetimeYears = 5.0;
    std::atomic<bool> m_isSynchronizing{false};
    std::atomic<int> m_deserializing{0};
    std::unique_ptr<TLocalDatabase> m_database;
    int m_replacedCallbackId = 0;
    int m_permissionsRebuilds = 0;
    struct TStampBatch;
    std::shared_ptr<TStampBatch> m_stampBatch;
    // The program's own bookkeeping under way on this thread (a rehash): what
    // it stores marks no file.
    static thread_local int s_bookkeeping;
    // Now, or the moment of the rehash while one stamps.
    TDateTime StampTime() const;
    // Whether the stage documents a stamp of object writes (its file's, its
    // area's) read; one that does not is logged.
    bool StageDocumentsRead(TBOBaseObject* object) const;
    void RemoveDuplicateUtilities(TIBF_File* file);
    // Reads the file, its areas and items again as stored.
    void RestoreStoredFile(TIBF_File* file);
    void RehashFile(TIBF_File* file, const TUniqueFileItems& groups, const TDateTime& moment, TMeasuresEngine& engine,
                    TAreaItemNoteHelper& notes);
    void RehashFiles(bool withDeferredTexts);
    TMessageBoxPromptService m_defaultPrompts;
    IPromptService* m_prompts = nullptr;
    IApplicationContext* m_previousContext = nullptr;
};

// The one application object, or null outside its lifetime.
TQXApplication* QXApplication();
