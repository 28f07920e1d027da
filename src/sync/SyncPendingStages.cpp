// Interim: the body that waits for the class-mapping registries.
#include "platform/Exception.h"
#include "sync/SyncStages.h"

void TSyncStages::GetDefinitions(TQRXSyncThread&)
{
    throw qern::Exception(QStringLiteral("Stage not available in this build"));
}
