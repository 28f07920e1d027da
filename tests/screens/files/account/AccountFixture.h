/*
 * Runs the account controller against stored settings and a view that records what it is shown and
 * hands back what a test typed. The fixture saves the entities first, then builds the controller
 * and registers it, and only then enters the screen, since entering shows what is stored. The
 * controller works on the fixture's context, file operations and view, so these have to outlive
 * it. When the database replaces its object manager, the application's entity pointers are
 * cleared, so tests ask for them anew instead of keeping them.
 */
#pragma once

// The account screen without a display: a screen test context with a saved
// settings row (synchronization state and user data, every download flag
// set) and an anchor, the fake of the application's file operations, a
// recording view whose popups open on a hidden widget, and Home and Welcome
// registered as stubs. Home is entered first, then Account, as on the device.

#include "components/controls/QuendraButton.h"
#include "model/DataFolders.h"
#include "screens/files/account/ControllerAccount.h"
#include "screens/files/account/SubControllerAccount.h"
#include "screens/files/account/SubViewFrmAccount.h"
#include "screens/files/home/HomeFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

// The two external fields are held twice: in texts as last shown, and in members of their own that
// the getters return. A test sets the latter to play the user's typing, while texts still tells
// what the controller showed.
class TFakeAccountView : public IAccountView {
public:
    // The widget is never shown and so gets no size from a window; popups opened on it need one.
    TFakeAccountView() { popupParent.resize(1000, 700); }

    void InitializeToolHeader(const QString& userName) override { headerUser = userName; }
    void ShowAccount(const TAccountTexts& value) override
    {
        texts = value;
        externalUserID = value.externalUserID;
        externalUserPassword = value.externalUserPassword;
    }
    void ShowSyncLog(const QString& text) override { syncLog = text; }
    QString ExternalUserID() const override { return externalUserID; }
    QString ExternalUserPassword() const override { return externalUserPassword; }
    // The popup is opened on a widget this view owns, so the view must not go before the popup
    // does.
    void PresentServiceMode(TPopupHost& popup) override { popup.Present(&popupParent); }

    QWidget popupParent;
    QString headerUser;
    TAccountTexts texts;
    QString syncLog;
    QString externalUserID; // what the user typed
    QString externalUserPassword;
};

// Replaces a file already there. QFile makes no folders and a failed open is passed over in
// silence, so the folder has to exist beforehand.
inline void WriteTestFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

class AccountFixture {
public:
    // enter: Home, then Account are presented at once.
    explicit AccountFixture(bool enter = true) : files(context)
    {
        // Save takes over the entity and gives back a plain pointer to it. The pointers kept below
        // belong to the manager and end with it.
        auto* manager = context.database.ObjectManager();
        auto settings = std::make_unique<TQXSettings>();
        settings->SetPortalURL(QStringLiteral("https://old.example/"));
        settings->SetUsername(QStringLiteral("old.user"));
        settings->SetPassword(QStringLiteral("old password"));
        settings->SetCompany(QStringLiteral("Efficiency Partners"));
        settings->SetLastSyncLog(QStringLiteral("Connected\r\nDone"));
        // The flags all start true, so a test can tell a flag the controller has cleared from one
        // that was never set.
        settings->SetIsPicklistLibraryDownloadCompleted(true);
        settings->SetIsLODownloadCompleted(true);
        settings->SetIsAnchorDownloadCompleted(true);
        settings->SetUpdateLibraryRequested(true);
        settings->SetIsPortalVersionKnown(true);
        settings->SetIsUserAndPasswordCorrect(true);
        settings->SetCurrentPicklistLibraryClass(QStringLiteral("TPicklist"));
        auto* syncState = manager->Save(std::make_unique<TQXSyncState>());
        // The braces hold pointers to setters of one and the same type, as the deduced list
        // requires; a setter with another signature cannot be added here and needs a call of its
        // own.
        for (auto set : {&TQXSyncState::SetIsFirstSyncDone, &TQXSyncState::SetIsUpdateInProgress,
                         &TQXSyncState::SetIsClassMappingsLoaded, &TQXSyncState::SetIsValueListsDownloaded,
                         &TQXSyncState::SetIsAreaItemsDownloaded, &TQXSyncState::SetIsProgramsDownloaded,
                         &TQXSyncState::SetIsPhotosDownloaded, &TQXSyncState::SetIsFilesDownloaded})
            (syncState->*set)(true);
        syncState->SetIsUserLoaded(true);
        syncState->SetIsLogosDownloaded(true);
        auto* userData = manager->Save(std::make_unique<TQXUserData>());
        userData->SetFullName(QStringLiteral("Old User"));
        settings->SetSyncState(syncState);
        settings->SetUserData(userData);
        // Saved last, when the synchronization state and user data it refers to are already with
        // the manager.
        context.application.settings = manager->Save(std::move(settings));
        manager->Flush();
        context.application.CheckAnchorObject();
        // As the application object does: entity pointers go with the manager.
        m_replacedCallback = context.database.AddObjectManagerReplacedCallback([this] {
            // From here Settings() gives null until the application is given settings again.
            context.application.settings = nullptr;
            context.application.anchor = nullptr;
        });

        // Built once the settings and the anchor are in place. It is registered by plain pointer,
        // so the presentation must not use it after account is reset.
        account = std::make_unique<TControllerAccount>(view, context.Context(), files);
        context.presentation.RegisterViewController(TViewEnum::Account, account.get());
        context.presentation.RegisterViewController(TViewEnum::Home, &home);
        context.presentation.RegisterViewController(TViewEnum::Welcome, &welcome);
        if (enter)
            Enter();
    }
    // Separate from the constructor so that a derived fixture can pass false, change the settings
    // or the registered controller, and enter afterwards.
    void Enter()
    {
        context.presentation.PresentView(TViewEnum::Home);
        context.presentation.PresentView(TViewEnum::Account);
    }
    ~AccountFixture()
    {
        // The controller goes while everything it works on still stands. The callback is removed
        // next because it captures this fixture and must not be called once the fixture is gone.
        account.reset();
        context.database.RemoveObjectManagerReplacedCallback(m_replacedCallback);
    }

