/*
 * Builds one linked TIBF_File graph in memory and returns it together with the storage that owns
 * it. MakeFixtureFile creates its objects through FixtureFile::Make, which takes ownership and
 * hands out the next id, so the graph's plain pointers are good only while the FixtureFile lives.
 * File, program and related records come first, then areas with their items, the control links
 * between those items, and last costs, schedules and to-dos. That order is part of the result,
 * because it decides each object's GUID.
 */
#pragma once

// A site file with everything the entity JSON format carries: client and
// building information, areas with items (one item controlling items in both
// areas), utilities with tiered costs, operating schedules and to-dos, the
// program, and the members that are never synchronized (building, user
// links, item organizations). GUIDs and dates are fixed, so the written text
// is the same on every run. Header-only so the benchmarks can use it too.

#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"

#include <memory>
#include <vector>

namespace jsonfile {

// {100000NN-2000-3000-4000-0000000000NN}
inline QUuid Guid(uint n)
{
    // The first group takes in the whole of n, the last two bytes its low 16 bits: n = 300 is
    // 0x12C and gives 1000012C-2000-3000-4000-00000000012C.
    return QUuid(0x10000000u + n, 0x2000, 0x3000, 0x40, 0, 0, 0, 0, 0, uchar(n >> 8), uchar(n));
}

inline TDateTime Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return TDateTime{qern::EncodeDateTime(qern::DateTimeParts{y, mo, d, h, mi, s, ms})};
}

// Can be moved but not copied, since it holds unique pointers. A move leaves the objects where
// they are, so file, program and the links inside the graph keep pointing at them.
struct FixtureFile {
    std::vector<std::unique_ptr<TObject>> objects;
    TIBF_File* file = nullptr;
    TIBF_Program* program = nullptr;
    // Goes up by one with each Make: with the default counts the file gets 1, the program 2, the
    // first area 9 and its items 10 and 11. A Make call added in the middle shifts the ids of all
    // later objects, and with them the written text.
    uint nextId = 1;

    // Writes the id through the field descriptor. T must describe a field named ID, because the
    // lookup result is used unchecked.
    template <typename T>
    T* Make()
    {
        auto obj = std::make_unique<T>();
        obj->ClassType().FindField(QStringLiteral("ID"))->set(obj.get(), qern::rtti::Value(Guid(nextId++)));
        T* raw = obj.get();
        objects.push_back(std::move(obj));
        return raw;
    }
};

