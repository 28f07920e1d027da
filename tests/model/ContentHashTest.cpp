/*
 * Pins down the content hash of areas and area items: which properties count, how each value
 * becomes text, and which digest the joined text gives. The expected digests are literal values,
 * so a change in property order, number format or character replacement shows up as a failure.
 * Later tests follow the hash into saving, where an item stores its own hash and gets a new
 * modification date. An area's hash is built from the hashes stored in its items, so those have to
 * be up to date first.
 */
#include "model/ContentHash.h"
#include "FakeApplicationContext.h"
#include "LogCapture.h"
#include "RecordingAdapter.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace qern::rtti;

namespace {
QStringList Names(const std::vector<const PropertyInfo*>& list)
{
    QStringList out;
    for (const PropertyInfo* p : list)
        out << p->name;
    return out;
}
const PropertyInfo& Prop(const ClassInfo& c, const char* name)
{
    const PropertyInfo* p = c.FindProperty(QString::fromUtf8(name));
    // Callers keep a reference, so a misspelt name has to throw here and can't be passed on as
    // null.
    if (!p)
        throw std::runtime_error(name);
    return *p;
}

// Fixes the clock for the lifetime of the test.
struct FixedClock {
    explicit FixedClock(double now) { Set(now); }
    // Takes the fixed time away again, so that it does not leak into later tests.
    ~FixedClock() { qern::SetClock({}); }
    void Set(double now)
    {
        // The value is captured by copy, because the function outlives this call.
        qern::SetClock([now] { return now; });
    }
};
} // namespace

TEST(ContentHash, ContributingPropertiesInOrder)
{
    // Order is part of the contract: the value texts are joined in this sequence, so moving a
    // property changes the hashes of items that use it.
    EXPECT_EQ(Names(HashProperties(TIBF_AreaItem::StaticClassInfo())),
              QStringList({"ClassIdentifier", "Name", "DeemedSavingElectricity", "DeemedSavingGas", "DeemedSavingOil",
                           "DeemedSavingWater", "EnergyConsumptionRateElectricity", "EnergyConsumptionRateGas",
                           "EnergyConsumptionRateOil", "EnergyConsumptionRateWater",
                           "ControlEnergyConsumptionRateSavingsPercentage"}));
    EXPECT_EQ(
        Names(HashProperties(TIBF_Area::StaticClassInfo())),
        QStringList({"AreaType", "Name", "Description", "Location", "Width", "Depth", "Height", "ExistingWatts"}));
}

