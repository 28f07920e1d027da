/*
 * Connects the file screens to the running application. An adapter over the application object
 * answers what the screens ask through IFileScreenApplication, mostly by plain forwarding, but
 * also by pausing the catalog loader, centring pop-overs and reading the service password. The
 * registration function builds the frames, gives an adapter to those that need one, and hands
 * frame and controller to the screen host under a TViewEnum value. The adapters work on one shared
 * application object, so a schedule set through one of them can be read through another.
 */
#include "screens/files/FileScreens.h"
#include "screens/files/documents/Attachments.h"
#include "screens/files/fileinfo/BuildingInfo.h"
#include "screens/files/fileinfo/ClientInfo.h"
#include "screens/files/overview/CaseComplete.h"
#include "screens/files/overview/CaseData.h"

#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/files/FileScreenApplication.h"
#include "screens/files/account/Account.h"
#include "screens/files/account/Welcome.h"
#include "screens/files/drawings/Drawings.h"
#include "screens/files/fileinfo/NewFileWithProgram.h"
#include "screens/files/home/Home.h"
#include "screens/files/notes/MeasuresAndNotes.h"
#include "screens/files/notes/NotePhoto.h"
#include "screens/files/photos/PhotoDevice.h"
#include "screens/files/photos/SubControllerFilePhotos.h"
#include "screens/files/popovers/PopMeasureInfo.h"
#include "screens/files/popovers/PopOverrideControlEnergyReduction.h"
#include "screens/files/schedules/OperatingScheduleScreens.h"
#include "screens/inventory/QXInventoryScreenApplication.h"
#include "screens/inventory/photos/QtCameraSource.h"
#include "shell/app/MapsAddress.h"
#include "shell/app/OwedSyncEnd.h"
#include "shell/app/QXApplication.h"
#include "shell/window/PopOverPlacement.h"

#include <QDir>
#include <QObject>
#include <QSettings>
#include <QThread>

namespace {

// The file screens' side of the application object. Each frame keeps its own
// as a child object, so it lives as long as the frame's controller.
class TQXFileScreenApplication : public QObject, public IFileScreenApplication {
public:
    explicit TQXFileScreenApplication(TQXApplication& application) : m_app(application) { }

    void SetSynchronizing(bool value) override { m_app.setSynchronizing(value); }

    // Blocks the calling thread until the loader has come to rest. The answer tells the caller
    // whether it owes a ResumeCatalogLoader: false means there is no loader or its list is already
    // available, so nothing was paused.
    bool PauseCatalogLoader() override
    {
        TAreaItemLookup* lookup = m_app.areaItemlookup();
        if (!lookup || lookup->IsListAvailable())
            return false;
        // Pause is only a request, so the loop polls every 10 ms for its effect. It also ends when
        // the thread stops or the list becomes available, because a loader that finishes meanwhile
        // may never report itself paused.
        lookup->Pause();
        // The loader acknowledges at its next step.
        while (lookup->IsThreadRunning() && !lookup->IsPaused() && !lookup->IsListAvailable())
            QThread::msleep(10);
        // Also true when the loader's thread ended during the wait; the later resume then finds no
        // running thread and does not wait.
        return true;
    }

    void ResumeCatalogLoader() override
    {
        TAreaItemLookup* lookup = m_app.areaItemlookup();
        if (!lookup)
            return;
        // Waits until the loader has really left its paused state. Otherwise a new pause right
        // afterwards could take the old state for its acknowledgement and return while the loader
        // is working.
        lookup->Resume();
        while (lookup->IsThreadRunning() && lookup->IsPaused())
            QThread::msleep(10);
    }

    void StopCatalogLoader() override
    {
        TAreaItemLookup* lookup = m_app.areaItemlookup();
        // Unlike a pause this cannot be undone through this class, which has no call to start the
        // loader again. A loader that is not initializing is left alone.
        if (lookup && lookup->IsInitializing())
            lookup->TerminateThread();
    }

    TIBF_UserExtension* LoadAnchor() override
    {
        TStartupObject* startup = m_app.StartupObject();
        // The result replaces the start-up object's anchor even when the query finds nothing, so a
        // null answer also leaves anchorObject null. The start-up object and the database must
        // exist before a screen calls this.
        startup->anchorObject = m_app.Database()->ObjectManager()->FindFirst<TIBF_UserExtension>();
        return startup->anchorObject;
    }
    void RemoveFile(TIBF_File* file) override { m_app.RemoveFile(file); }
    qint64 GetAreaCount(TIBF_File* file) const override { return m_app.GetAreaCount(file); }
    qint64 GetAreaItemCount(TIBF_File* file) const override { return m_app.GetAreaItemCount(file); }
    // The leading "::" selects the free function; without it the name would find this method and
    // call itself endlessly.
    void OpenAddressInMaps(const TIBF_ClientInfo& client) override { ::OpenAddressInMaps(client); }
    void RefreshAnchor() override { m_app.RefreshAnchor(); }
    void InitializeClassMappings() override { m_app.InitializeClassMappings(); }
    void SetListViewStartup(const TListViewStartup& startup) override { m_app.currentListViewStartup = startup; }
    QString CurrentMeasureJSON() const override { return m_app.currentMeasureJSON; }
    bool CurrentMeasureJSONIsTemplate() const override { return m_app.currentMeasureJSONIsTemplate; }
    void CenterPopOver(const TPopOverInfo& info) override
    {
        // The main window is found through the pop-over panel, so without a panel there is nothing
        // to centre on and the call does nothing.
        const QWidget* form = m_app.popover ? m_app.popover->window() : nullptr;
        if (!form)
            return;
        // Half the window minus half the pop-over gives the top left corner: a 1000 x 800 window
        // and a 400 x 300 pop-over give (300, 250). Dividing by 2.0 keeps half pixels, and a
        // pop-over larger than the window gets a negative offset. The position is also kept in the
        // application object.
        m_app.popoverTargetPosition
            = QPointF(form->width() / 2.0 - info.size.width() / 2.0, form->height() / 2.0 - info.size.height() / 2.0);
        PositionPopOver(info, m_app.popoverTargetPosition);
    }

