/*
 * Lets tests drive the Home controller and read back what it did. HomeFixture wires a real
 * TControllerHome to two fakes: the view keeps what it was last shown, and the application fake
 * records calls, returns values that a test sets and carries out file removals on the fixture's
 * database. A test adds files, which go under the anchor, then calls Enter to present Home and
 * reads the rows. The fixture and the application fake work on the same anchor, so it must exist
 * before a file is added or removed.
 */
#pragma once

// Home without a display: a screen test context with a saved settings row and
// anchor, a fake of the application's file operations, a recording view, and
// the screens Home leads to registered as stubs.

#include "ScreenTestContext.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "screens/files/home/ControllerHome.h"
#include "services/FileStates.h"
#include "shell/app/QXApplication.h"

#include <QHash>
#include <QLocale>
#include <memory>
#include <optional>

// A Show call overwrites the value before it, so a test sees the latest state and not the history.
// The two setup calls are counted instead, which makes a repeated setup visible.
class TFakeHomeView : public IHomeView {
public:
    void InitializeToolHeader() override { ++toolHeaderInitialized; }
    void SetUpList() override { ++listSetUps; }
    void ShowFiles(const std::vector<THomeFileRow>& value) override { rows = value; }
    void ShowFileCount(const THomeFileCount& value) override { count = value; }
    void ShowBadge(const THomeBadge& value) override { badge = value; }
    void ShowLastSync(const QString& date, const QString& time, const QString& notStored) override
    {
        lastSyncDate = date;
        lastSyncTime = time;
        lastSyncNotStored = notStored;
    }
    void ShowSyncNotice(const QString& text) override { syncNotice = text; }
    void SetListEnabled(bool enabled) override { listEnabled = enabled; }
    void SetFilterText(const QString& text) override { filterText = text; }

    int toolHeaderInitialized = 0;
    int listSetUps = 0;
    std::vector<THomeFileRow> rows;
    THomeFileCount count;
    THomeBadge badge;
    QString lastSyncDate;
    QString lastSyncTime;
    QString lastSyncNotStored;
    // Starts false, so a test that finds it true knows the list was enabled through
    // SetListEnabled.
    bool listEnabled = false;
    QString filterText;
    QString syncNotice;
};

// Most answers come from public fields that a test sets beforehand. Anchor loading, file removal
// and the read-only check go through the screen test context, so their results agree with what the
// fixture stored.
class TFakeFileScreenApplication : public IFileScreenApplication {
public:
    explicit TFakeFileScreenApplication(TScreenTestContext& context) : m_context(context) { }

