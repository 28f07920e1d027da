/*
 * Times one text change in the generated view of an area item, against a class mapping and program
 * permissions built for that run. The mapping is saved and the registries rebuilt before the
 * program's rules reach the permissions object, and the layout generator then creates the editors.
 * The timed loop does nothing but set the text of Property1's editor. The permissions pointer and
 * the registries are put back at the end.
 */
#include "BenchSizes.h"

#include "ClassMappingBuilder.h"
#include "FakeApplicationContext.h"
#include "TempDocuments.h"
#include "components/controls/QuendraEdit.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "services/AreaItemPermissions.h"
#include "services/ClassMappingHelpers.h"
#include "shell/detailview/DetailViewLayoutGenerator.h"
#include "shell/detailview/LayoutStrategyOneColumn.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// The generic columns a mapping can name, numbers first.
QStringList ColumnNames(int count)
{
    QStringList columns;
    for (int i = 1; i <= 70; ++i)
        columns << QStringLiteral("F%1").arg(i);
    for (int i = 1; i <= 20; ++i)
        columns << QStringLiteral("I%1").arg(i);
    for (int i = 1; i <= 50; ++i)
        columns << QStringLiteral("S100_%1").arg(i);
    for (int i = 1; i <= 50; ++i)
        columns << QStringLiteral("B%1").arg(i);
    return columns.mid(0, count);
}

} // namespace

// One keystroke in the generated view of an area item with Range(0) mapped
// properties in 10 groups, a third of them with a program rule: the value is
// written, the groups are laid out again and every rule is checked
// (UpdateGroupStatus). The target is under 30 ms at 150 properties.
static void BM_DetailViewKeystroke(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TempDocuments docs;
    TLocalDatabase db;
    SetLocalDatabase(&db);
    FakeApplicationContext app;

    const QStringList columns = ColumnNames(count);
    std::vector<TMappingPropertyRow> properties;
    QStringList entries;
    const QString rule = QStringLiteral(R"({"_operator":"<","_operand1":{"_type":"literal","_literal":"1"},)"
                                        R"("_operand2":{"_type":"literal","_literal":"2"}})");
    for (int i = 0; i < columns.size(); ++i) {
        const QString name = QStringLiteral("Property%1").arg(i + 1);
        properties.push_back({name, columns[i], QString(), QStringLiteral("Group %1").arg(i % 10 + 1)});
        // Property1, the one edited below, is among those with a rule, since i starts at 0.
        entries << (i % 3 == 0 ? QStringLiteral(R"({"typeName":"BENCH","propertyName":"%1","validator":)"
                                                R"({"validateOnExisting":true,"validateOnRecommended":true,)"
                                                R"("validator":%2}})")
                                     .arg(name, rule)
                               : QStringLiteral(R"({"typeName":"BENCH","propertyName":"%1"})").arg(name));
    }
    auto* module = NewMappingModule(QStringLiteral("bench"));
    AddClassMapping(module, QStringLiteral("BENCH"), properties);
    db.ObjectManager()->Save(module);
    RebuildClassMappingRegistries(db);

    TIBF_Program program;
    program.SetClassIdentifiers(QStringLiteral(R"({"items":["BENCH"]})"));
    program.SetModulePermissions(QStringLiteral(R"({"areaItemProperties":[%1]})").arg(entries.join(',')));
    TAreaItemPermissions permissions;
    permissions.SetPermissionsForProgram(&program);
    app.permissions = &permissions;

    TIBF_AreaItem item;
    item.SetClassIdentifier(QStringLiteral("BENCH"));
    QWidget parent;
    parent.resize(600, 400);
    {
        TLayoutGenerator generator(std::make_unique<TLayoutStrategyOneColumn>());
        generator.GenerateLayout(&item, &parent, false);
        // A null result stays null through the static_cast, so a missing entry ends in the error
        // branch below.
        auto* entry = static_cast<TDetailViewBOEditorAdapterItem*>(
            generator.GetBOEditorAdapter()->FindByPropertyName(QStringLiteral("Property1")));
        auto* edit = entry ? dynamic_cast<TQuendraEdit*>(entry->editor.data()) : nullptr;
        if (!edit) {
            state.SkipWithError("no editor for Property1");
        } else {
            int n = 0;
            // The remainder keeps the text within three digits, and it differs from the previous
            // one on every pass.
            for (auto _ : state)
                edit->setText(QString::number(++n % 1000)); // one keystroke's change
            // Property1 is mapped to F1. After 1,234 passes the last text was "234", so F(1) must
            // be 234; an unset value reads as -1, which never matches.
            if (item.F(1).value_or(-1) != double(n % 1000))
                state.SkipWithError("the keystroke was not written");
        }
        // Rounds up to match i % 3 == 0 above: 17 rules for 50 properties, 50 for 150.
        state.counters["rules"] = double((count + 2) / 3);
        generator.ClearLayout(&item, &parent);
    }
    // permissions is destroyed before app, which must not keep a pointer to it.
    app.permissions = nullptr;
    ResetClassMappingRegistries();
}
BENCHMARK(BM_DetailViewKeystroke)->ArgsProduct({BenchSizes({50, 150})})->Unit(benchmark::kMillisecond);
