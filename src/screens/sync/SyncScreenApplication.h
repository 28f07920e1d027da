#pragma once

// What the synchronization screens need of the application object beyond the
// application context: the synchronizing flag, the catalog-index loader and
// a runner for a run. TQXSyncScreenApplication answers it over TQXApplication;
// tests give a fake whose runners have scripted stages.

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
};

class TQXSyncScreenApplication : public ISyncScreenApplication {
public:
    explicit TQXSyncScreenApplication(TQXApplication& application) : m_application(application) { }

    void SetSynchronizing(bool value) override;
    void StopCatalogLoader() override;
    void UpdateAreaItemLookup() override;
    std::unique_ptr<TQRXSyncThread> NewRunner(const QString& url, const QString& user,
                                              const QString& password) override;

private:
    TQXApplication& m_application;
};