    void SetSynchronizing(bool value) override { synchronizing = value; }
    // The call is counted whatever the answer is; the result is whatever loaderLoading was set to
    // and does not change with pausing or resuming.
    bool PauseCatalogLoader() override
    {
        ++pauses;
        return loaderLoading;
    }
    void ResumeCatalogLoader() override { ++resumes; }
    void StopCatalogLoader() override { ++stops; }
    // Replaces the context's anchor pointer with the first anchor the database finds, so later
    // calls on the fixture use that object too.
    TIBF_UserExtension* LoadAnchor() override
    {
        m_context.application.anchor = m_context.database.ObjectManager()->FindFirst<TIBF_UserExtension>();
        return m_context.application.anchor;
    }
    // Really deletes the file, so the anchor's list no longer holds it afterwards. With
    // failRemoval set it throws before anything is touched, leaving the list, the database and the
    // removed IDs as they were.
    void RemoveFile(TIBF_File* file) override
    {
        if (failRemoval)
            throw qern::Exception(QStringLiteral("database is locked"));
        // The ID is copied, not the pointer, so a test can still compare it once the file is gone.
        removed.push_back(file->ID());
        auto* manager = m_context.database.ObjectManager();
        // The state is taken while the file is still a valid object. A null result means there is
        // no state record to delete below.
        TQXFileState* state = RemoveFileState(file);
        // The file leaves the list before the manager removes it, so the anchor saved at the end
        // does not refer to a removed file.
        m_context.application.anchor->TransferFiles().Remove(file);
        manager->Remove(file);
        if (state)
            manager->Remove(state);
        m_context.application.SaveAnchor();
    }
    // A file without an entry counts as 0, because QHash::value returns a default for a missing
    // key. The item count below works the same way.
    qint64 GetAreaCount(TIBF_File* file) const override { return areas.value(file->ID()); }
    qint64 GetAreaItemCount(TIBF_File* file) const override { return items.value(file->ID()); }
    void OpenAddressInMaps(const TIBF_ClientInfo& client) override { mapsOpened << client.City(); }
    QString ServicePassword() const override { return kDefaultServicePassword; }
    QString HomeCountsFileName() const override { return countsFileName; }
    TNoteTarget CurrentNoteTarget() const override { return noteTarget; }
    void RefreshAnchor() override { ++anchorRefreshes; }
    void InitializeClassMappings() override { ++classMappingInitializations; }
    void SetListViewStartup(const TListViewStartup& startup) override { listViewStartups.push_back(startup); }
    QString CurrentMeasureJSON() const override { return measureJSON; }
    bool CurrentMeasureJSONIsTemplate() const override { return measureJSONIsTemplate; }
    void CenterPopOver(const TPopOverInfo& info) override { centredPopOvers.push_back(info.size); }
    TIBF_OperatingSchedule* CurrentOperatingSchedule() const override { return operatingSchedule; }
    void SetCurrentOperatingSchedule(TIBF_OperatingSchedule* schedule) override { operatingSchedule = schedule; }
    TIBF_Utility* CurrentUtility() const override { return utility; }
    TIBF_TieredCost* CurrentTieredCost() const override { return tieredCost; }
    void SetCurrentPhoto(const QImage& photo) override
    {
        currentPhoto = photo;
        ++currentPhotoSets;
    }
    QStringList ProgramFundingSources(const QUuid& programId) const override
    {
        return fundingSourceNames.value(programId);
    }
    // False when no file is open; otherwise it follows the file's stored state, so marking a file
    // as done is enough to make it read-only here.
    bool IsCurrentFileReadOnly() const override
    {
        TIBF_File* file = m_context.application.CurrentFile();
        return file && IsFileDone(file);
    }
    void SetCurrentNoteTarget(TNoteTarget target) override { noteTarget = target; }

    // Starts true, so a test can tell that SetSynchronizing(false) was called.
    bool synchronizing = true;
    QImage currentPhoto;
    int currentPhotoSets = 0;
    bool loaderLoading = false;
    int pauses = 0;
    int resumes = 0;
    int stops = 0;
    bool failRemoval = false;
    std::vector<QUuid> removed;
    QHash<QUuid, qint64> areas;
    QHash<QUuid, qint64> items;
    QStringList mapsOpened;
    TNoteTarget noteTarget = TNoteTarget::FileTarget;
    int anchorRefreshes = 0;
    int classMappingInitializations = 0;
    std::vector<TListViewStartup> listViewStartups;
    QString measureJSON;
    bool measureJSONIsTemplate = false;
    std::vector<QSize> centredPopOvers;
    TIBF_OperatingSchedule* operatingSchedule = nullptr;
    TIBF_Utility* utility = nullptr;
    TIBF_TieredCost* tieredCost = nullptr;
    QHash<QUuid, QStringList> fundingSourceNames;
    QString countsFileName; // none: Home keeps its counts for the run only

private:
    TScreenTestContext& m_context;
};

// Stands in for the screens Home leads to.
class TStubScreen : public TViewControllerBaseImpl { };

// What a test file carries.
struct THomeTestFile {
    // Tests fill these fields by position in braces, so their order is part of the contract: a
    // field inserted in the middle would shift the values of existing calls.
    QString company;
    QString street = QStringLiteral("1 Main St");
    QString city = QStringLiteral("Springfield");
    QString zip = QStringLiteral("12345");
    double lastModified = 45000;
    TEnumFileState state = TEnumFileState::InProgress;
    // When false, no client record is attached and the company and address fields above are
    // ignored.
    bool withClient = true;
};