    TIBF_OperatingSchedule* CurrentOperatingSchedule() const override { return m_app.currentOperatingSchedule; }
    void SetCurrentOperatingSchedule(TIBF_OperatingSchedule* schedule) override
    {
        m_app.currentOperatingSchedule = schedule;
    }
    TIBF_Utility* CurrentUtility() const override { return m_app.currentUtility; }
    TIBF_TieredCost* CurrentTieredCost() const override { return m_app.currentTieredCost; }
    void SetCurrentPhoto(const QImage& photo) override { m_app.currentPhoto = photo; }
    QStringList ProgramFundingSources(const QUuid& programId) const override
    {
        QStringList names;
        // A program without an entry in the cache gives an empty list, the same answer as a
        // program whose entry has no sources.
        if (const TFundingSources* sources = m_app.programFundingSources(programId))
            for (const auto& source : sources->fundingSources)
                names << source->name;
        return names;
    }

    std::optional<TDateTime> SyncEndNotStored() const override { return m_app.OwedSyncEnd().End(); }
    QString HomeCountsFileName() const override
    {
        return QDir(GetDataFolder()).filePath(QStringLiteral("HomeCounts.dat"));
    }
    QString ServicePassword() const override
    {
        // The program's own settings file: QERN/QERN.ini in the user's configuration folder.
        const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("QERN"),
                                 QStringLiteral("QERN"));
        // The default applies only while the settings hold no such key. The settings object is
        // made anew for each call, so this class keeps no copy of the password.
        return settings.value(kServicePasswordKey, kDefaultServicePassword).toString();
    }
    TNoteTarget CurrentNoteTarget() const override { return m_app.currentNoteTarget; }
    bool IsCurrentFileReadOnly() const override { return m_app.IsCurrentFileReadOnly(); }
    void SetCurrentNoteTarget(TNoteTarget target) override { m_app.currentNoteTarget = target; }

    // The pointer leads to a member of this adapter: it is never null, must not be deleted by the
    // caller and ends with the adapter.
    IInventoryScreenApplication* InventoryOperations() override { return &m_inventory; }

private:
    TQXApplication& m_app;
    // Must stay declared after m_app, since members are initialized in declaration order and this
    // one is built from that reference.
    TQXInventoryScreenApplication m_inventory{m_app};
};

} // namespace