    TQXSettings* Settings() const { return context.application.settings; }

    // A file with an area and an item, a program, and the catalog and value-list mappings.
    TIBF_File* AddDeviceData()
    {
        // The file, area and item are linked in both directions by hand, parent to child and child
        // to parent. They hang on the anchor and are stored with it by SaveAnchor. The program and
        // the two mappings are not tied to the anchor, so each is handed to the manager by itself.
        // The pointer returned holds until the manager is replaced.
        auto* manager = context.database.ObjectManager();
        auto* file = new TIBF_File;
        file->SetFileID(QStringLiteral("F1"));
        auto* area = new TIBF_Area;
        area->SetName(QStringLiteral("Basement"));
        area->SetFile(file);
        file->Areas().Add(area);
        auto* item = new TIBF_AreaItem;
        item->SetName(QStringLiteral("Boiler"));
        item->SetArea(area);
        area->AreaItems().Add(item);
        context.application.anchor->TransferFiles().Add(file);
        auto program = std::make_unique<TIBF_Program>();
        program->SetTitle(QStringLiteral("Program"));
        manager->Save(std::move(program));
        auto valueListMapping = std::make_unique<TIBF_ValueListMapping>();
        valueListMapping->SetClassIdentifier(QStringLiteral("Lighting"));
        manager->Save(std::move(valueListMapping));
        auto classMapping = std::make_unique<TIBF_AreaItemClassMapping>();
        classMapping->SetClassIdentifier(QStringLiteral("Lighting"));
        manager->Save(std::move(classMapping));
        context.application.SaveAnchor();
        return file;
    }

    // Photos and catalog files, a photo in a subfolder, and a logo.
    void AddDataFiles()
    {
        WriteTestFile(GetPhotosFolder() + QStringLiteral("/0123456789ABCDEF0123456789ABCDEF.jpg"));
        WriteTestFile(GetPhotosFolder() + QStringLiteral("/page.pdf"));
        // The subfolder has to be made first, or inner.jpg would be missing without a word.
        QDir(GetPhotosFolder()).mkdir(QStringLiteral("Kept"));
        WriteTestFile(GetPhotosFolder() + QStringLiteral("/Kept/inner.jpg"));
        WriteTestFile(GetCSVFolder() + QStringLiteral("/searchIndex.csv"));
        WriteTestFile(GetCSVFolder() + QStringLiteral("/Lighting.csv"));
        WriteTestFile(GetLogosFolder() + QStringLiteral("/utility.png"));
    }

    template <typename T>
    std::size_t Count() const
    {
        // Asks for the current manager on each call, so it also counts rightly after a
        // replacement.
        return context.database.ObjectManager()->FindAll<T>().size();
    }

    // Opens service mode and goes through its steps up to the given one.
    TSubControllerAccount& OpenServiceMode(int step)
    {
        // Step 0 stays on the password page, 1 goes on to the warning and 2 to the data page. The
        // same Done button serves each page, so a step is one more click.
        account->DoOpenServiceMode();
        TSubControllerAccount& popup = *account->ServiceMode();
        if (step >= 1) {
            popup.View()->edtServicePassword->setText(kDefaultServicePassword);
            popup.View()->btnDone->click();
        }
        if (step >= 2)
            popup.View()->btnDone->click();
        return popup;
    }
    // The whole change as the user makes it: steps, confirmation, both ticks.
    void ChangeAccount(const QString& url, const QString& user, const QString& password)
    {
        TSubControllerAccount& popup = OpenServiceMode(2);
        popup.View()->edtServiceURL->setText(url);
        popup.View()->edtUserName->setText(user);
        popup.View()->edtPassword->setText(password);
        // The third click on Done, after the two in OpenServiceMode. The change is not finished by
        // it: the scheduler has to run what was put off.
        popup.View()->btnDone->click();
        context.scheduler.RunAll();
    }

    // Members are destroyed from the last to the first, so the context, which the others use,
    // stays until the end.
    TScreenTestContext context;
    TFakeFileScreenApplication files;
    TFakeAccountView view;
    TStubScreen home;
    TStubScreen welcome;
    std::unique_ptr<TControllerAccount> account;

private:
    int m_replacedCallback = 0;
};
