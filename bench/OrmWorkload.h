#pragma once

// The anchor graph of a large device, shared by the database benchmarks:
// files x 100 areas x 15 items (20 files = 30,000 items), each file with a
// program, client and building info.

#include "model/entities/BuildingFoundation.h"

namespace orm_workload {

inline constexpr int kAreasPerFile = 100;
inline constexpr int kItemsPerArea = 15;

// An item's values as the inventory makes them: named values and a score of
// generic ones (texts, numbers, counts and flags).
inline void FillItem(TIBF_AreaItem* item, int i)
{
    item->SetClassIdentifier(QStringLiteral("LIGHTING_FIXTURE_%1").arg(i % 40));
    item->SetName(QStringLiteral("T8 fluorescent tube %1").arg(i));
    item->SetAreaItemHashID(QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')).toUpper());
    item->SetItemCount(i % 12);
    item->SetMaterialCost(12.5);
    item->SetLaborCost(4.0);
    item->SetEnergyConsumptionRateElectricity(32.0);
    item->SetOperating_Schedule(3000.0);
    for (int n = 1; n <= 4; ++n)
        item->SetS100(n, QStringLiteral("value %1-%2").arg(i).arg(n));
    for (int n = 1; n <= 8; ++n)
        item->SetF(n, 0.5 * n + i);
    for (int n = 1; n <= 4; ++n)
        item->SetI(n, n + i);
    for (int n = 1; n <= 4; ++n)
        item->SetB(n, n % 2 == 0);
}

inline TIBF_AreaItem* NewItem(TIBF_Area* area, int i)
{
    auto* item = new TIBF_AreaItem;
    FillItem(item, i);
    item->SetLastModifiedDate(TDateTime{45000.5});
    item->SetArea(area);
    area->AreaItems().Add(item);
    return item;
}

inline TIBF_UserExtension* NewAnchor(int files)
{
    auto* anchor = new TIBF_UserExtension;
    anchor->SetMobileDeviceName(QStringLiteral("bench device"));
    auto* program = new TIBF_Program;
    program->SetTitle(QStringLiteral("Program"));
    int counter = 0;
    for (int f = 0; f < files; ++f) {
        auto* file = new TIBF_File;
        file->SetFileID(QStringLiteral("F-%1").arg(f));
        file->SetProgram(program);
        auto* client = new TIBF_ClientInfo;
        client->SetCompany(QStringLiteral("Client %1").arg(f));
        client->SetFile(file);
        file->SetClientInfo(client);
        file->SetBuildingInfo(new TIBF_BuildingInfo);
        anchor->TransferFiles().Add(file);
        for (int a = 0; a < kAreasPerFile; ++a) {
            auto* area = new TIBF_Area;
            area->SetName(QStringLiteral("Area %1").arg(a));
            area->SetAreaType(QStringLiteral("Office"));
            area->SetWidth(10.0 + a);
            area->SetFile(file);
            file->Areas().Add(area);
            for (int i = 0; i < kItemsPerArea; ++i)
                NewItem(area, counter++);
        }
    }
    return anchor;
}

} // namespace orm_workload
