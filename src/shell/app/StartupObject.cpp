/*
 * Takes the program from an open database to its first screen and holds the settings row and the
 * anchor object meanwhile. StartWorkingAction loads or creates the row, fetches the passwords,
 * then chooses between Welcome, Home and Account. New sub-records are owned by m_unsavedParts
 * until ReleaseSavedParts finds that the object manager has taken them. Passwords go their own
 * way: LoadSecrets and StoreSecrets call the secret store and remember one key and value for each
 * password, and reloads of the row apply only these remembered values.
 */
#include "shell/app/StartupObject.h"

#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/ModelReflection.h"
#include "model/ObjectLoader.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/ServiceAddress.h"
#include "platform/TextFormats.h"
#include "shell/app/ConfigFile.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/ViewHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QThread>

namespace {

// Throws instead of returning null, so callers use the reference unchecked. ReloadSettings and
// ReleaseSavedParts can run without a database and therefore ask LocalDatabase themselves.
qern::orm::TObjectManager& Manager()
{
    TLocalDatabase* database = LocalDatabase();
    if (!database)
        throw qern::Exception(QStringLiteral("The local database is not open"));
    return *database->ObjectManager();
}

QString NewBracedGuid() { return qern::GuidToString(qern::NewGuid()); }

} // namespace

QString DefaultServiceAddress()
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("QERN"),
                             QStringLiteral("QERN"));
    // A missing key gives an empty address.
    return settings.value(kDefaultServiceAddressKey).toString();
}

QString ConfigAddressNotTakenText()
{
    return QStringLiteral("The Service URL in config.xml is not an address QERN can read, so it was not taken. "
                          "Enter the Service URL on the Welcome screen.");
}

QString PasswordKeptForThisRunText()
{
    return QStringLiteral("No system keyring is running on this computer, so your password is kept only until QERN "
                          "is closed. QERN will ask for it again when it next needs to synchronize.");
}

QString PasswordNotKeptByKeyringText(const QString& reason)
{
    // The reason "locked" gives "your password (locked), so it is kept"; an empty reason leaves no
    // empty brackets behind.
    const QString why = reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
    return QStringLiteral("The system keyring did not keep your password%1, so it is kept only until QERN is closed. "
                          "QERN will ask for it again when it next needs to synchronize.")
        .arg(why);
}

TStartupObject::TStartupObject(TQXApplication& application, ISecretStore& secrets)
    : m_application(application), m_secrets(secrets)
{ }

TStartupObject::~TStartupObject() = default;

void TStartupObject::StartWorkingAction()
{
    // The AppID must exist before LoadSecrets, because SecretKey begins with it: passwords filed
    // without one would no longer be found once the row got its id.
    if (LoadSettings() && !settingsObject->AppID()) {
        settingsObject->SetAppID(NewBracedGuid());
        Manager().SaveOrUpdate(settingsObject);
        Manager().Flush();
        ReleaseSavedParts();
    }
    // On success CreateSettings has already stored the passwords and shown Welcome, so nothing
    // below is left to do.
    if (!settingsObject) {
        CreateSettings();
        return;
    }
    LoadSecrets();
    TPresentationController* navigation = m_application.presentationController();
    TQXSyncState* syncState = settingsObject->SyncState();
    // CheckAnchorObject stays last in the condition: it creates an anchor where none is found, and
    // a device that still has to sign in or finish its first synchronization goes to Welcome
    // without one.
    if (settingsObject->IsUserAndPasswordCorrect() && syncState && syncState->IsFirstSyncDone()
        && CheckAnchorObject()) {
        // The rehash grows with what the device holds: the window says so
        // while it runs.
        IViewHost* host = navigation->controllerMain;
        if (host)
            host->ShowWaitMessage(kStandardWaitText);
        // Hides the wait message on each way out of this block, also when the rehash throws. As it
        // runs at the block's end, the message stays up until the next view has been presented.
        struct WaitEnd {
            IViewHost* host;
            ~WaitEnd()
            {
                if (host)
                    host->HideWaitMessage();
            }
        } waitEnd{host};
        m_application.InitializeClassMappings();
        m_application.RehashFilesAtStart();
        if (settingsObject && settingsObject->AccountLocked().value_or(false))
            navigation->PresentViewWithInsert(TViewEnum::Account, TViewEnum::Home);
        else
            navigation->PresentView(TViewEnum::Home);
    } else {
        navigation->PresentView(TViewEnum::Welcome);
    }
}

