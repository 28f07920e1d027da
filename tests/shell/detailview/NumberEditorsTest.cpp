// Every number editor the detail views generate, found through the number
// entries they are made of (a kind added later is found the same way):
// what an assessor types is stored exactly as the number it reads as, or not
// at all, never with its digits joined or cut, and the box says why; hours
// and demand take no sign.

#include "DetailViewFixture.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraNumberBox.h"
#include "platform/TextFormats.h"
#include "shell/detailview/DetailViewLayoutGenerator.h"
#include "shell/detailview/LayoutStrategyOneColumn.h"
#include "shell/detailview/OperatingScheduleEditor.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

void Type(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, c.unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

bool IsInside(const QWidget* widget, const QWidget* ancestor)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

class NumberEditorsTest : public DetailViewFixture {
protected:
    TLayoutGenerator generator{std::make_unique<TLayoutStrategyOneColumn>()};

    // The adapter item of an editor, or of the composite it is part of.
    TDetailViewBOEditorAdapterItem* ItemOf(QWidget* widget)
    {
        for (QWidget* w = widget; w; w = w->parentWidget())
            if (auto* item = generator.GetBOEditorAdapter()->FindByEditor(w))
                return item;
        return nullptr;
    }
};

} // namespace

TEST_F(NumberEditorsTest, TypedCommasAndSeparatorsNeverJoinTheDigits)
{
    // One line of every number kind a mapping of an area item gives: whole
    // numbers and decimals, with and without a value list, and the
    // schedule's hours.
    Map({{"Lamps", "I2"},
         {"Demand per Unit", "EnergyConsumptionRateElectricity"},
         {"Listed Lamps", "I4", "", "Colors", true},
         {"Listed Watts", "F1", "", "Colors", true},
         {"Operating_Schedule", "Operating_Schedule"}});
    Allow({});
    QWidget parent;
    parent.resize(600, 100);
    generator.GenerateLayout(&item, &parent, false);
    parent.show();

    // What a text needs of the box to be taken as the number it reads as;
    // any other text is refused and 7 stays.
    struct TypedCase {
        QString typed;
        bool number; // a plain number at all
        bool needsDecimals; // the point is a decimal mark
        bool needsSign; // negative: not for hours or demand
        bool beyondWhole; // beyond what a whole-number property holds
        double value;
    };
    const QList<TypedCase> cases
        = {{"12,5", false, false, false, false, 0},      {"1,000", false, false, false, false, 0},
           {"1 000", false, false, false, false, 0},     {"1.2.3", false, false, false, false, 0},
           {"12.5", true, true, false, false, 12.5},     {"-3", true, false, true, false, -3},
           {"3000000000", true, false, false, true, 3e9}};
    QStringList covered;
    for (TNumberEntry* entry : TNumberEntry::All()) {
        if (!IsInside(entry->Box(), &parent))
            continue;
        TDetailViewBOEditorAdapterItem* adapterItem = ItemOf(entry->Box());
        ASSERT_NE(adapterItem, nullptr);
        const QString name = adapterItem->boProperty->Name();
        covered << name;
        const bool takesDecimals = entry->Takes().contains(QLatin1Char('.'));
        for (const TypedCase& c : cases) {
            SCOPED_TRACE((name + QLatin1Char(' ') + c.typed).toStdString());
            // The editor shows 7, and 7 is stored.
            if (auto* box = qobject_cast<QAbstractSpinBox*>(entry->Box()))
                static_cast<QDoubleSpinBox*>(box)->setValue(7);
            else
                entry->Edit()->setText(QStringLiteral("7"));
            ASSERT_EQ(adapterItem->boProperty->GetValue(&item).ToDouble(), 7.0);
            entry->Edit()->selectAll();
            Type(qobject_cast<QAbstractSpinBox*>(entry->Box()) ? entry->Box() : entry->Edit(), c.typed);
            const double stored = adapterItem->boProperty->GetValue(&item).ToDouble();
            const bool taken = c.number && (!c.needsDecimals || takesDecimals) && (!c.needsSign || entry->Rule().sign)
                && (!c.beyondWhole || takesDecimals);
            EXPECT_EQ(stored, taken ? c.value : 7.0);
            EXPECT_EQ(entry->RefusalText().isEmpty(), taken);
            EXPECT_EQ(entry->Edit()->text(), c.typed); // as typed, nothing dropped
        }
    }
    // As the assessor sees it: "12,5" in Demand per Unit and in Operating Hours.
    if (const QString folder = qEnvironmentVariable("QERN_SCREENSHOTS"); !folder.isEmpty()) {
        // Mended first: nothing here takes the focus away, which hides a message.
        for (TNumberEntry* entry : TNumberEntry::All())
            if (IsInside(entry->Box(), &parent))
                entry->Edit()->setText(QStringLiteral("7"));
        for (TNumberEntry* entry : TNumberEntry::All()) {
            const QString name = IsInside(entry->Box(), &parent) ? ItemOf(entry->Box())->boProperty->Name() : QString();
            if (name != QLatin1String("Demand per Unit") && name != QLatin1String("Operating_Schedule"))
                continue;
            entry->Edit()->selectAll();
            Type(entry->Edit(), QStringLiteral("12,5"));
            parent.grab().save(folder + QStringLiteral("/number-editor-") + name.section(QLatin1Char(' '), 0, 0)
                               + QStringLiteral(".png"));
            entry->Edit()->setText(QStringLiteral("7"));
        }
    }
    covered.sort();
    EXPECT_EQ(covered, (QStringList{"Demand per Unit", "Lamps", "Listed Lamps", "Listed Watts", "Operating_Schedule"}));
    generator.ClearLayout(&item, &parent);
}

