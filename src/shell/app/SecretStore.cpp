#include "shell/app/SecretStore.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <qt6keychain/keychain.h>

namespace {

// Runs a keychain job to its end (the jobs report through the event loop).
QKeychain::Error RunJob(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error();
}

// Whether a secret service answers on the session bus. QtKeychain reports
// "none runs" and "it refused" (a locked keyring, a cancelled dialog) with
// the same error code, and the user must be told which.
bool SecretServiceRuns()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names)
        return false;
    for (const char* service : {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5"})
        if (names->isServiceRegistered(QLatin1String(service)).value())
            return true;
    return false;
}

// Whether a session bus is there to ask: its address given, or the login's
// own bus socket. Without one the keyring is not asked at all: the D-Bus
// library would try to start a bus by itself (dbus-launch), which fails where
// no desktop session runs, once for every secret asked for.
bool SessionBusIsThere()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

} // namespace

std::optional<QString> TInMemorySecretStore::ReadSecret(const QString& key)
{
    auto it = m_secrets.constFind(key);
    if (it == m_secrets.constEnd())
        return std::nullopt;
    return *it;
}

bool TInMemorySecretStore::WriteSecret(const QString& key, const QString& value)
{
    m_secrets.insert(key, value);
    return false;
}

TKeychainSecretStore::TKeychainSecretStore(QString service) : m_service(std::move(service)) { }

bool TKeychainSecretStore::RefusedOffUiThread(const char* operation) const
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return false;
    LogWarning(QStringLiteral("Secret store: %1 refused off the UI thread").arg(QLatin1String(operation)));
    return true;
}

std::optional<QString> TKeychainSecretStore::ReadSecret(const QString& key)
{
    if (RefusedOffUiThread("read"))
        return std::nullopt;
    // A secret the service refused this run is only in memory.
    if (auto kept = m_fallback.ReadSecret(key))
        return kept;
    // Nothing can have been kept where no keyring can run: nothing to say.
    if (!SessionBusIsThere()) {
        m_lastReachedService = false;
        return std::nullopt;
    }
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    const QKeychain::Error error = RunJob(job);
    m_lastReachedService = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
    if (error != QKeychain::NoError) {
        // Said once a run, and only of a keyring that runs and would not
        // give the password (locked, its dialog cancelled): the program asks
        // for it when it needs it.
        if (error != QKeychain::EntryNotFound && !m_toldReadRefused && SecretServiceRuns()) {
            m_toldReadRefused = true;
            LogWarning(QStringLiteral("The system keyring did not give QERN its stored password (%1); QERN asks "
                                      "for it when it next needs it.")
                           .arg(job.errorString()));
        }
        return std::nullopt;
    }
    return job.textData();
}

bool TKeychainSecretStore::WriteSecret(const QString& key, const QString& value)
{
    if (RefusedOffUiThread("write"))
        return false;
    m_lastWriteRefusal.reset();
    if (!SessionBusIsThere()) {
        m_lastReachedService = false;
        KeepForThisRun(key, value);
        return false;
    }
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    const QKeychain::Error error = RunJob(job);
    m_lastReachedService = error == QKeychain::NoError;
    if (error != QKeychain::NoError) {
        if (error == QKeychain::AccessDenied || error == QKeychain::AccessDeniedByUser || SecretServiceRuns())
            m_lastWriteRefusal = job.errorString();
        KeepForThisRun(key, value);
        return false;
    }
    m_fallback.DeleteSecret(key);
    return true;
}

void TKeychainSecretStore::KeepForThisRun(const QString& key, const QString& value)
{
    m_fallback.WriteSecret(key, value);
    // Once a run, whichever secret it is: the user is told in the window too.
    if (m_toldKeptForThisRun)
        return;
    m_toldKeptForThisRun = true;
    if (m_lastWriteRefusal)
        LogWarning(
            QStringLiteral("The system keyring did not keep the password%1, so QERN keeps it only until it "
                           "is closed.")
                .arg(m_lastWriteRefusal->isEmpty() ? QString() : QStringLiteral(" (%1)").arg(*m_lastWriteRefusal)));
    else
        LogWarning(QStringLiteral("No system keyring is running here, so QERN keeps the password only until it is "
                                  "closed."));
}

void TKeychainSecretStore::DeleteSecret(const QString& key)
{
    if (RefusedOffUiThread("delete"))
        return;
    m_fallback.DeleteSecret(key);
    if (!SessionBusIsThere())
        return;
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    RunJob(job);
}
