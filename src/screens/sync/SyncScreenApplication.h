#pragma once

// What the synchronization screens need of the application object beyond the
// application context: the synchronizing flag, the catalog-index loader, a
// runner for a run and the keeper of a run's end not stored yet.
// TQXSyncScreenApplication answers it over TQXApplication; tests give a fake
// whose runners have scripted stages.

#include "shell/app/OwedSyncEnd.h"

#include <QString>
#include <memory>

class TQRXSyncThread;
class TQXApplication;

class ISyncScreenApplication {
public:
    virtual ~ISyncScreenApplication() = default;
    // While set, property changes do not mark the current file as changed.
    virtual void SetSynchronizing(bool value) = 0;
    // Stops the catalog-index loader when it is still loading.
    virtual void StopCatalogLoader() = 0;
    // Restarts the catalog-index loader and reloads the per-program caches.
    virtual void UpdateAreaItemLookup() = 0;
    // A runner for one run against the service at url.
    virtual std::unique_ptr<TQRXSyncThread> NewRunner(const QString& url, const QString& user, const QString& password)
        = 0;
    // The run's end the data file has not taken yet: one for the program,
    // kept through every screen's leave until it is stored.
    virtual TOwedSyncEnd& OwedRunEnd() = 0;
};

class TQXSyncScreenApplication : public ISyncScreenApplication {
public:
    explicit TQXSyncScreenApplication(TQXApplication& application) : m_application(application) { }

    void SetSynchronizing(bool value) override;
    void StopCatalogLoader() override;
    void UpdateAreaItemLookup() override;
    std::unique_ptr<TQRXSyncThread> NewRunner(const QString& url, const QString& user,
                                              const QString& password) override;
    TOwedSyncEnd& OwedRunEnd() override;

private:
    TQXApplication& m_application;
};