// areas x itemsPerArea items; the first item of the first area controls the
// second item of every area.
inline FixtureFile MakeFixtureFile(int areaCount = 2, int itemsPerArea = 2)
{
    FixtureFile fx;
    TIBF_File* file = fx.file = fx.Make<TIBF_File>();
    file->SetGoogleAddress(QStringLiteral("1 Main St, Springfield"));
    file->SetFileID(QStringLiteral("F-1001"));
    file->SetFileType(TEnumFileType::ProposalData);
    file->SetFileTypeIndex(2);
    file->SetFileState(TEnumFileState::InProgress);
    file->SetDefault_Operating_Schedule(3000);
    file->SetLocked(false);
    file->SetIsArchived(false);
    file->SetLastModifiedDate(Date(2024, 5, 6, 7, 8, 9, 123));
    file->SetAttachments(QStringLiteral("[]"));
    file->SetFileMeasures(QStringLiteral(R"([{"MeasureID":"M1","Name":"LED retrofit"}])"));
    // Quotes, a slash and non-ASCII letters sit inside a string that is itself JSON, so writing it
    // needs a second level of escaping.
    file->SetFileProposals(QStringLiteral(R"({"Proposals":[{"ProposalID":"P1","Title":"Lighting upgrade, phase one",)"
                                          R"("Measures":["M1"],"Notes":"Größe / Ümlaut"}]})"));
    file->SetSelectedPrograms(QStringLiteral("[\"Program X\"]"));
    file->SetConfiguration(QStringLiteral("{\"Stage\":1}"));
    file->SetHistory(QStringLiteral("line 1\r\nline 2\ttab"));

    auto* program = fx.program = fx.Make<TIBF_Program>();
    program->SetTitle(QStringLiteral("Program X"));
    program->SetMeasureLibrary(QStringLiteral("[]"));
    file->SetProgram(program);

    auto* organization = fx.Make<TIQZ_Organization>();
    organization->SetName(QStringLiteral("Utility Co"));
    auto* building = fx.Make<TIBF_Building>();
    building->SetGoogleAddress(QStringLiteral("1 Main St"));
    building->Files().Add(file);
    file->SetBuilding(building);
    auto* assigned = fx.Make<TIBF_UserLinkAssignedToUsers>();
    assigned->SetFileBacklink(file);
    file->AssignedToUsers().Add(assigned);
    auto* visible = fx.Make<TIBF_UserLinkVisibleToUsers>();
    visible->SetFileBacklink(file);
    file->VisibleToUsers().Add(visible);

    auto* client = fx.Make<TIBF_ClientInfo>();
    client->SetCompany(QStringLiteral("ACME & Sons"));
    client->SetFirstName(QStringLiteral("Ada"));
    client->SetLastName(QStringLiteral("O'Neil"));
    client->SetCity(QStringLiteral("Springfield"));
    client->SetMailingSameAsProperty(true);
    client->SetS100(1, QStringLiteral("Customer #7"));
    client->SetF(1, 2.5);
    client->SetFile(file);
    file->SetClientInfo(client);

    auto* info = fx.Make<TIBF_BuildingInfo>();
    info->SetClassIdentifier(QStringLiteral("OfficeInfo"));
    info->SetBuildingType(QStringLiteral("Office"));
    info->SetTotalArea(12500.75);
    info->SetYearBuilt(1987);
    info->SetB(1, true);
    file->SetBuildingInfo(info);

    TIBF_AreaItem* controller = nullptr;
    // With the defaults this holds Item 1.2 and Item 2.2, and controller is Item 1.1. With fewer
    // than two items per area it stays empty, so the link loop below never uses controller, which
    // is null when there are no items.
    std::vector<TIBF_AreaItem*> controlled;
    for (int a = 0; a < areaCount; ++a) {
        auto* area = fx.Make<TIBF_Area>();
        area->SetAreaType(QStringLiteral("Office"));
        area->SetName(QStringLiteral("Area %1").arg(a + 1));
        area->SetWidth(20);
        area->SetDepth(30.5);
        area->SetAreaCount(1);
        area->SetLastModifiedDate(Date(2024, 5, 6));
        area->SetS100(1, QStringLiteral("North wing"));
        area->SetFile(file);
        file->Areas().Add(area);
        for (int i = 0; i < itemsPerArea; ++i) {
            auto* item = fx.Make<TIBF_AreaItem>();
            item->SetClassIdentifier(i == 0 ? QStringLiteral("LightingControl") : QStringLiteral("LightingFixture"));
            item->SetName(QStringLiteral("Item %1.%2").arg(a + 1).arg(i + 1));
            item->SetMeasureUnit(QStringLiteral("each"));
            item->SetMaterialCost(125.4 + i);
            item->SetLaborCost(1.0 / 3.0);
            item->SetItemCount(4 + i);
            item->SetUseDeemedSavings(i % 2 == 0);
            item->SetEnergyConsumptionRateElectricity(0.0575);
            item->SetNeedsIdentification(false);
            item->SetLastModifiedDate(Date(2024, 5, 6, 10, 0, 0, 5));
            // Gives 1000 and 1001 in the first area, 1100 and 1101 in the second. The values stay
            // distinct while an area has at most 100 items.
            item->SetAreaItemHashID(QStringLiteral("%1").arg(1000 + a * 100 + i));
            item->SetS100(1, QStringLiteral("T8 4ft"));
            item->SetF(1, 32);
            item->SetF(2, 0.88);
            item->SetI(1, 2);
            item->SetB(1, true);
            item->SetSExpressions(1, QStringLiteral("F1*I1"));
            item->SetArea(area);
            item->SetOrganization(organization);
            area->AreaItems().Add(item);
            if (a == 0 && i == 0)
                controller = item;
            else if (i == 1)
                controlled.push_back(item);
        }
    }
    for (TIBF_AreaItem* item : controlled) {
        auto* link = fx.Make<TIBF_ControlAreaItem>();
        // Control takes the item being controlled; the controlling one is the item whose list
        // receives the link. The count is copied from the controlled item, 5 for the second item
        // of an area.
        link->SetControl(item);
        link->SetAreaItemLinkID(item->ID());
        link->SetControlledCount(item->ItemCount());
        controller->ControlledItems().Add(link);
    }

    auto* utility = fx.Make<TIBF_Utility>();
    utility->SetName(QStringLiteral("Electric"));
    utility->SetFuelType(QStringLiteral("Electricity"));
    utility->SetCost(0.12);
    utility->SetAccountNumber(QStringLiteral("ACC-42"));
    utility->SetFile(file);
    file->Utilities().Add(utility);
    for (int t = 0; t < 2; ++t) {
        auto* tier = fx.Make<TIBF_TieredCost>();
        tier->SetName(QStringLiteral("Tier %1").arg(t + 1));
        // The first tier ends at 500 and the second has a null limit, so a filled and an empty
        // nullable both occur.
        tier->SetMaxUnit(t == 0 ? Nullable<double>(500) : Nullable<double>());
        tier->SetCostPerUnit(0.1 + 0.05 * t);
        tier->SetUtility(utility);
        utility->TieredCosts().Add(tier);
    }

    const char* schedules[] = {"Office hours", "Around the clock"};
    for (int s = 0; s < 2; ++s) {
        auto* schedule = fx.Make<TIBF_OperatingSchedule>();
        schedule->SetName(QString::fromUtf8(schedules[s]));
        schedule->SetHoursPerYear(s == 0 ? 2600 : 8760);
        schedule->SetFile(file);
        file->Operating_Schedules().Add(schedule);
    }
    for (int t = 0; t < 2; ++t) {
        auto* todo = fx.Make<TIBF_ToDo>();
        todo->SetTask(t == 0 ? QStringLiteral("Photograph the meter") : QStringLiteral("Ask for the \"old\" bills"));
        todo->SetCompleted(t == 1);
        todo->SetBacklink(file);
        file->ToDo().Add(todo);
    }
    return fx;
}

} // namespace jsonfile
