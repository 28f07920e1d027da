/*
 * Measures the expression engine in three ways: evaluating directly from an item, evaluating over
 * variables prepared beforehand, and preparing the variables of a whole file. Each benchmark first
 * creates a MappedCatalog, because the property names used in expressions become known through its
 * registries. Both evaluation benchmarks share the same 50-operator tree and try it once before
 * timing, so that a tree without a numeric result is reported and not timed.
 */
#include "BenchSizes.h"
#include "FakeApplicationContext.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal_dto/ProposalDTOs.h"
#include "services/ClassMappingHelpers.h"
#include "services/ExpressionEngine.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <benchmark/benchmark.h>

// Rules run while proposals are calculated, once per item and measure: a
// 50-node expression evaluated 100,000 times stays under 200 ms, and the
// complete data of a 6,000-item file with 150 mapped properties per item is
// prepared in under 100 ms.
namespace {

// Only the type "variable" stores the text as a variable name; any other type stores it as a
// literal.
std::unique_ptr<Operand> Operand_(const char* type, const QString& text)
{
    auto o = std::make_unique<Operand>();
    o->_type = QString::fromUtf8(type);
    if (o->_type == QStringLiteral("variable"))
        o->_variable = text;
    else
        o->_literal = text;
    return o;
}

// Takes ownership of the expression and wraps it, so that a subtree can stand as an operand of its
// parent.
std::unique_ptr<Operand> Nested(std::unique_ptr<Expression> e)
{
    auto o = std::make_unique<Operand>();
    o->_type = QStringLiteral("expression");
    o->_expression = std::move(e);
    return o;
}

// A tree of `nodes` operators over variables and literals.
std::unique_ptr<Expression> MakeTree(int nodes, int& counter)
{
    // Sums and differences of products keep the values small.
    auto e = std::make_unique<Expression>();
    // The counter is shared by the whole tree and rises once per node, parent first, so the root
    // gets "-" and the next node "+". A leaf uses up a number too, although its operator is
    // replaced by "*".
    e->_operator = counter++ % 2 ? QStringLiteral("+") : QStringLiteral("-");
    // The recursion ends only here, so nodes must be at least 1. With F1 at 40, as both evaluation
    // benchmarks set it, a leaf gives 40 * 1.5 = 60.
    if (nodes == 1) {
        e->_operator = QStringLiteral("*");
        e->_operand1 = Operand_("variable", QStringLiteral("Property 0"));
        e->_operand2 = Operand_("literal", QStringLiteral("1.5"));
        return e;
    }
    // This node counts as one and the rest is split, the odd one going right: 50 becomes 1 + 24 +
    // 25. With 2 nodes the left share is 0 and a literal takes its place, while the right share is
    // never below 1.
    const int left = (nodes - 1) / 2;
    const int right = nodes - 1 - left;
    e->_operand1 = left > 0 ? Nested(MakeTree(left, counter)) : Operand_("literal", QStringLiteral("2"));
    e->_operand2 = Nested(MakeTree(right, counter));
    return e;
}

// Installs a database whose catalog maps `properties` generic columns of the
// class "LAMP", and builds the registries.
struct MappedCatalog {
    // Maps the first `properties` columns named by the pattern.
    MappedCatalog(int properties, const QString& columnPattern)
    {
        // The database is installed and the module saved before the registries are initialized, as
        // Initialize() is given neither of them.
        SetLocalDatabase(&db);
        auto* module = new TIBF_AreaItemClassMappingModule;
        auto* mapping = new TIBF_AreaItemClassMapping;
        mapping->SetClassIdentifier(QStringLiteral("LAMP"));
        const QRegularExpression generic(columnPattern);
        int added = 0;
        for (const auto* property : TIBF_AreaItem::StaticClassInfo().AllProperties()) {
            // Names count from 0 in the order of AllProperties(), so "Property 0" is the first
            // matching column. If fewer columns match than asked for, fewer are mapped.
            if (added == properties || !generic.match(property->name).hasMatch())
                continue;
            auto* row = new TIBF_MappingProperty;
            row->SetName(QStringLiteral("Property %1").arg(added++));
            row->SetColumnName(property->name);
            mapping->Properties().Add(row);
            columns << property->name;
        }
        module->ClassMappings().Add(mapping);
        db.ObjectManager()->Save(module);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
    }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while db still exists.
    ~MappedCatalog() { SetLocalDatabase(nullptr); }

    // Declared before db and therefore destroyed after it.
    TempDocuments docs;
    TLocalDatabase db;
    QStringList columns;
};

} // namespace