TEST(ContentHash, HashInputIsTheConcatenatedValueTexts)
{
    TIBF_AreaItem item;
    // Every piece empty: the digest of zero bytes.
    EXPECT_EQ(ComputeContentHash(&item), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    // 0.1 contributes "0.1", a whole 5 contributes "5": input "0.15".
    item.SetDeemedSavingElectricity(0.1);
    item.SetDeemedSavingGas(5.0);
    // Nothing separates the pieces. An electricity saving of 0.15 with no gas saving would give
    // the same input and therefore the same hash.
    EXPECT_EQ(ComputeContentHash(&item), QStringLiteral("9FFC7A03C1959674FA8C0A7369460097"));
    item.SetClassIdentifier(QStringLiteral("C1"));
    item.SetName(QStringLiteral("Lamp"));
    // ClassIdentifier and Name come first in the property order, so the input is now C1Lamp0.15.
    EXPECT_EQ(ComputeContentHash(&item), QStringLiteral("3A216F504E157BF94C13F0D3288D665F"));
}

TEST(ContentHash, NonAsciiLettersBecomeQuestionMarks)
{
    TIBF_AreaItem accented;
    accented.SetName(QStringLiteral("Caf\u00e9"));
    TIBF_AreaItem other;
    other.SetName(QStringLiteral("Caf\u00e8"));
    EXPECT_EQ(ComputeContentHash(&accented), QStringLiteral("42E89FB57D5CD00BBEEA4B0DA53892D0")); // "Caf?"
    // Both accented letters turn into the same question mark, so names that differ only there
    // share a hash.
    EXPECT_EQ(ComputeContentHash(&accented), ComputeContentHash(&other));
}

TEST(ContentHash, IdsCostsCountsNotesAndDatesDoNotCount)
{
    TIBF_AreaItem a;
    TIBF_AreaItem b;
    // Both items get the same hashed values; after that only b is changed.
    for (TIBF_AreaItem* item : {&a, &b}) {
        item->SetClassIdentifier(QStringLiteral("LED"));
        item->SetName(QStringLiteral("Tube"));
        item->SetEnergyConsumptionRateElectricity(32.0);
    }
    b.SetMaterialCost(10.0);
    b.SetLaborCost(5.0);
    b.SetItemCount(4);
    b.SetAdditionalNote(QStringLiteral("note"));
    b.SetLastModifiedDate(TDateTime{45000});
    b.SetUseDeemedSavings(true); // nullable Boolean: not hashed
    b.SetF(1, 3.0); // generic columns carry no detail-view attribute
    // The stored hash is no input to itself; otherwise saving an unchanged item would produce a
    // new hash each time.
    b.SetAreaItemHashID(QStringLiteral("OLD"));
    EXPECT_EQ(ComputeContentHash(&a), ComputeContentHash(&b));
    // The counter-check: a property that does count changes the hash.
    b.SetEnergyConsumptionRateGas(1.0);
    EXPECT_NE(ComputeContentHash(&a), ComputeContentHash(&b));
}

TEST(ContentHash, FormatHashValueByDeclaredType)
{
    const ClassInfo& item = TIBF_AreaItem::StaticClassInfo();
    const ClassInfo& file = TIBF_File::StaticClassInfo();
    const ClassInfo& area = TIBF_Area::StaticClassInfo();
    struct Case {
        const PropertyInfo& property;
        Value value;
        const char* text;
    };
    // The declared type of the property selects the format. Null gives no text, whole doubles lose
    // their decimals, large exponents have no plus sign, flags become 1 or 0, enumerations their
    // number, and milliseconds are padded to three digits, 45 becoming 045.
    const Case cases[] = {
        {Prop(item, "Name"), Value(QStringLiteral("x y")), "x y"},
        {Prop(area, "Width"), Value(), ""},
        {Prop(area, "Width"), Value(0.1), "0.1"},
        {Prop(area, "Width"), Value(5.0), "5"},
        {Prop(area, "Width"), Value(1e20), "1E20"},
        {Prop(area, "Width"), Value(1.5e-7), "1.5E-7"},
        {Prop(area, "Width"), Value(-2.25), "-2.25"},
        {Prop(item, "ItemCount"), Value(), ""},
        {Prop(item, "ItemCount"), Value(qint64(-3)), "-3"},
        {Prop(item, "NeedsIdentification"), Value(true), "1"},
        {Prop(item, "NeedsIdentification"), Value(false), "0"},
        {Prop(file, "FileType"), Value(qint64(TEnumFileType::ProposalData)), "2"},
        {Prop(item, "LastModifiedDate"), Value(qern::EncodeDateTime({2024, 3, 5, 14, 7, 9, 45})),
         "2024-03-05 14:07:09.045"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatHashValue(c.property, c.value), QString::fromUtf8(c.text)) << c.property.name.toStdString();
}

// The hash input is built without QString pieces for the common kinds; its
// bytes must be FormatHashValue's text with every unit >= 128 as '?'.
TEST(ContentHash, AppendHashValueGivesTheFormattedTextBytes)
{
    const ClassInfo& item = TIBF_AreaItem::StaticClassInfo();
    const ClassInfo& file = TIBF_File::StaticClassInfo();
    const ClassInfo& area = TIBF_Area::StaticClassInfo();
    const PropertyInfo& text = Prop(item, "Name");
    const PropertyInfo& nullableDouble = Prop(area, "Width");
    const PropertyInfo& nullableInteger = Prop(item, "ItemCount");
    const PropertyInfo& flag = Prop(item, "NeedsIdentification");
    const PropertyInfo& enumeration = Prop(file, "FileType");
    const PropertyInfo& dateTime = Prop(item, "LastModifiedDate");
    const double max = std::numeric_limits<double>::max();
    struct Case {
        const PropertyInfo& property;
        Value value;
    };
    // Besides ordinary values this covers null for several types, values whose kind differs from
    // the declared one (an integer for a text, -2.9 for an integer), and doubles at the limits:
    // negative zero, the smallest and largest magnitudes, NaN and infinity.
    const Case cases[] = {
        {text, Value(QString())},
        {text, Value()},
        {text, Value(QStringLiteral("T8 tube, 4 ft"))},
        {text, Value(QStringLiteral("Caf\u00e9 \u00ff\u0100 \U0001F4A1 \x7f"))},
        {text, Value(qint64(12))},
        {nullableDouble, Value()},
        {nullableDouble, Value(0.0)},
        {nullableDouble, Value(-0.0)},
        {nullableDouble, Value(0.1 + 0.2)},
        {nullableDouble, Value(9.9999999999999995)},
        {nullableDouble, Value(0.99999999999999994)},
        {nullableDouble, Value(999999999999999.5)},
        {nullableDouble, Value(5e-324)},
        {nullableDouble, Value(max)},
        {nullableDouble, Value(-max)},
        {nullableDouble, Value(std::numeric_limits<double>::quiet_NaN())},
        {nullableDouble, Value(-std::numeric_limits<double>::infinity())},
        {nullableDouble, Value(qint64(7))},
        {nullableInteger, Value()},
        {nullableInteger, Value(qint64(0))},
        {nullableInteger, Value(std::numeric_limits<qint64>::min())},
        {nullableInteger, Value(std::numeric_limits<qint64>::max())},
        {nullableInteger, Value(-2.9)},
        {flag, Value(true)},
        {flag, Value(false)},
        {flag, Value()},
        {enumeration, Value(qint64(TEnumFileType::ProposalData))},
        {enumeration, Value()},
        {dateTime, Value(qern::EncodeDateTime({2024, 3, 5, 14, 7, 9, 45}))},
    };
    for (const Case& c : cases) {
        QByteArray expected;
        // Replacement works on UTF-16 units, not on characters: the emoji is a surrogate pair and
        // gives two question marks, while \x7f is 127 and stays.
        for (const QChar unit : FormatHashValue(c.property, c.value))
            expected += unit.unicode() < 128 ? char(unit.unicode()) : '?';
        // The existing content shows that the function appends and leaves earlier bytes alone.
        std::string input = "prefix";
        AppendHashValue(input, c.property, c.value);
        EXPECT_EQ(input, "prefix" + expected.toStdString())
            << c.property.name.toStdString() << " " << c.value.ToString().toStdString();
    }
}

TEST(ContentHash, AreaHashSortsItemHashesAndCounts)
{
    TIBF_AreaItem first;
    // The hashes are set by hand and match no real content, which shows that the area reads the
    // stored value and does not compute the items' hashes again.
    first.SetAreaItemHashID(QStringLiteral("BBB"));
    TIBF_AreaItem second;
    second.SetAreaItemHashID(QStringLiteral("AAA"));
    // The first item has no count and enters the input as 0.
    second.SetItemCount(2);
    TIBF_Area area;
    area.SetName(QStringLiteral("Office"));
    area.SetLocation(QStringLiteral("Main"));
    area.SetAreaCount(9); // excluded
    area.AreaItems().Add(&first);
    area.AreaItems().Add(&second);
    // Input: "0", "2", "AAA", "BBB", then the area's own values.
    EXPECT_EQ(ComputeContentHash(&area), QStringLiteral("5440C2449289F6E396DD149FD2DFDAD0"));

    // Swapping the items leaves the digest as it was, because the item parts are sorted before
    // they are joined.
    area.AreaItems().Move(0, 1);
    EXPECT_EQ(ComputeContentHash(&area), QStringLiteral("5440C2449289F6E396DD149FD2DFDAD0"));

    // An item's count is not in its own hash but is in the area's, so going from 2 to 3 changes
    // the area only.
    second.SetItemCount(3);
    EXPECT_EQ(ComputeContentHash(&area), QStringLiteral("CDEB1E689093C4539CEF34C262E8FCC5"));
}

TEST(ContentHash, LogsClassHashAndInput)
{
    // The capture has to exist before the hash is computed, since the line is logged during that
    // call.
    LogCapture log;
    TIBF_AreaItem item;
    item.SetName(QStringLiteral("Caf\u00e9"));
    const QString hash = ComputeContentHash(&item);
    // The log shows the input as it was hashed, after the replacement, and exactly one line is
    // written.
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("Hash Content (TIBF_AreaItem, %1)= Caf?").arg(hash)});
}

