#pragma once

// The two persistent roots of the local database: the settings row and the
// anchor entity, whose TransferFiles are the files on the device. At start-up
// it loads or creates the settings row, reads "config.xml" once on the first
// run and chooses the first screen.
//
// Both are references into the object manager: after it was cleared they are
// gone and ReloadSettings / CheckAnchorObject must run again.
//
// The passwords of the settings (the server's and the external system's) are
// held in memory only: they are read from the secret store once a run, on the
// UI thread at start-up, and written to it when the settings are saved with a
// new value. Reloads of the settings row (the synchronization's stages reload
// from their worker thread) take them from memory and never reach the store.

#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class TQXApplication;
class TQXSettings;
class TIBF_UserExtension;
class TBOBaseObject;
class ISecretStore;

// The key in the program's own settings file (QERN/QERN.ini in the user's
// configuration folder) that names a built-in service address.
inline const QString kDefaultServiceAddressKey = QStringLiteral("Service/DefaultURL");

// The server's base address used until config.xml or the user gives one: the
// program's settings file's, and empty when it names none (no address is
// built in, so nothing is sent anywhere until someone names the server).
QString DefaultServiceAddress();
// Said at the first start when config.xml names a Service URL that is no
// address: it is not stored (its host, and so its password, are unknown).
QString ConfigAddressNotTakenText();
// Said once a run when the secret store could not keep a new password: no
// keyring runs, or one runs and refused it (with its reason where it gave one).
QString PasswordKeptForThisRunText();
QString PasswordNotKeptByKeyringText(const QString& reason);

class TStartupObject {
public:
    TStartupObject(TQXApplication& application, ISecretStore& secrets);
    ~TStartupObject();

    // The settings row; one that a reload could not read (the data file in
    // use by another program) is read again here, null while it still fails.
    TQXSettings* Settings();
    // As Settings, but a read that fails is raised: a store into the row
    // must not take a row it could not read for none to store into.
    TQXSettings* ReadSettings();
    TIBF_UserExtension* Anchor() const { return anchorObject; }

    // The start-up step: settings row (created on the first run), then the
    // first screen: Welcome until the credentials are correct and the first
    // synchronization is done; then Home, with Account before it when the
    // account is locked.
    void StartWorkingAction();
    // Makes sure the anchor exists and its whole graph is loaded.
    bool CheckAnchorObject();
    // The first settings row of the database (or null), with the passwords
    // this run knows; any thread.
    void ReloadSettings();
    // Forgets the settings row and the anchor (the objects stay with the manager).
    void ClearForAccountChange();
    // Writes changed passwords to the secret store; called when the settings
    // are saved. An empty password is written only over one stored under the
    // same key: a row no password was given for (a new data file made after
    // the old one was kept aside) writes nothing. Says once a run when the
    // store keeps the password only until the program closes, and not when
    // the password was asked for because an earlier run could not keep it.
    // Does nothing off the UI thread.
    void StoreSecrets();
    // Sub-records attached in memory that a save has taken over are let go.
    void ReleaseSavedParts();

    TQXSettings* settingsObject = nullptr;
    TIBF_UserExtension* anchorObject = nullptr;

private:
    bool LoadSettings();
    bool CreateSettings();
    bool ReadConfigFile(QString& url, QString& name, QString& pwd, QString& company);
    // Reads the secrets this run has not read yet (UI thread), then applies them.
    void LoadSecrets();
    // Gives the settings the passwords known for their keys (empty for others).
    void ApplyKnownSecrets();
    QString SecretKey(const QString& what) const;

    TQXApplication& m_application;
    ISecretStore& m_secrets;
    // New sync state and user data attached to a loaded row until saved.
    std::vector<std::unique_ptr<TBOBaseObject>> m_unsavedParts;
    // What the store holds as far as this run knows, by key: read once, then
    // kept up to date by the writes.
    std::optional<std::pair<QString, QString>> m_storedPassword;
    std::optional<std::pair<QString, QString>> m_storedExternalPassword;
    bool m_toldPasswordKeptForRun = false;
    // The last reload did not read the row: the next ask reads it again.
    std::atomic<bool> m_reloadOwed = false;
};
