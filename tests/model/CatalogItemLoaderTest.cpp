/*
 * Checks two ways of turning stored text back into an area item: looking it up by GUID in a
 * per-class CSV file, and unpacking a single serialized string. The helpers write real entity JSON
 * into files in a temporary documents folder, so the loader meets the same text the serializer
 * produces. A lookup that fails gives no item, whereas a bad transport string throws. Both ways
 * yield an item that belongs to no area.
 */
#include "model/CatalogItemLoader.h"
#include "FakeApplicationContext.h"
#include "TempDocuments.h"
#include "model/DataFolders.h"
#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "model/json/QuendraJSONSerializer.h"

#include "platform/TextFormats.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QUuid kId = QUuid::fromString(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));

// The entity JSON of a small catalog item named name.
QString ItemJson(const QString& name)
{
    TIBF_AreaItem item;
    item.SetClassIdentifier(QStringLiteral("IBF_Lamp"));
    item.SetName(name);
    item.SetEnergyConsumptionRateElectricity(32.0);
    // The comma in this text makes sure the JSON column can't be read by simply splitting at
    // commas.
    item.SetS100(2, QStringLiteral("T8, 4ft"));
    TQuendraJsonSerializer writer;
    return writer.ToJson(&item);
}

// Builds the six columns of a line: GUID, three fixed texts, the fifth field, then the quoted
// JSON. The quotes inside the JSON are not doubled.
QString Line(const QString& guid, const QString& fifth, const QString& name)
{
    return guid + QStringLiteral(",Lamps,IBF_Lamp,x,") + fifth + QStringLiteral(",\"") + ItemJson(name)
        + QStringLiteral("\"");
}

void WriteClassFile(const QString& className, const QStringList& lines)
{
    // The class name alone decides the file name, which is how the loader finds it again.
    QFile f(GetCSVFolder() + QLatin1Char('/') + className + QStringLiteral(".csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
}

} // namespace

TEST(CatalogItemLoader, ReadsTheFirstMatchingLine)
{
    FakeApplicationContext app;
    TempDocuments docs;
    WriteClassFile(
        QStringLiteral("IBF_Lamp"),
        {Line(QStringLiteral("{00000000-0000-0000-0000-000000000001}"), QStringLiteral("7"), QStringLiteral("other")),
         Line(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"), QStringLiteral("0F8"), QStringLiteral("first")),
         Line(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"), QStringLiteral("5"),
              QStringLiteral("second"))});
    // Building the lines above ran entity setters, which may already have marked the file. The
    // count is taken here so that only marks made by loading would show.
    const int marked = app.markedChanged;
    // The first line has another GUID and must be skipped; the other two both match kId.
    auto item = LoadCatalogAreaItem(kId, QStringLiteral("IBF_Lamp"));
    ASSERT_TRUE(item);
    // Lower-case GUID in the file, duplicate GUID (first wins), and a fifth
    // field whose text occurs inside the GUID.
    EXPECT_EQ(item->Name(), QStringLiteral("first"));
    EXPECT_EQ(item->EnergyConsumptionRateElectricity(), 32.0);
    EXPECT_EQ(item->S100(2), QStringLiteral("T8, 4ft"));
    EXPECT_TRUE(item->Area() == nullptr);
    EXPECT_EQ(app.markedChanged, marked);
}

TEST(CatalogItemLoader, EveryFailureGivesNoItem)
{
    FakeApplicationContext app;
    TempDocuments docs;
    // Three columns only: the GUID matches but there is no JSON column.
    WriteClassFile(QStringLiteral("IBF_Short"), {QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E},a,b")});
    // The line is complete, but its last column does not parse.
    WriteClassFile(QStringLiteral("IBF_Broken"),
                   {QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E},a,b,c,d,\"{not json\"")});
    WriteClassFile(
        QStringLiteral("IBF_Other"),
        {Line(QStringLiteral("{00000000-0000-0000-0000-000000000001}"), QStringLiteral("1"), QStringLiteral("x"))});
    // IBF_Missing has no file, and IBF_Other has a sound line under a different GUID.
    for (const char* className : {"IBF_Missing", "IBF_Short", "IBF_Broken", "IBF_Other"})
        EXPECT_FALSE(LoadCatalogAreaItem(kId, QString::fromLatin1(className))) << className;
}

TEST(CatalogItemLoader, ClassNamesThatAreNotPlainFileNamesOpenNothing)
{
    TempDocuments docs;
    QDir(docs.Path()).mkpath(QStringLiteral("QERN/x"));
    // This file lies one level above the CSV folder, where ../secret would lead.
    QFile outside(docs.Path() + QStringLiteral("/QERN/secret.csv"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    // The line is valid and carries the wanted GUID, so following the path would produce an item
    // and fail the test.
    outside.write(Line(qern::GuidToString(kId), QStringLiteral("1"), QStringLiteral("leak")).toUtf8());
    outside.close();
    for (const char* className : {"../secret", "/etc/passwd", "a/b", ""})
        EXPECT_FALSE(LoadCatalogAreaItem(kId, QString::fromLatin1(className))) << className;
    // The names are turned down without even creating the CSV folder.
    EXPECT_FALSE(QDir(docs.Path() + QStringLiteral("/QERN/CSV")).exists());
}

TEST(ItemTransport, RoundTripLeavesOutAreaAndControlledItems)
{
    FakeApplicationContext app;
    TIBF_Area area;
    TIBF_AreaItem item;
    item.SetName(QStringLiteral("Sensor"));
    item.SetItemCount(3);
    item.SetF(70, 0.5);
    // Gives the item an owner and a controlled item, the two links that must not travel with it.
    item.SetArea(&area);
    TIBF_ControlAreaItem control;
    control.SetControl(&item);
    item.ControlledItems().Add(&control);

    const QString text = SerializeAreaItemToString(&item);
    // Long output is broken into lines with CR LF; only text of up to 76 characters may come
    // without a break.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n")) || text.size() <= 76);
    auto back = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name(), QStringLiteral("Sensor"));
    EXPECT_EQ(back->ItemCount(), 3);
    EXPECT_EQ(back->F(70), 0.5);
    EXPECT_EQ(back->Area(), nullptr);
    EXPECT_EQ(back->ControlledItems().Count(), 0);
    // The copy keeps the original's ID and does not get a new one.
    EXPECT_EQ(back->ID(), item.ID());
    // Written again, the copy gives the same text.
    EXPECT_EQ(SerializeAreaItemToString(back.get()), text);
    // Text that does not hold an item throws; it does not return null.
    EXPECT_THROW(TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(QStringLiteral("bm90IGpzb24=")),
                 std::exception);
}