// Keeps a row already held, else takes the first one found. False means that the database has no
// settings row yet.
bool TStartupObject::LoadSettings()
{
    if (!settingsObject)
        settingsObject = Manager().FindFirst<TQXSettings>();
    if (!settingsObject)
        return false;
    // A row written without its sub-records gets new ones; the next save stores them.
    if (!settingsObject->SyncState()) {
        auto syncState = std::make_unique<TQXSyncState>();
        settingsObject->SetSyncState(syncState.get());
        // The setter gets a plain pointer, so the record must stay owned here until the object
        // manager has it.
        m_unsavedParts.push_back(std::move(syncState));
    }
    if (!settingsObject->UserData()) {
        auto userData = std::make_unique<TQXUserData>();
        settingsObject->SetUserData(userData.get());
        m_unsavedParts.push_back(std::move(userData));
    }
    return true;
}

// Builds the first settings row, from config.xml where that can be read. A standard exception from
// any step is logged, shown to the user and answered with false.
bool TStartupObject::CreateSettings()
{
    try {
        auto settings = std::make_unique<TQXSettings>();
        settings->SetIsPicklistLibraryDownloadCompleted(false);
        settings->SetIsLODownloadCompleted(false);
        settings->SetIsAnchorDownloadCompleted(false);
        settings->SetUpdateLibraryRequested(false);
        settings->SetCurrentPicklistLibraryClass(QString());
        settings->SetAppID(NewBracedGuid());
        settings->SetIsUserAndPasswordCorrect(false);
        auto syncState = std::make_unique<TQXSyncState>();
        auto userData = std::make_unique<TQXUserData>();
        settings->SetSyncState(syncState.get());
        settings->SetUserData(userData.get());
        m_unsavedParts.push_back(std::move(syncState));
        m_unsavedParts.push_back(std::move(userData));

        QString url, name, pwd, company;
        if (ReadConfigFile(url, name, pwd, company)) {
            // The settings row would keep a password of the address in the
            // clear; text that is no address is not taken at all, so that
            // Welcome never offers the configured account another server.
            if (qern::ServiceAddressForm(url) == qern::TServiceAddressForm::AddressWithUserInfo)
                LogWarning(QStringLiteral("The Service URL in config.xml holds a user name or password, which QERN "
                                          "does not keep: it is used without them."));
            // Only a text that StorableAddress turns into nothing counts as refused; an empty url
            // in the file draws no message. Name, password and company are taken in either case.
            const QString storable = qern::StorableAddress(url);
            if (storable.isEmpty() && !url.isEmpty())
                m_application.ShowMessage(ConfigAddressNotTakenText());
            url = storable;
            settings->SetDefaultURL(url);
            settings->SetPortalURL(url);
            settings->SetUsername(name);
            settings->SetPassword(pwd);
            settings->SetCompany(company);
        } else {
            settings->SetPortalURL(DefaultServiceAddress());
        }
        TQXSettings* row = settings.get();
        Manager().SaveOrUpdate(row);
        // Given up only after SaveOrUpdate has returned, so that a throw there still frees the
        // row.
        settings.release();
        settingsObject = row;
        Manager().Flush();
        ReleaseSavedParts();
        // Needs settingsObject, set above: SecretKey takes the AppID and the user name from it,
        // and without it StoreSecrets returns at once.
        StoreSecrets();
        m_application.presentationController()->PresentView(TViewEnum::Welcome);
        return true;
    } catch (const std::exception& e) {
        const QString message = QStringLiteral("The settings could not be created: ") + qern::ExceptionMessage(e);
        LogWarning(message);
        m_application.ShowMessage(message);
        return false;
    }
}