TEST(AreaItemOnSaving, AssignsAChangedHashOnlyOnce)
{
    FakeApplicationContext app;
    FixedClock clock(45000.25);
    TIBF_AreaItem item;
    item.SetName(QStringLiteral("Lamp"));
    RecordingAdapter adapter;
    // Attached after the name is set, so the adapter sees only what OnSaving assigns.
    item.SetAdapter(&adapter);
    const int markedBefore = app.markedChanged;

    item.OnSaving();
    EXPECT_EQ(item.AreaItemHashID(), ComputeContentHash(&item));
    EXPECT_EQ(item.LastModifiedDate(), TDateTime{45000.25});
    // The new date is stored without a notification; only the hash is announced, and it accounts
    // for the single mark below.
    EXPECT_EQ(adapter.names, QStringList{QStringLiteral("AreaItemHashID")});
    EXPECT_EQ(app.markedChanged, markedBefore + 1);

    clock.Set(45001.5);
    // The content is the same, so the computed hash equals the stored one and the assignment is
    // skipped.
    item.OnSaving();
    EXPECT_EQ(adapter.names, QStringList{QStringLiteral("AreaItemHashID")}); // not assigned again
    EXPECT_EQ(app.markedChanged, markedBefore + 1);
    EXPECT_EQ(item.LastModifiedDate(), TDateTime{45001.5}); // only the stamp moved
}

TEST(AreaItemOnSaving, WhileSynchronizingUpdatesTheHashWithoutMarkingTheFile)
{
    FakeApplicationContext app;
    TIBF_File file;
    app.currentFile = &file;
    // Switched on before the item's setters run, so the count can be compared with a plain 0 at
    // the end.
    app.synchronizing = true;
    TIBF_AreaItem item;
    // A wrong stored hash makes sure that OnSaving has something to replace.
    item.SetAreaItemHashID(QStringLiteral("STALE"));
    item.SetName(QStringLiteral("Fan"));
    item.OnSaving();
    EXPECT_EQ(item.AreaItemHashID(), ComputeContentHash(&item));
    EXPECT_NE(item.AreaItemHashID(), QStringLiteral("STALE"));
    EXPECT_EQ(app.markedChanged, 0);
}
