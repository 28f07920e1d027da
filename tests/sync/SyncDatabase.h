#pragma once

// A real local database in a temporary documents folder, installed as the
// application's, with a fake application context whose settings row and
// anchor are kept the way the start-up object keeps them.

#include "FakeApplicationContext.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"

class SyncDatabase {
public:
    SyncDatabase()
    {
        m_previous = SetLocalDatabase(&db);
        m_callback = db.AddObjectManagerReplacedCallback([this] {
            context.settings = nullptr;
            context.anchor = nullptr;
        });
        auto* manager = db.ObjectManager();
        auto settings = std::make_unique<TQXSettings>();
        settings->SetSyncState(new TQXSyncState);
        settings->SetUserData(new TQXUserData);
        manager->Save(std::move(settings));
        manager->Flush();
        context.synchronizing = true;
        context.ReloadSettings();
        context.CheckAnchorObject();
    }
    ~SyncDatabase()
    {
        db.RemoveObjectManagerReplacedCallback(m_callback);
        SetLocalDatabase(m_previous);
    }
    TQXSettings* Settings() const { return context.settings; }
    // The settings row as stored: the object manager emptied and read again.
    TQXSettings* StoredSettings()
    {
        db.ClearObjectManager();
        context.ReloadSettings();
        context.CheckAnchorObject();
        return context.settings;
    }
    template <typename T>
    int Count()
    {
        return int(db.ObjectManager()->FindAll<T>().size());
    }

    TempDocuments documents;
    TLocalDatabase db;
    FakeApplicationContext context;

private:
    TLocalDatabase* m_previous = nullptr;
    int m_callback = 0;
};
