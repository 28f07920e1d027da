#pragma once

// Where passwords live: never in the database or a log. The application uses
// the system's secret service; where none runs, a password is kept in memory
// for this run only and asked for again next time. Tests use the in-memory
// store.
//
// The store belongs to the UI thread: a synchronization takes the passwords
// it needs as values when it starts, and its worker never calls the store.
//
// A reload of the settings row that cannot read it (the data file held by
// another program) is made again at the next ask for the settings, so a run's
// end that failed there leaves the program its settings, and a run whose
// settings still do not read says why, never that no password was entered.
// Where no secret service runs, or one runs and refuses the password (a locked
// keyring, its dialog cancelled), the password is kept in memory until the
// program closes and the user is told so once when it is stored
// (StartupObject.h); a run that needs a password the device does not have asks
// for it first (a missing password is never taken for a wrong one), and the
// answer to that prompt is not followed by the same message again. Without a
// session bus nothing is asked and a start says nothing; a read that a running
// keyring refuses is logged once a run. Tests use an in-memory store (and a
// keeping one that stands for a device with a keyring); the keyring test runs
// against a real secret service under scripts/with-keyring.sh.

#include <QHash>
#include <QString>
#include <optional>

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // The stored secret; nullopt when there is none or the store cannot be read.
    virtual std::optional<QString> ReadSecret(const QString& key) = 0;
    // True when the secret outlives this run.
    virtual bool WriteSecret(const QString& key, const QString& value) = 0;
    virtual void DeleteSecret(const QString& key) = 0;
    // After a write that was not kept beyond this run: nullopt when no secret
    // service runs here, else the reason the running service gave for
    // refusing it (empty when it gave none).
    virtual std::optional<QString> LastWriteRefusal() const { return std::nullopt; }
};

class TInMemorySecretStore : public ISecretStore {
public:
    std::optional<QString> ReadSecret(const QString& key) override;
    bool WriteSecret(const QString& key, const QString& value) override;
    void DeleteSecret(const QString& key) override { m_secrets.remove(key); }

private:
    QHash<QString, QString> m_secrets;
};

// The system's secret service through QtKeychain, under one service name.
// Falls back to memory for a secret the service would not take. Where no
// session bus is found (no address given, no bus socket in the login's
// runtime folder) the service is not asked at all. QtKeychain's
// jobs run on the UI thread's event loop: a call from another thread is
// refused (and logged) instead of racing them.
class TKeychainSecretStore : public ISecretStore {
public:
    explicit TKeychainSecretStore(QString service = QStringLiteral("QERN"));
    std::optional<QString> ReadSecret(const QString& key) override;
    bool WriteSecret(const QString& key, const QString& value) override;
    void DeleteSecret(const QString& key) override;
    std::optional<QString> LastWriteRefusal() const override { return m_lastWriteRefusal; }
    // Whether the last operation reached the secret service.
    bool LastReachedService() const { return m_lastReachedService; }

private:
    QString m_service;
    bool RefusedOffUiThread(const char* operation) const;
    // A secret the service did not take, in memory; the log says so once.
    void KeepForThisRun(const QString& key, const QString& value);

    TInMemorySecretStore m_fallback;
    bool m_lastReachedService = false;
    std::optional<QString> m_lastWriteRefusal;
    bool m_toldReadRefused = false;
    bool m_toldKeptForThisRun = false;
};
