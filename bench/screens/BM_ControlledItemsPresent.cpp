#include "BenchSizes.h"
#include "ScreenTestContext.h"
#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/itempopups/SubControllerControlledItemsRecommended.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <benchmark/benchmark.h>

// The recommended controlled-items popup over a file of areas x 20 existing
// items, with a control added to the first area and one more addition in
// every area: Present (up to its first paint) collects and flattens every area's items and options,
// matches them to the control's targets and sorts them; a keystroke filters
// the rows, resets the grid and repaints it. One iteration presents the popup, types
// "item 1" into its search one character at a time and closes it. Sizes: 30
// and 300 areas. Targets at 300 areas: Present under 200 ms, a keystroke
// under 20 ms. Counters: present_ms, keystroke_ms (mean over the 6), rows.

namespace {

QString ItemText(const QString& name, const QString& classIdentifier)
{
    TIBF_AreaItem item;
    item.SetName(name);
    item.SetClassIdentifier(classIdentifier);
    item.SetItemCount(1);
    item.SetControlEnergyConsumptionRateSavingsPercentage(30.0);
    return SerializeAreaItemToString(&item);
}

std::unique_ptr<TransformationV1> Addition(const QString& id, const QString& itemText, const QStringList& areaIDs)
{
    auto t = std::make_unique<TransformationV1>();
    t->id = id;
    t->operation = QStringLiteral("add");
    t->actionV1 = std::make_unique<TransformationActionV1>();
    t->actionV1->jsonObject = itemText;
    for (const QString& areaID : areaIDs) {
        auto target = std::make_unique<AreaTarget>();
        target->areaCompareID = areaID;
        target->count = 1;
        t->actionV1->targets.push_back(std::move(target));
    }
    return t;
}

void BM_ControlledItemsPresent(benchmark::State& state)
{
    const int areas = int(state.range(0));
    TScreenTestContext kit;
    TIBF_File file;
    QStringList areaIDs;
    for (int a = 0; a < areas; ++a) {
        auto* area = new TIBF_Area;
        area->SetName(QStringLiteral("Area %1").arg(a));
        area->SetCompareID(QUuid::createUuid());
        area->SetFile(&file);
        file.Areas().Add(area);
        areaIDs << qern::GuidToString(*area->CompareID());
        for (int i = 0; i < 20; ++i) {
            auto* item = new TIBF_AreaItem;
            item->SetName(QStringLiteral("Item %1").arg(i));
            item->SetClassIdentifier(QStringLiteral("Lighting"));
            item->SetAreaItemHashID(QStringLiteral("H%1-%2").arg(a).arg(i));
            item->SetItemCount(2);
            item->SetArea(area);
            area->AreaItems().Add(item);
        }
    }
    TMeasures measures;
    auto measure = std::make_unique<Measure>();
    measure->id = QStringLiteral("M");
    measure->usage = QStringLiteral("Collection");
    measure->transformations.push_back(Addition(
        QStringLiteral("TC"), ItemText(QStringLiteral("Sensor"), QStringLiteral("Sensor")), {areaIDs.first()}));
    measure->transformations.push_back(
        Addition(QStringLiteral("TA"), ItemText(QStringLiteral("Panel"), QStringLiteral("Lighting")), areaIDs));
    measures.items.push_back(std::move(measure));
    file.SetFileMeasures(TMeasuresEngine::MeasuresToJSON(&measures));
    TMeasuresEngine engine;
    engine.SetFile(&file);

    QWidget parent;
    parent.resize(1024, 700);
    parent.show();
    const QString typed = QStringLiteral("item 1");
    double presentMs = 0, keystrokeMs = 0, rows = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        auto popup = MakePopup<TSubControllerControlledItemsRecommended>(kit.Context());
        auto& dto = popup->dto();
        dto.measureEngine = &engine;
        dto.currentFile = &file;
        dto.controlname = QStringLiteral("Sensor");
        dto.controlMeasureID = QStringLiteral("M");
        dto.controlTransformationID = QStringLiteral("TC");
        dto.controlAreaID = areaIDs.first();
        dto.controlAreaName = QStringLiteral("Area 0");
        dto.controlClassIdentifier = QStringLiteral("Sensor");
        timer.start();
        popup->Present(&parent);
        QApplication::processEvents(); // the first paint
        presentMs += double(timer.nsecsElapsed()) / 1e6;
        rows = double(popup->View()->sgControlledItems()->model()->rowCount());
        timer.start();
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            popup->View()->edtSearch()->setText(typed.left(length));
            popup->View()->sgControlledItems()->viewport()->repaint();
        }
        keystrokeMs += double(timer.nsecsElapsed()) / 1e6 / double(typed.size());
    }
    state.counters["present_ms"] = presentMs / double(state.iterations());
    state.counters["keystroke_ms"] = keystrokeMs / double(state.iterations());
    state.counters["rows"] = rows;
}

} // namespace

BENCHMARK(BM_ControlledItemsPresent)
    ->ArgsProduct({BenchSizes({30, 300})})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
