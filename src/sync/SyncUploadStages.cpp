#include "sync/SyncStages.h"

#include "model/ApplicationContext.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "model/json/QuendraJSONSerializer.h"
#include "platform/Clock.h"
#include "platform/DelphiText.h"
#include "platform/Exception.h"
#include "platform/SafePath.h"
#include "sync/UQRXFileActivities.h"
#include "sync/UQRXPhotos.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

void TSyncStages::PostActivities(TQRXSyncThread& runner, int activity)
{
    if (!RequireConnection(runner))
        return;
    runner.isSuccess = true;
    TQRXFileActivities client(runner.Connection());
    for (int i = 0; i < runner.fileIDs.size(); ++i) {
        runner.errorString.clear();
        runner.isSuccess
            = client.PutActivity(runner.fileIDs.at(i), runner.fileTypes.value(i), activity, runner.errorString);
        if (!runner.isSuccess) {
            runner.Progress(runner.errorString, false);
            break;
        }
    }
}
