#pragma once

// A device as an assessor's season leaves it: a signed-in user whose first
// synchronization is done, and files of 30 areas x 50 items, each item with a
// few generic columns set.

#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/orm/ObjectManager.h"
#include "shell/app/QXApplication.h"

constexpr int kDeviceAreasPerFile = 30;
constexpr int kDeviceItemsPerArea = 50;

// Stores the settings row and the files through the application's open database.
inline void FillDevice(TQXApplication& app, int files)
{
    auto& om = *app.Database()->ObjectManager();
    auto* settings = new TQXSettings;
    settings->SetUserID(QStringLiteral("bench"));
    settings->SetUsername(QStringLiteral("bench"));
    settings->SetIsUserAndPasswordCorrect(true);
    auto* syncState = new TQXSyncState;
    syncState->SetIsFirstSyncDone(true);
    settings->SetSyncState(syncState);
    settings->SetUserData(new TQXUserData);
    om.Save(settings);
    auto* anchor = new TIBF_UserExtension;
    for (int f = 0; f < files; ++f) {
        auto* file = new TIBF_File;
        file->SetFileID(QStringLiteral("F%1").arg(f));
        file->SetGoogleAddress(QStringLiteral("%1 Main Street").arg(f));
        anchor->TransferFiles().Add(file);
        auto* utility = new TIBF_Utility;
        utility->SetFuelType(QStringLiteral("Electricity"));
        utility->SetFile(file);
        file->Utilities().Add(utility);
        for (int a = 0; a < kDeviceAreasPerFile; ++a) {
            auto* area = new TIBF_Area;
            area->SetName(QStringLiteral("Area %1").arg(a));
            area->SetAreaCount(1 + a % 3);
            area->SetFile(file);
            file->Areas().Add(area);
            for (int i = 0; i < kDeviceItemsPerArea; ++i) {
                auto* item = new TIBF_AreaItem;
                item->SetName(QStringLiteral("Item %1").arg(i % 20));
                item->SetClassIdentifier(QStringLiteral("LIGHTING"));
                item->SetItemCount(1 + i % 4);
                item->SetOperating_Schedule(double(1000 + i % 5));
                item->SetEnergyConsumptionRateElectricity(20.0 + i % 20);
                for (int n = 1; n <= 5; ++n)
                    item->SetS100(n, QStringLiteral("Text %1 of item %2").arg(n).arg(i));
                for (int n = 1; n <= 5; ++n)
                    item->SetF(n, n * 1.5 + i);
                item->SetArea(area);
                area->AreaItems().Add(item);
            }
        }
    }
    om.Save(anchor);
    om.Flush();
}