// Compares evaluation straight from the item, without any setup call, with the prepared form;
// raw_ms reports the latter.
static void BM_ExpressionEvaluate(benchmark::State& state)
{
    FakeApplicationContext context;
    MappedCatalog catalog(1, QStringLiteral("^F1$"));
    TIBF_AreaItem item;
    item.SetClassIdentifier(QStringLiteral("LAMP"));
    item.SetF(1, 40);
    int counter = 0;
    const auto tree = MakeTree(50, counter);
    TExpressionEngine engine;
    if (engine.CalculateExpressionLocalData(tree.get(), nullptr, &item).dataType != TResultDatatype::rdtDouble)
        state.SkipWithError("the expression does not give a number");
    const int evaluations = int(state.range(0));
    // One pass covers the full number of evaluations, so the reported time at 100,000 compares
    // directly with the 200 ms target.
    for (auto _ : state) {
        for (int i = 0; i < evaluations; ++i)
            benchmark::DoNotOptimize(engine.CalculateExpressionLocalData(tree.get(), nullptr, &item).valueDouble);
    }
    state.SetItemsProcessed(state.iterations() * evaluations);
    // The raw limit in the same run: the same evaluations over variables
    // prepared once (the fastest of a few rounds).
    TIBF_File file;
    // The prepared form gets an item of its own, linked with its area in both directions; the item
    // timed above has no area.
    TIBF_Area area;
    TIBF_AreaItem placed;
    placed.SetClassIdentifier(QStringLiteral("LAMP"));
    placed.SetF(1, 40);
    placed.SetArea(&area);
    area.AreaItems().Add(&placed);
    TExpressionEngine prepared;
    // Done once, outside the timer, so raw_ms holds evaluation alone.
    prepared.SetupSpecificAreaItemData(&file, &placed);
    if (prepared.CalculateExpression(tree.get(), nullptr, &placed).dataType != TResultDatatype::rdtDouble)
        state.SkipWithError("the prepared expression does not give a number");
    // Starts far above any real time so that the first round replaces it. Each round runs as many
    // evaluations as one pass of the timed loop, which makes the two figures comparable.
    double rawMs = 1e12;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < evaluations; ++i)
            benchmark::DoNotOptimize(prepared.CalculateExpression(tree.get(), nullptr, &placed).valueDouble);
        rawMs = std::min(rawMs, double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["raw_ms"] = rawMs;
}
BENCHMARK(BM_ExpressionEvaluate)->ArgsProduct({BenchSizes({25000, 100000})})->Unit(benchmark::kMillisecond);

// Times the prepared form as a benchmark of its own, this time with the area passed along; the
// setup call stays outside the loop.
static void BM_ExpressionEvaluatePrepared(benchmark::State& state)
{
    FakeApplicationContext context;
    MappedCatalog catalog(1, QStringLiteral("^F1$"));
    TIBF_File file;
    TIBF_Area area;
    TIBF_AreaItem item;
    item.SetClassIdentifier(QStringLiteral("LAMP"));
    item.SetF(1, 40);
    item.SetArea(&area);
    area.AreaItems().Add(&item);
    int counter = 0;
    const auto tree = MakeTree(50, counter);
    TExpressionEngine engine;
    engine.SetupSpecificAreaItemData(&file, &item);
    if (engine.CalculateExpression(tree.get(), &area, &item).dataType != TResultDatatype::rdtDouble)
        state.SkipWithError("the expression does not give a number");
    const int evaluations = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < evaluations; ++i)
            benchmark::DoNotOptimize(engine.CalculateExpression(tree.get(), &area, &item).valueDouble);
    }
    state.SetItemsProcessed(state.iterations() * evaluations);
}
BENCHMARK(BM_ExpressionEvaluatePrepared)->ArgsProduct({BenchSizes({10000, 100000})})->Unit(benchmark::kMillisecond);

static void BM_SetupCompleteData(benchmark::State& state)
{
    FakeApplicationContext context;
    // The pattern takes a prefix followed by digits alone, such as F12 or S100_7, which leaves out
    // the item's named properties.
    MappedCatalog catalog(150, QStringLiteral("^(F|I|B|S100_)\\d+$"));
    const int itemCount = int(state.range(0));
    TIBF_File file;
    std::vector<std::unique_ptr<TIBF_Area>> areas;
    std::vector<std::unique_ptr<TIBF_AreaItem>> items;
    for (int i = 0; i < itemCount; ++i) {
        // A new area starts at every fifteenth item, so 6,000 items fill 400 areas. The vector may
        // move its unique_ptrs as it grows, but the areas stay where they are, so the pointers
        // given to the file remain valid.
        if (i % 15 == 0) {
            areas.push_back(std::make_unique<TIBF_Area>());
            areas.back()->ClassType().FindField(QStringLiteral("ID"))->set(areas.back().get(), QUuid::createUuid());
            file.Areas().Add(areas.back().get());
        }
        auto item = std::make_unique<TIBF_AreaItem>();
        // Each item needs its own ID, because the prepared variables are looked up by it below.
        item->ClassType().FindField(QStringLiteral("ID"))->set(item.get(), QUuid::createUuid());
        item->SetClassIdentifier(QStringLiteral("LAMP"));
        // Ten of the mapped columns get values that vary by item: F2 of the item at index 3 is 2 *
        // 1.5 + 3 = 6.
        for (int n = 1; n <= 10; ++n)
            item->SetF(n, n * 1.5 + i);
        item->SetArea(areas.back().get());
        areas.back()->AreaItems().Add(item.get());
        items.push_back(std::move(item));
    }
    for (auto _ : state) {
        // A fresh engine on every pass keeps prepared data from carrying over; creating and
        // destroying it is part of the measured time.
        TExpressionEngine engine;
        engine.SetupCompleteData(&file);
        benchmark::DoNotOptimize(engine.AreaItemVariables(items.front()->ID()));
    }
    state.SetItemsProcessed(state.iterations() * itemCount);
}
BENCHMARK(BM_SetupCompleteData)->ArgsProduct({BenchSizes({1500, 6000})})->Unit(benchmark::kMillisecond);
