#pragma once

// A secret store for tests that passes every call on to another store (not
// owned, so it can outlive one application object, as a system keyring
// outlives a run) and records each call with the thread it came from.

#include "shell/app/SecretStore.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>
#include <vector>

// Stands for a system keyring: what it is given outlives the run. The keys
// written, in order.
class TKeepingSecretStore : public TInMemorySecretStore {
public:
    bool WriteSecret(const QString& key, const QString& value) override
    {
        written << key;
        TInMemorySecretStore::WriteSecret(key, value);
        return true;
    }
    QStringList written;
};

// Stands for a keyring that runs but will not keep a password (locked, its
// dialog cancelled): each write is kept in memory for the run only.
class TRefusingSecretStore : public TInMemorySecretStore {
public:
    explicit TRefusingSecretStore(QString reason) : m_reason(std::move(reason)) { }
    std::optional<QString> LastWriteRefusal() const override { return m_reason; }

private:
    QString m_reason;
};

struct TSecretStoreCall {
    QString operation; // "read", "write" or "delete"
    QString key;
    QThread* thread = nullptr;
};

class TRecordingSecretStore : public ISecretStore {
public:
    explicit TRecordingSecretStore(ISecretStore& store) : m_store(store) { }

    std::optional<QString> ReadSecret(const QString& key) override
    {
        Record(QStringLiteral("read"), key);
        return m_store.ReadSecret(key);
    }
    bool WriteSecret(const QString& key, const QString& value) override
    {
        Record(QStringLiteral("write"), key);
        return m_store.WriteSecret(key, value);
    }
    void DeleteSecret(const QString& key) override
    {
        Record(QStringLiteral("delete"), key);
        m_store.DeleteSecret(key);
    }
    std::optional<QString> LastWriteRefusal() const override { return m_store.LastWriteRefusal(); }

    std::vector<TSecretStoreCall> Calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

private:
    void Record(const QString& operation, const QString& key)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.push_back({operation, key, QThread::currentThread()});
    }

    ISecretStore& m_store;
    mutable QMutex m_mutex;
    std::vector<TSecretStoreCall> m_calls;
};
