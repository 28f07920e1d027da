#include "shell/app/SecretStore.h"

#include "LogCapture.h"
#include "ScopedEnvironment.h"

#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

TEST(SecretStore, InMemoryKeepsSecretsForTheRunOnly)
{
    TInMemorySecretStore store;
    EXPECT_EQ(store.ReadSecret(QStringLiteral("k")), std::nullopt);
    EXPECT_FALSE(store.WriteSecret(QStringLiteral("k"), QStringLiteral("a,b;c")));
    EXPECT_EQ(store.ReadSecret(QStringLiteral("k")), std::optional(QStringLiteral("a,b;c")));
    store.DeleteSecret(QStringLiteral("k"));
    EXPECT_EQ(store.ReadSecret(QStringLiteral("k")), std::nullopt);
}

// Runs against a real secret service: scripts/with-keyring.sh starts one in a
// private session bus and sets QERN_KEYRING_TEST.
TEST(SecretStore, KeyringRoundTrip)
{
    if (qEnvironmentVariableIsEmpty("QERN_KEYRING_TEST"))
        GTEST_SKIP() << "no secret service started for this run (scripts/with-keyring.sh)";
    const QString key = QStringLiteral("test/") + QUuid::createUuid().toString();
    const QString password = QStringLiteral("p,a;ss \"w\\rd\u00e9");
    {
        TKeychainSecretStore store(QStringLiteral("QERN-test"));
        EXPECT_TRUE(store.WriteSecret(key, password));
        EXPECT_TRUE(store.LastReachedService());
    }
    // A new store (as in a new run) reads it from the service, not from memory.
    TKeychainSecretStore store(QStringLiteral("QERN-test"));
    EXPECT_EQ(store.ReadSecret(key), std::optional(password));
    EXPECT_TRUE(store.LastReachedService());
    store.DeleteSecret(key);
    EXPECT_EQ(store.ReadSecret(key), std::nullopt);
}

TEST(SecretStore, WithoutASecretServiceThePasswordStaysInMemory)
{
    // No session bus: the service cannot be reached.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qern-test-bus");
    {
        TKeychainSecretStore store(QStringLiteral("QERN-test"));
        const QString key = QStringLiteral("fallback/") + QUuid::createUuid().toString();
        if (store.WriteSecret(key, QStringLiteral("kept"))) {
            // An earlier test of this process keeps its bus connection open.
            store.DeleteSecret(key);
            GTEST_SKIP() << "the secret service stayed reachable";
        }
        EXPECT_FALSE(store.LastReachedService());
        // No keyring runs: that is no refusal of one.
        EXPECT_EQ(store.LastWriteRefusal(), std::nullopt);
        EXPECT_EQ(store.ReadSecret(key), std::optional(QStringLiteral("kept")));
    }
    if (bus.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}

// QtKeychain's jobs belong to the UI thread's event loop: a call from a worker
// is refused and logged, never run.
TEST(SecretStore, KeychainRefusesCallsOffTheUiThread)
{
    TKeychainSecretStore store(QStringLiteral("QERN-test"));
    LogCapture log;
    std::optional<QString> read = QStringLiteral("untouched");
    bool written = true;
    QThread* worker = QThread::create([&] {
        read = store.ReadSecret(QStringLiteral("k"));
        written = store.WriteSecret(QStringLiteral("k"), QStringLiteral("v"));
        store.DeleteSecret(QStringLiteral("k"));
    });
    worker->start();
    ASSERT_TRUE(worker->wait(30000));
    delete worker;
    EXPECT_EQ(read, std::nullopt);
    EXPECT_FALSE(written);
    EXPECT_EQ(
        log.Lines(),
        QStringList({"Secret store: read refused off the UI thread", "Secret store: write refused off the UI thread",
                     "Secret store: delete refused off the UI thread"}));
}

// No session bus anywhere (no address, no bus socket in the login's runtime
// folder), with a display: nothing was ever kept, so reading says nothing,
// and keeping a password for the run is said once, in words.
TEST(SecretStore, WithoutASessionBusItIsSaidOnceInWordsThatThePasswordIsKeptForTheRun)
{
    const WithoutSessionBus noBus;
    ASSERT_TRUE(noBus.IsValid());
    LogCapture log;
    TKeychainSecretStore store(QStringLiteral("QERN-test"));
    const QString key = QStringLiteral("nobus/") + QUuid::createUuid().toString();
    // As a start reads them: the password and the external system's.
    EXPECT_EQ(store.ReadSecret(key + QStringLiteral("/password")), std::nullopt);
    EXPECT_EQ(store.ReadSecret(key + QStringLiteral("/externalSystemPassword")), std::nullopt);
    EXPECT_EQ(log.Lines().join(" | ").toStdString(), "");
    EXPECT_FALSE(store.WriteSecret(key + QStringLiteral("/password"), QStringLiteral("pw")));
    EXPECT_EQ(store.LastWriteRefusal(), std::nullopt);
    EXPECT_FALSE(store.WriteSecret(key + QStringLiteral("/externalSystemPassword"), QStringLiteral("x")));
    EXPECT_EQ(store.ReadSecret(key + QStringLiteral("/password")), std::optional(QStringLiteral("pw")));
    EXPECT_EQ(log.Lines().join(" | ").toStdString(),
              "No system keyring is running here, so QERN keeps the password only until it is closed.");
}