// Builds the frames once with the shared screen context. The application must outlive them,
// because the adapters keep only a reference to it.
void RegisterFileScreens(const TScreenRegistration& screens, TQXApplication& application)
{
    auto files = new TQXFileScreenApplication(application);
    auto home = std::make_unique<THome>(screens.context, *files);
    // The frame's constructor needs the adapter first, so the adapter gets its parent afterwards.
    // Qt then deletes it in the frame's base class destructor, after the frame's own members are
    // gone. The other frames below that take an adapter follow the same order.
    files->setParent(home.get());
    // The controller reference is taken before the move, because the move empties the local
    // pointer. The frame itself stays at its address, so the reference remains valid after the
    // host has taken it.
    TControllerHome& homeController = home->Controller();
    screens.host.AddScreen(TViewEnum::Home, std::move(home), homeController);

    auto accountFiles = new TQXFileScreenApplication(application);
    auto account = std::make_unique<TAccount>(screens.context, *accountFiles);
    accountFiles->setParent(account.get());
    TControllerAccount& accountController = account->Controller();
    screens.host.AddScreen(TViewEnum::Account, std::move(account), accountController);

    auto notesFiles = new TQXFileScreenApplication(application);
    auto notes = std::make_unique<TMeasuresAndNotes>(screens.context, *notesFiles);
    notesFiles->setParent(notes.get());
    TControllerNotesSummary& notesController = notes->Controller();
    screens.host.AddScreen(TViewEnum::MeasuresAndNotes, std::move(notes), notesController);
    auto welcomeFiles = new TQXFileScreenApplication(application);
    // This frame receives two application interfaces with different ownership: the synchronization
    // one is moved in and belongs to the frame, while the file one is passed by reference and tied
    // to it by the parent below.
    auto welcome = std::make_unique<TWelcome>(screens.context, std::make_unique<TQXSyncScreenApplication>(application),
                                              *welcomeFiles);
    welcomeFiles->setParent(welcome.get());
    TControllerWelcome& welcomeController = welcome->Controller();
    screens.host.AddScreen(TViewEnum::Welcome, std::move(welcome), welcomeController);

    // Takes only the screen context, so there is no adapter to create or to give a parent; the
    // client info, building info, case complete and note photo frames are built the same way.
    auto attachments = std::make_unique<TAttachments>(screens.context);
    TControllerAttachments& attachmentsController = attachments->Controller();
    screens.host.AddScreen(TViewEnum::Attachments, std::move(attachments), attachmentsController);

    auto drawingsFiles = new TQXFileScreenApplication(application);
    auto drawings = std::make_unique<TDrawings>(screens.context, *drawingsFiles);
    drawingsFiles->setParent(drawings.get());
    TControllerDrawings& drawingsController = drawings->Controller();
    screens.host.AddScreen(TViewEnum::Drawings, std::move(drawings), drawingsController);
    auto energyFiles = new TQXFileScreenApplication(application);
    auto energy = std::make_unique<TPopOverrideControlEnergyReduction>(screens.context, *energyFiles);
    energyFiles->setParent(energy.get());
    auto& energyController = energy->Controller();
    screens.host.AddScreen(TViewEnum::PopOverrideControlEnergyReduction, std::move(energy), energyController);

    auto measureFiles = new TQXFileScreenApplication(application);
    auto measureInfo = std::make_unique<TPopMeasureInfo>(screens.context, *measureFiles);
    measureFiles->setParent(measureInfo.get());
    auto& measureInfoController = measureInfo->Controller();
    screens.host.AddScreen(TViewEnum::PopMeasureInfo, std::move(measureInfo), measureInfoController);

    auto clientInfo = std::make_unique<TClientInfo>(screens.context);
    TControllerClientInfo& clientInfoController = clientInfo->Controller();
    screens.host.AddScreen(TViewEnum::ClientInfo, std::move(clientInfo), clientInfoController);

    auto buildingInfo = std::make_unique<TBuildingInfo>(screens.context);
    TControllerBuildinginfo& buildingInfoController = buildingInfo->Controller();
    screens.host.AddScreen(TViewEnum::BuildingInfo, std::move(buildingInfo), buildingInfoController);
    auto scheduleFiles = new TQXFileScreenApplication(application);
    // No parent is set here, unlike for the other adapters: the same object is handed over twice,
    // as the interface the screens use and as a pointer to the adapter itself.
    RegisterOperatingScheduleScreens(screens, *scheduleFiles, scheduleFiles);

    auto photoFiles = new TQXFileScreenApplication(application);
    // The camera source is moved into the frame, so a different source can be supplied here
    // without changing the frame.
    auto photoDevice = std::make_unique<TPhotoDevice>(screens.context, *photoFiles, std::make_unique<QtCameraSource>());
    photoFiles->setParent(photoDevice.get());
    TControllerPhotoDevice& photoDeviceController = photoDevice->Controller();
    screens.host.AddScreen(TViewEnum::PhotoDevice, std::move(photoDevice), photoDeviceController);
    auto newFileFiles = new TQXFileScreenApplication(application);
    auto newFile = std::make_unique<TNewFileWithProgram>(screens.context, *newFileFiles);
    newFileFiles->setParent(newFile.get());
    auto& newFileController = newFile->Controller();
    screens.host.AddScreen(TViewEnum::NewFileWithProgram, std::move(newFile), newFileController);
    // The file overview; "Photo Notes" opens the file photos popup once it
    // is set on the controller's createFilePhotos.
    auto caseDataFiles = new TQXFileScreenApplication(application);
    auto caseData = std::make_unique<TCaseData>(screens.context, *caseDataFiles);
    caseDataFiles->setParent(caseData.get());
    TControllerCaseData& caseDataController = caseData->Controller();
    // The context is captured by value because the function is kept by the controller and called
    // long after this registration has returned; a captured reference to the screens parameter
    // could then be dangling. Each call asks for a new popup with the given title.
    caseDataController.createFilePhotos = [context = screens.context](const QString& title) -> TPopupPtr<TPopupHost> {
        return MakeFilePhotosPopup(context, title);
    };
    screens.host.AddScreen(TViewEnum::CaseData, std::move(caseData), caseDataController);
    auto caseComplete = std::make_unique<TCaseComplete>(screens.context);
    TControllerCaseComplete& caseCompleteController = caseComplete->Controller();
    screens.host.AddScreen(TViewEnum::CaseComplete, std::move(caseComplete), caseCompleteController);
    auto notePhoto = std::make_unique<TNotePhoto>(screens.context);
    TControllerNotePhoto& notePhotoController = notePhoto->Controller();
    screens.host.AddScreen(TViewEnum::NotePhoto, std::move(notePhoto), notePhotoController);
}