// A stored number is shown so that it reads back as itself and is kept as
// stored until a number is typed: no cut at 15 digits, no exponent the box
// would refuse, and a stored negative in a box that takes no sign is
// neither refused nor nulled. A refused text typed over it keeps it too.
TEST_F(NumberEditorsTest, AStoredNumberStaysAsStoredUntilANumberIsTyped)
{
    Map({{"Lamps per Fixture", "I2"},
         {"Quantity", "ItemCount"},
         {"Demand", "EnergyConsumptionRateElectricity"},
         {"Watts", "F1"},
         {"Listed Watts", "F2", "", "Colors", true},
         {"Labor Cost", "LaborCost"},
         {"Operating_Schedule", "Operating_Schedule"}});
    Allow({});
    item.SetI(2, -3);
    item.SetItemCount(-2);
    item.SetEnergyConsumptionRateElectricity(-3.0);
    item.SetF(1, 123.12345678901235);
    item.SetF(2, 1e-6);
    item.SetLaborCost(18.27925);
    item.SetOperating_Schedule(1e15);
    // Exactly, 17 digits where they are needed.
    const auto stored = [this] {
        QStringList texts;
        for (const std::optional<double> value :
             {item.I(2) ? std::optional<double>(*item.I(2)) : std::nullopt,
              item.ItemCount() ? std::optional<double>(*item.ItemCount()) : std::nullopt,
              item.EnergyConsumptionRateElectricity(), item.F(1), item.F(2), item.LaborCost(),
              item.Operating_Schedule()})
            texts << (value ? qern::ExactFloatText(*value) : QStringLiteral("null"));
        return texts;
    };
    const auto before = stored();
    QWidget parent;
    parent.resize(600, 100);
    generator.GenerateLayout(&item, &parent, false);
    parent.show();

    QStringList covered;
    for (TNumberEntry* entry : TNumberEntry::All()) {
        if (!IsInside(entry->Box(), &parent))
            continue;
        const QString name = ItemOf(entry->Box())->boProperty->Name();
        SCOPED_TRACE(name.toStdString());
        covered << name;
        EXPECT_FALSE(entry->HoldsRefused()) << entry->Edit()->text().toStdString();
        bool read = false;
        entry->NumberText().toDouble(&read);
        EXPECT_TRUE(read) << "shown as " << entry->Edit()->text().toStdString();
        // Visited and left without typing, then a refused text typed over it.
        QWidget* target = qobject_cast<QAbstractSpinBox*>(entry->Box()) ? entry->Box() : entry->Edit();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(target, &in);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(target, &out);
        EXPECT_EQ(stored(), before);
        const QString shown = entry->Edit()->text();
        entry->Edit()->selectAll();
        Type(target, QStringLiteral("12,5"));
        EXPECT_TRUE(entry->HoldsRefused());
        EXPECT_EQ(entry->NumberText(), shown);
        EXPECT_EQ(stored(), before) << "a refused text changed the stored number";
        entry->Edit()->setText(shown);
    }
    EXPECT_FALSE(TNumberEntry::RefuseIfAnyIn(&parent)) << "the stored numbers alone refused Done";
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(covered.size(), 7);

    // Counts take no sign, as Quantity does: Lamps per Fixture is a generic column.
    for (TNumberEntry* entry : TNumberEntry::All())
        if (IsInside(entry->Box(), &parent)) {
            const QString name = ItemOf(entry->Box())->boProperty->Name();
            if (name == QLatin1String("Lamps per Fixture") || name == QLatin1String("Quantity"))
                EXPECT_FALSE(entry->Rule().sign) << name.toStdString();
        }
    generator.ClearLayout(&item, &parent);
}
