#include "shell/app/SecretStore.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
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
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    const QKeychain::Error error = RunJob(job);
    m_lastReachedService = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
    if (error != QKeychain::NoError) {
        if (error != QKeychain::EntryNotFound)
            LogWarning(QStringLiteral("Secret store: cannot read a password, ") + job.errorString());
        return std::nullopt;
    }
    return job.textData();
}

bool TKeychainSecretStore::WriteSecret(const QString& key, const QString& value)
{
    if (RefusedOffUiThread("write"))
        return false;
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    const QKeychain::Error error = RunJob(job);
    m_lastReachedService = error == QKeychain::NoError;
    m_lastWriteRefusal.reset();
    if (error != QKeychain::NoError) {
        LogWarning(QStringLiteral("Secret store: password kept for this run only, ") + job.errorString());
        if (error == QKeychain::AccessDenied || error == QKeychain::AccessDeniedByUser || SecretServiceRuns())
            m_lastWriteRefusal = job.errorString();
        m_fallback.WriteSecret(key, value);
        return false;
    }
    m_fallback.DeleteSecret(key);
    return true;
}

void TKeychainSecretStore::DeleteSecret(const QString& key)
{
    if (RefusedOffUiThread("delete"))
        return;
    m_fallback.DeleteSecret(key);
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    RunJob(job);
}