class HomeFixture {
public:
    HomeFixture() : m_locale(QLocale()), files(context)
    {
        // The C locale keeps expected number and date texts independent of the machine. The
        // previous default was copied into m_locale beforehand and the destructor puts it back.
        QLocale::setDefault(QLocale::c());
        auto* manager = context.database.ObjectManager();
        context.application.settings = manager->Save(std::make_unique<TQXSettings>());
        manager->Flush();
        // AddFile dereferences the anchor without a check, so this has to come before any file is
        // added.
        context.application.CheckAnchorObject();
        home = std::make_unique<TControllerHome>(view, context.Context(), files);
        context.presentation.RegisterViewController(TViewEnum::Home, home.get());
        // These five views share one stub, so the controller object alone does not tell which of
        // them was presented.
        for (TViewEnum other : {TViewEnum::CaseData, TViewEnum::ClientInfo, TViewEnum::Account, TViewEnum::Synchronize,
                                TViewEnum::NewFileWithProgram})
            context.presentation.RegisterViewController(other, &stub);
    }
    ~HomeFixture() { QLocale::setDefault(m_locale); }

    // Stores the file under the anchor and saves. It does not refresh Home, so files meant for the
    // first display are added before Enter.
    TIBF_File* AddFile(const THomeTestFile& wanted)
    {
        auto* file = new TIBF_File;
        file->SetFileState(wanted.state);
        file->SetLastModifiedDate(TDateTime{wanted.lastModified});
        if (wanted.withClient) {
            auto* client = new TIBF_ClientInfo;
            client->SetCompany(wanted.company);
            client->SetStreetAddress1(wanted.street);
            client->SetCity(wanted.city);
            client->SetZip(wanted.zip);
            // Client and file are linked in both directions, so either can be reached from the
            // other.
            client->SetFile(file);
            file->SetClientInfo(client);
        }
        context.application.anchor->TransferFiles().Add(file);
        context.application.SaveAnchor();
        return file;
    }
    // Files "File 1" ... "File n" at "n Oak St", zip "1000n", the later the
    // number the newer; the first two in Riverside, the others in Hilltop.
    void AddFiles(int count)
    {
        // For i = 3 this gives "File 3", "3 Oak St", Hilltop, "10003" and date 45003. State and
        // client keep their defaults, so the files are in progress and have a client. From i = 10
        // the zip has six digits.
        for (int i = 1; i <= count; ++i)
            AddFile({QStringLiteral("File %1").arg(i), QStringLiteral("%1 Oak St").arg(i),
                     i <= 2 ? QStringLiteral("Riverside") : QStringLiteral("Hilltop"), QStringLiteral("1000%1").arg(i),
                     45000.0 + i});
    }
    void SetNewAndLocal(TIBF_File* file)
    {
        GetOrCreateFileState(file)->SetIsNewAndLocal(true);
        context.application.SaveAnchor();
    }
    void Enter() { context.presentation.PresentView(TViewEnum::Home); }
    // Reads the rows in the order of the last ShowFiles call, and is empty before the first one.
    QStringList Companies() const
    {
        QStringList names;
        for (const THomeFileRow& row : view.rows)
            names << row.text;
        return names;
    }
    // Gives -1 when the company is not shown, and the first match when two rows share a name.
    int RowOf(const QString& company) const { return int(Companies().indexOf(company)); }

private:
    QLocale m_locale;

public:
    // The order of these members matters: files binds a reference to context, and home, declared
    // last, is destroyed first, while the view and fakes it uses still exist.
    TScreenTestContext context;
    TFakeHomeView view;
    TFakeFileScreenApplication files;
    TStubScreen stub;
    std::unique_ptr<TControllerHome> home;
};
