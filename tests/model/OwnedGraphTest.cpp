#include "DescriptorAccess.h"
#include "FakeApplicationContext.h"
#include "LeakCheck.h"
#include "TempDocuments.h"
#include "model/CatalogItemLoader.h"
#include "model/DataFolders.h"
#include "model/ItemTransport.h"
#include "model/LocalDatabase.h"
#include "model/ObjectCloner.h"
#include "model/entities/BuildingFoundation.h"
#include "model/json/QuendraJSONSerializer.h"
#include "platform/TextFormats.h"

#include <QFile>
#include <gtest/gtest.h>

// Unsaved graphs (clones, decoded items, catalog items) own their parts:
// dropping one frees everything, saving one hands it to the object manager
// once. Under LeakSanitizer each test also asks for leaks.

namespace {

constexpr int kItems = 50;

// A stored area with items, each item with a controlled entry.
TIBF_Area* StoredArea(TLocalDatabase& db)
{
    auto* area = new TIBF_Area;
    area->SetName(QStringLiteral("Basement"));
    for (int i = 0; i < kItems; ++i) {
        auto* item = new TIBF_AreaItem;
        item->SetName(QStringLiteral("Lamp %1").arg(i));
        item->SetArea(area);
        area->AreaItems().Add(item);
    }
    db.ObjectManager()->Save(area);
    return area;
}

// An unmanaged item with two controlled entries, and its entity JSON.
QString ItemWithControlsJson()
{
    TIBF_AreaItem item;
    item.SetName(QStringLiteral("Sensor"));
    TIBF_ControlAreaItem c1, c2;
    for (TIBF_ControlAreaItem* c : {&c1, &c2}) {
        SetField(c, QStringLiteral("ID"), qern::rtti::Value(QUuid::createUuid()));
        c->SetControl(&item);
        item.ControlledItems().Add(c);
    }
    TQuendraJsonSerializer writer;
    return writer.ToJson(&item);
}

} // namespace

TEST(OwnedGraph, DroppedClonesFreeEveryPart)
{
    FakeApplicationContext app;
    TempDocuments docs;
    TLocalDatabase db;
    TIBF_Area* area = StoredArea(db);
    for (int n = 0; n < 20; ++n) {
        auto clone = TObjectCloner::Clone(area);
        EXPECT_EQ(clone.Parts().size(), std::size_t(kItems));
    }
    EXPECT_FALSE(LeaksFound());
}

TEST(OwnedGraph, ASavedCloneBelongsToTheManagerOnce)
{
    FakeApplicationContext app;
    TempDocuments docs;
    TLocalDatabase db;
    TIBF_Area* area = StoredArea(db);
    const int before = db.ObjectManager()->ManagedCount();
    auto clone = TObjectCloner::Clone(area).As<TIBF_Area>();
    ASSERT_TRUE(clone);
    // One entry taken out before saving stays with the graph and is freed with it.
    TIBF_AreaItem* dropped = clone->AreaItems()[0];
    clone->AreaItems().Remove(dropped);
    TIBF_Area* copy = db.ObjectManager()->Save(std::move(clone));
    EXPECT_TRUE(db.ObjectManager()->IsManaged(copy));
    EXPECT_EQ(clone.Parts().size(), 1u);
    EXPECT_EQ(clone.Parts()[0].get(), dropped);
    EXPECT_EQ(db.ObjectManager()->ManagedCount(), before + kItems);
    clone.Reset();
    db.ClearObjectManager(); // the manager frees the rest, each object once
    EXPECT_FALSE(LeaksFound());
}

TEST(OwnedGraph, DecodedAndCatalogItemsKeepTheirControlsAndFreeThemWhenDropped)
{
    FakeApplicationContext app;
    TempDocuments docs;
    const QString json = ItemWithControlsJson();
    {
        auto decoded
            = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(QString::fromLatin1(json.toUtf8().toBase64()));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->ControlledItems().Count(), 2);
        EXPECT_EQ(decoded.Parts().size(), 2u);
        EXPECT_EQ(decoded->ControlledItems()[0]->Control(), decoded.get());
    }
    const QUuid id = QUuid::fromString(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    QFile file(GetCSVFolder() + QStringLiteral("/IBF_Lamp.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((qern::GuidToString(id) + QStringLiteral(",Lamps,IBF_Lamp,x,1,\"") + json + QLatin1Char('"')).toUtf8());
    file.close();
    {
        auto item = LoadCatalogAreaItem(id, QStringLiteral("IBF_Lamp"));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->ControlledItems().Count(), 2);
        EXPECT_EQ(item.Parts().size(), 2u);
    }
    EXPECT_FALSE(LeaksFound());
}
