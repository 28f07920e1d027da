#include "sync/SyncStages.h"

#include "model/ApplicationContext.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "model/json/QuendraJSONDeserializer.h"
#include "platform/DelphiText.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "sync/LogoHelper.h"
#include "sync/UQRXPhotos.h"

#include <QDir>
#include <QSaveFile>
#include <QSet>

namespace {

TQXSyncState* SyncState()
{
    TQXSettings* settings = TSyncStages::Settings();
    return settings ? settings->SyncState() : nullptr;
}

// Writes bytes whole under name in folder (replacing a file of that name).
void WriteWhole(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QSaveFile file(qern::JoinPlainFileName(folder, name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw qern::EInOutError(QStringLiteral("Cannot write ") + file.fileName());
}

} // namespace

void TSyncStages::GetLogos(TQRXSyncThread& runner)
{
    if (!RequireConnection(runner))
        return;
    runner.isSuccess = true;
    TLogoHelper helper;
    helper.Initialize();
    const QStringList missing = helper.IntegrateProgramAndFileLogos();
    TQRXPhotos client(runner.Connection());
    const QString folder = GetLogosFolder();
    for (const QString& name : missing) {
        try {
            QString error;
            QByteArray bytes;
            if (client.GetPhoto(QStringLiteral("portal://") + name, error, bytes))
                WriteWhole(folder, name, bytes);
        } catch (const qern::Exception& e) {
            LogDebug(QStringLiteral("Logo skipped: ") + name + QStringLiteral(": ") + e.Message());
        }
    }
    if (!missing.isEmpty())
        helper.Initialize();
    Reload(true);
    if (TQXSyncState* state = SyncState())
        state->SetIsLogosDownloaded(true);
    SaveSettings();
}
