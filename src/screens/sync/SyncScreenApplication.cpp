/*
 * Forwards what the synchronization screens need to the application object, which holds the shared
 * state, and builds the runner for a run.
 */
#include "screens/sync/SyncScreenApplication.h"

#include "services/AreaItemLookup.h"
#include "shell/app/QXApplication.h"
#include "sync/QRXSyncThread.h"

void TQXSyncScreenApplication::SetSynchronizing(bool value) { m_application.setSynchronizing(value); }

// Does nothing when there is no lookup or it has finished initializing.
void TQXSyncScreenApplication::StopCatalogLoader()
{
    // The run replaces the catalog folder the loader reads.
    if (TAreaItemLookup* lookup = m_application.areaItemlookup(); lookup && lookup->IsInitializing())
        lookup->TerminateThread();
}

void TQXSyncScreenApplication::UpdateAreaItemLookup() { m_application.UpdateAreaItemLookup(); }

// The caller owns the runner.
std::unique_ptr<TQRXSyncThread> TQXSyncScreenApplication::NewRunner(const QString& url, const QString& user,
                                                                    const QString& password)
{
    return std::make_unique<TQRXSyncThread>(url, user, password);
}

// Returns a reference, so changes made through it reach the application's own record.
TOwedSyncEnd& TQXSyncScreenApplication::OwedRunEnd() { return m_application.OwedSyncEnd(); }
