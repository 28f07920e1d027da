#pragma once

// A small file graph held in memory for the engine's tests: the file owns
// nothing here, so the fixture keeps every area and item alive.

#include "FakeApplicationContext.h"
#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"

#include <QRegularExpression>
#include <memory>
#include <vector>

class EngineFile {
public:
    EngineFile() { file.SetFileID(QStringLiteral("F-1")); }

    // An area with the given compare id (braced text) and area count.
    TIBF_Area* AddArea(const QString& name, const QString& compareID, std::optional<int> areaCount = 1)
    {
        auto area = std::make_unique<TIBF_Area>();
        area->SetName(name);
        area->SetCompareID(qern::StringToGuid(compareID));
        area->SetAreaCount(areaCount);
        area->SetFile(&file);
        file.Areas().Add(area.get());
        areas.push_back(std::move(area));
        return areas.back().get();
    }

    // An item with an electricity rate in W (as stored), schedules and a count.
    TIBF_AreaItem* AddItem(TIBF_Area* area, const QString& name, const QString& hash, double watts, int count,
                           double hours, double hoursInPeak)
    {
        auto item = std::make_unique<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        item->SetAreaItemHashID(hash);
        item->SetEnergyConsumptionRateElectricity(watts);
        item->SetItemCount(count);
        item->SetOperating_Schedule(hours);
        item->SetOperating_ScheduleInPeak(hoursInPeak);
        item->SetArea(area);
        area->AreaItems().Add(item.get());
        items.push_back(std::move(item));
        return items.back().get();
    }

    TIBF_File file;
    std::vector<std::unique_ptr<TIBF_Area>> areas;
    std::vector<std::unique_ptr<TIBF_AreaItem>> items;
};

// The transport text of a free-standing catalog-like item.
inline QString ItemText(const QString& name, double watts, double materialCost = 0, double laborCost = 0,
                        double maintenance = 0, const QString& classIdentifier = QStringLiteral("Lighting"))
{
    TIBF_AreaItem item;
    item.SetName(name);
    item.SetClassIdentifier(classIdentifier);
    item.SetEnergyConsumptionRateElectricity(watts);
    item.SetMaterialCost(materialCost);
    item.SetLaborCost(laborCost);
    item.SetMaintenanceCostPerYear(maintenance);
    return SerializeAreaItemToString(&item);
}

inline bool IsBracedUpperGuid(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    return pattern.match(text).hasMatch();
}

// Fixes "now" for the test's lifetime.
class FixedClock {
public:
    explicit FixedClock(double now)
    {
        qern::SetClock([now] { return now; });
    }
    ~FixedClock() { qern::SetClock({}); }
};

// Measure document text written by hand for a test.
inline std::unique_ptr<Measure> MeasureFromText(const char* json)
{
    auto measure = std::make_unique<Measure>();
    Measure::Fields().Read(*measure, qern::json::ParseJsonObject(QString::fromUtf8(json)));
    return measure;
}

inline const QString kAreaA = QStringLiteral("{A1111111-1111-1111-1111-1111111111AA}");
inline const QString kAreaB = QStringLiteral("{B2222222-2222-2222-2222-2222222222BB}");
