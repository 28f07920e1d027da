/*
 * Puts a recording sink in the log and gives back the previous one at the end, so nested captures
 * must end in reverse order; a mutex guards the lines.
 */
#pragma once

#include "platform/Log.h"

#include <QStringList>
#include <mutex>

// Captures every log line while it lives.
class LogCapture {
public:
    LogCapture()
    {
        m_previous = qern::SetLogSink([this](const QString& line) {
            std::lock_guard lock(m_mutex);
            m_lines << line;
        });
    }
    ~LogCapture() { qern::SetLogSink(m_previous); }
    QStringList Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
    qern::LogSink m_previous;
};
