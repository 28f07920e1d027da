// Interim: the bodies that wait for the file-state and class-mapping services.
#include "platform/Exception.h"
#include "sync/SyncStages.h"

static void NotYet() { throw qern::Exception(QStringLiteral("Stage not available in this build")); }
void TSyncStages::GetDefinitions(TQRXSyncThread&) { NotYet(); }
void TSyncStages::GetFiles(TQRXSyncThread&) { NotYet(); }
void TSyncStages::GetPhotos(TQRXSyncThread&) { NotYet(); }
void TSyncStages::PostFiles(TQRXSyncThread&) { NotYet(); }
void TSyncStages::PostPhotos(TQRXSyncThread&) { NotYet(); }
QStringList TSyncStages::CollectPhotoNames(bool) { return {}; }
