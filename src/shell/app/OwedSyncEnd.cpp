#include "shell/app/OwedSyncEnd.h"

#include "model/ApplicationContext.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "platform/orm/DataFileWaits.h"
#include "platform/orm/OrmExceptions.h"

#include <sqlite3.h>

namespace {

const QString kNoSettingsRow = QStringLiteral("The program's settings were not found in its data file.");

// Why the end was not stored, as the cause alone: the program may be ending,
// so nothing is said of what to do next.
QString FailureWords(const std::exception& e)
{
    if (const auto* database = dynamic_cast<const qern::orm::EDatabaseError*>(&e)) {
        switch (database->PrimaryCode()) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return QStringLiteral("the program's data file is in use by another program");
        case SQLITE_FULL: return QStringLiteral("the disk that holds the program's data file is full");
        case SQLITE_READONLY: return QStringLiteral("the program's data file cannot be written");
        case SQLITE_IOERR:
            return QStringLiteral("the disk reported an error while the program's data file was written");
        default: return QStringLiteral("the program's data file refused it");
        }
    }
    QString words = qern::ExceptionMessage(e).section(QLatin1Char('\n'), 0, 0);
    if (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    if (!words.isEmpty())
        words[0] = words[0].toLower();
    return words;
}

} // namespace

void TOwedSyncEnd::Owe(TDateTime end, const QString& log)
{
    m_end = end;
    m_log = log;
}

void TOwedSyncEnd::Store(IApplicationContext& application)
{
    if (!m_end)
        return;
    try {
        TQXSettings* settings = ReadSettings(application);
        if (!settings)
            throw qern::Exception(kNoSettingsRow);
        settings->SetLastSync(*m_end);
        settings->SetLastSyncLog(m_log);
        application.SaveAnchor();
    } catch (const std::exception& e) {
        m_failure = FailureWords(e);
        throw;
    }
    m_end.reset();
    m_log.clear();
    m_failure.clear();
}

TQXSettings* TOwedSyncEnd::ReadSettings(IApplicationContext& application)
{
    if (m_readSettings)
        return m_readSettings();
    if (TQXSettings* settings = application.Settings())
        return settings;
    // No row in memory: the end's own reload failed (or none was made). Read
    // again, so a failure of the read is raised, never taken for an end stored.
    application.ReloadSettings();
    return application.Settings();
}

bool TOwedSyncEnd::TryStore(IApplicationContext& application)
{
    if (!m_end)
        return true;
    try {
        const qern::orm::TNoDataFileWait noWait;
        Store(application);
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("The end of the synchronization of %1 is not stored yet: %2")
                       .arg(qern::FormatLongTime(m_end->value), qern::ExceptionMessage(e)));
    }
    return !m_end;
}

QString TOwedSyncEnd::LostText() const
{
    if (!m_end)
        return QString();
    return QStringLiteral("the synchronization's end of %1 was not stored: %2")
        .arg(qern::FormatLongTime(m_end->value),
             m_failure.isEmpty() ? QStringLiteral("the program's data file did not take it") : m_failure);
}
