#pragma once

// Environment variables set or removed for one test, and put back as they
// were when it ends.

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it)
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
    }
    void Set(const char* name, const QByteArray& value)
    {
        Keep(name);
        qputenv(name, value);
    }
    void Unset(const char* name)
    {
        Keep(name);
        qunsetenv(name);
    }

private:
    void Keep(const char* name)
    {
        m_kept.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_kept;
};

// No session bus anywhere, with a display: no address given, and no bus
// socket in the login's runtime folder (an empty one of its own).
class WithoutSessionBus {
public:
    WithoutSessionBus()
    {
        m_environment.Unset("DBUS_SESSION_BUS_ADDRESS");
        m_environment.Set("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        m_environment.Set("DISPLAY", ":0");
    }
    bool IsValid() const { return m_runtime.isValid(); }

private:
    QTemporaryDir m_runtime;
    ScopedEnvironment m_environment;
};