// True once the file has been read, even if keys are missing from it: those come back empty. On
// false the caller ignores the four texts and uses the default address.
bool TStartupObject::ReadConfigFile(QString& url, QString& name, QString& pwd, QString& company)
{
    try {
        LogDebug(QStringLiteral("Appname: ") + QCoreApplication::applicationName());
        const QString folder = GetDocumentsFolder();
        const QString path = QDir(folder).filePath(QStringLiteral("config.xml"));
        LogDebug(QStringLiteral("Config file: ") + path);
        LogDebug(QStringLiteral("files: ") + QDir(folder).entryList(QDir::Files).join(QLatin1Char(',')));
        QFile file(path);
        if (!file.exists()) {
            LogDebug(QStringLiteral("Config file does not exist!"));
            return false;
        }
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // In spite of its file name, config.xml is read as ini text, with its keys in the section
        // "user".
        const TIniText ini(file.readAll());
        url = ini.ReadString(QStringLiteral("user"), QStringLiteral("url"), QString());
        name = ini.ReadString(QStringLiteral("user"), QStringLiteral("name"), QString());
        pwd = ini.ReadString(QStringLiteral("user"), QStringLiteral("pwd"), QString());
        company = ini.ReadString(QStringLiteral("user"), QStringLiteral("company"), QString());
        // The log gets the address without its user info, and the password is not logged at all.
        LogDebug(QStringLiteral("url: ") + qern::WithoutUserInfo(url));
        LogDebug(QStringLiteral("user: ") + name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Finds the anchor object or saves a new one, and leaves it in anchorObject. The result is true
// whenever it returns; a failure comes out as an exception.
bool TStartupObject::CheckAnchorObject()
{
    qern::orm::TObjectManager& manager = Manager();
    anchorObject = nullptr;
    // An unknown anchor class, no row, or a row of another type all leave the pointer null and
    // lead to a new anchor below.
    if (const qern::rtti::ClassInfo* anchorClass = FindAnchorEntityClass())
        anchorObject = dynamic_cast<TIBF_UserExtension*>(manager.FindFirst(*anchorClass));
    if (!anchorObject) {
        auto anchor = std::make_unique<TIBF_UserExtension>();
        anchorObject = manager.Save(std::move(anchor));
        manager.Flush();
    }
    TObjectLoader loader(anchorObject, &manager);
    return true;
}

// Reads the row again only when an earlier ReloadSettings failed. If this read fails too, the
// reload stays owed and the next call tries again, so callers must expect null.
// ClearForAccountChange alone does not make a reload owed.
TQXSettings* TStartupObject::Settings()
{
    if (!settingsObject && m_reloadOwed) {
        try {
            ReloadSettings();
        } catch (const std::exception& e) {
            LogWarning(QStringLiteral("Settings not read again: ") + QString::fromUtf8(e.what()));
        }
    }
    return settingsObject;
}

// Unlike Settings, this reads whenever no row is held and lets the exception through, so the
// caller learns why the read failed.
TQXSettings* TStartupObject::ReadSettings()
{
    if (!settingsObject)
        ReloadSettings();
    return settingsObject;
}

// Adds no missing sub-records, as LoadSettings does: SyncState and UserData can be null afterwards
// and must be tested.
void TStartupObject::ReloadSettings()
{
    m_unsavedParts.clear();
    TLocalDatabase* database = LocalDatabase();
    // A read that fails (the object manager already cleared) leaves the
    // program without its settings until the row is read again.
    m_reloadOwed = database != nullptr;
    // If FindFirst throws, the line after it is skipped and m_reloadOwed stays true, which is what
    // Settings looks for.
    settingsObject = database ? database->ObjectManager()->FindFirst<TQXSettings>() : nullptr;
    m_reloadOwed = false;
    // The synchronization's stages reload from their worker thread: the
    // passwords come from what this run knows, never from the store.
    ApplyKnownSecrets();
}

// Forgets the row and the anchor without deleting them, but destroys the sub-records still owned
// here.
void TStartupObject::ClearForAccountChange()
{
    settingsObject = nullptr;
    anchorObject = nullptr;
    m_unsavedParts.clear();
    // The passwords this run knows stay: they are kept by account, and the
    // stages' reloads after each replacement of the objects need them.
}

void TStartupObject::ReleaseSavedParts()
{
    TLocalDatabase* database = LocalDatabase();
    if (!database)
        return;
    // The object manager frees what it manages, so the unique_ptr must let go of such a part or it
    // would be deleted twice.
    for (auto& part : m_unsavedParts)
        if (database->ObjectManager()->IsManaged(part.get()))
            (void)part.release();
    // Released entries are null now; a part that the manager has not taken stays owned here for a
    // later save.
    std::erase_if(m_unsavedParts, [](const auto& part) { return !part; });
}

// AppID "{A}", user "ann" and what "password" give "{A}/ann/password", so another data file or
// another user has its own entry. Needs settingsObject to be set.
QString TStartupObject::SecretKey(const QString& what) const
{
    return settingsObject->AppID().value_or(QString()) + QLatin1Char('/') + settingsObject->Username()
        + QLatin1Char('/') + what;
}

void TStartupObject::LoadSecrets()
{
    if (!settingsObject)
        return;
    // Each secret is read once a run; later reloads take it from memory.
    const auto load = [this](const QString& key, std::optional<std::pair<QString, QString>>& known) {
        // False tells the caller that the store was not asked, so an empty password already known
        // does not count as newly found missing.
        if (known && known->first == key)
            return false;
        // A secret that is missing or could not be read is remembered as an empty text, which
        // keeps later calls with this key from asking again.
        known = std::make_pair(key, m_secrets.ReadSecret(key).value_or(QString()));
        return true;
    };
    // A signed-in device without its password: an earlier run could not keep
    // it and said so. The password prompt of this run asks for it again, and
    // keeping the answer for the run only is not news to be told twice.
    if (load(SecretKey(QStringLiteral("password")), m_storedPassword) && m_storedPassword->second.isEmpty()
        && settingsObject->IsUserAndPasswordCorrect())
        m_toldPasswordKeptForRun = true;
    if (settingsObject->UserData())
        load(SecretKey(QStringLiteral("externalSystemPassword")), m_storedExternalPassword);
    ApplyKnownSecrets();
}

void TStartupObject::ApplyKnownSecrets()
{
    if (!settingsObject)
        return;
    const auto knownValue = [this](const QString& what, const std::optional<std::pair<QString, QString>>& known) {
        // A value known under another key is not used: with "{A}/ann/password" remembered and the
        // user now "bob", the password is set empty instead of to ann's.
        return known && known->first == SecretKey(what) ? std::optional(known->second) : std::nullopt;
    };
    settingsObject->SetPassword(knownValue(QStringLiteral("password"), m_storedPassword).value_or(QString()));
    if (TQXUserData* userData = settingsObject->UserData()) {
        const std::optional<QString> external
            = knownValue(QStringLiteral("externalSystemPassword"), m_storedExternalPassword);
        // An empty external password becomes null in the record; StoreSecrets turns null back into
        // an empty text before it compares.
        userData->SetexternalSystemUserPWD(external && !external->isEmpty() ? Nullable<QString>(*external)
                                                                            : Nullable<QString>());
    }
}

// Compares the passwords in the settings with the remembered pairs and writes only what changed,
// so a call with unchanged values does not reach the store.
void TStartupObject::StoreSecrets()
{
    if (!settingsObject)
        return;
    // A save on the synchronization's worker has nothing new to store: its
    // reloads gave the settings the passwords this run knows.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    // True when the store keeps the value beyond this run.
    const auto store
        = [this](const QString& key, const QString& value, std::optional<std::pair<QString, QString>>& known) {
              // An unchanged value counts as kept even if its first write lasted only for this
              // run: that write has already led to the message.
              if (known && known->first == key && known->second == value)
                  return true;
              // Nothing to keep: an empty password where none is stored under
              // this key (a new data file's key, the old file's password
              // known under its own).
              if (value.isEmpty() && (!known || known->first != key))
                  return true;
              // Remembered before the write, so that later reloads find the value even when the
              // store does not keep it.
              known = std::make_pair(key, value);
              // Clearing a known password still writes the empty text over the old one, but the
              // result is true whatever the store answers: there is no password to lose when the
              // program closes.
              return m_secrets.WriteSecret(key, value) || value.isEmpty();
          };
    const bool passwordKept
        = store(SecretKey(QStringLiteral("password")), settingsObject->Password(), m_storedPassword);
    // Fetched before the external password is stored, because that write replaces the store's last
    // refusal.
    const std::optional<QString> refusal = passwordKept ? std::nullopt : m_secrets.LastWriteRefusal();
    if (TQXUserData* userData = settingsObject->UserData())
        store(SecretKey(QStringLiteral("externalSystemPassword")),
              userData->externalSystemUserPWD().value_or(QString()), m_storedExternalPassword);
    if (!passwordKept && !m_toldPasswordKeptForRun) {
        // Set before the message is shown, so that a further save during it does not tell the user
        // twice.
        m_toldPasswordKeptForRun = true;
        // A refusal with an empty reason is still a refusal and gets the keyring text; only
        // nullopt means that no service runs.
        m_application.ShowMessage(refusal ? PasswordNotKeptByKeyringText(*refusal) : PasswordKeptForThisRunText());
    }
}
