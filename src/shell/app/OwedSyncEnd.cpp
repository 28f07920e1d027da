#include "shell/app/OwedSyncEnd.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "platform/orm/DataFileFailure.h"
#include "platform/orm/DataFileWaits.h"

namespace {

const QString kNoSettingsRow = QStringLiteral("The program's settings were not found in its data file.");

// LastSync and LastSyncLog of the row and nothing else: a flush would also
// store what a screen holds in its objects and the user has not kept (the
// close's "without the changes" answered Yes). Taken into the row in memory
// only once the data file has them: a failed write leaves the row as stored.
void WriteSyncEnd(TQXSettings& settings, TDateTime end, const QString& log)
{
    TLocalDatabase* database = LocalDatabase();
    qern::orm::TObjectManager* manager = database ? database->ObjectManager() : nullptr;
    if (!manager || !manager->IsManaged(&settings))
        throw qern::Exception(kNoSettingsRow);
    manager->WriteShared({{{&settings}, QStringLiteral("FLastSync"), qern::rtti::Value(end.value), true},
                          {{&settings}, QStringLiteral("FLastSyncLog"), qern::rtti::Value(log), true}});
    // A row the data file does not hold yet is left out of a shared write.
    if (!(settings.LastSync() == end))
        throw qern::Exception(kNoSettingsRow);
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
        WriteSyncEnd(*settings, *m_end, m_log);
    } catch (const std::exception& e) {
        m_failure = qern::orm::FailureCause(e);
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
        // Its failure's own text: the words on the screen say what to do,
        // and the program tries again by itself.
        LogWarning(QStringLiteral("The end of the synchronization of %1 is not stored yet: %2")
                       .arg(qern::FormatLongTime(m_end->value), QString::fromUtf8(e.what())));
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
