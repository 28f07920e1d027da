// The inventory screen's add-items page on a generated inventory with a fake
// view: which area a name opens and what the suggestions offer, the area
// list's rows, the replacement and additional option lists with the catalog
// entries after them, and the Down/Up split.

#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/models/ViewModelAddItems.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"

#include <gtest/gtest.h>

namespace {

TInventoryWorkloadSizes AddItemsInventory()
{
    TInventoryWorkloadSizes sizes;
    sizes.areas = 8;
    sizes.itemsPerArea = 4;
    sizes.sharedItemsPerArea = 2;
    sizes.collectorMeasures = 2;
    sizes.exchangesPerMeasure = 2;
    sizes.proposals = 1;
    sizes.templates = 2;
    sizes.catalogEntries = 1000; // 250 per class
    return sizes;
}

struct Fixture {
    TScreenTestContext kit;
    TFakeListViewDisplayView view;
    TFakeInventoryScreenApplication app;
    TFakeInventoryPopupFactory popups;
    TInventoryWorkload made;
    std::unique_ptr<TControllerListViewDisplay> controller;

    explicit Fixture(const TInventoryWorkloadSizes& sizes = AddItemsInventory())
        : made(GenerateInventoryWorkload(sizes, kit.application))
    {
        kit.selection.file = made.file;
        kit.application.currentFile = made.file;
        kit.application.currentFileType = sizes.fileType;
        controller = std::make_unique<TControllerListViewDisplay>(view, kit.Context(), app, popups);
        controller->PrepareView();
    }
    // Enters the screen and opens the add-items page with the catalog loaded.
    void OpenAddItems()
    {
        ASSERT_TRUE(app.LoadCatalog());
        controller->BeforeEnterView();
        controller->AfterEnterView();
        controller->DoAllItemsAddClick();
    }
    void TypeAreaName(const QString& text)
    {
        view.areaName = text;
        controller->DoAreaNameChangeTracking();
    }
    TIBF_Area* Area(int index) const { return made.file->Areas()[index]; }
    std::vector<TViewModelReplacementTableData*> Options() const
    {
        std::vector<TViewModelReplacementTableData*> options;
        const auto all = controller->vmAddItem()->addItemSearchLookup->UnFilteredList();
        for (qsizetype i = 0; i < all.count(); ++i)
            options.push_back(all[i].object->option.get());
        return options;
    }
    // The catalog rows at the end of the search list.
    QStringList CatalogCaptions() const
    {
        QStringList captions;
        for (const TAddItemsRow& row : view.searchRows)
            if (row.text.startsWith(QStringLiteral("Catalog ")))
                captions << row.text;
        return captions;
    }
};

void MarkDeleted(TIBF_Area* area)
{
    JSONModel_AreaHistoryItems history;
    history.ItemState = JSONModel_AreaItemObjectState::iosDeleted;
    area->SetHistory(history.ToString());
}

} // namespace

TEST(ControllerAddItems, AnEmptyAreaNameDisablesAddingAndSaysWhy)
{
    Fixture f;
    f.OpenAddItems();
    EXPECT_TRUE(f.view.noAreaVisible);
    EXPECT_EQ(f.view.noAreaText,
              QStringLiteral("Please enter an area name.\r\nAdding area items is disabled temporarily."));
    EXPECT_FALSE(f.view.addingEnabled);
    EXPECT_TRUE(f.view.areaRows.empty());
    EXPECT_EQ(f.view.searchHeaderColor, 0xFFE0E0E0u);
    EXPECT_EQ(f.view.searchPrompt, QStringLiteral("Search Existing Item"));
    // The search list already offers the file's items, then the catalog's first 200 matches.
    ASSERT_GT(f.app.lookup.FilterCount(), 200);
    EXPECT_EQ(f.controller->vmAddItem()->addItemSearchLookup->TotalCount(), f.made.distinctHashCount);
    EXPECT_EQ(f.view.searchRows.size(),
              size_t(f.made.distinctHashCount) + size_t(std::min(200, f.app.lookup.FilterCount())));

    f.TypeAreaName(QStringLiteral("Area 3"));
    EXPECT_FALSE(f.view.noAreaVisible);
    EXPECT_TRUE(f.view.addingEnabled);
}

TEST(ControllerAddItems, AreaNamesOpenTheLiveAreaAndSuggestMatchingNames)
{
    Fixture f;
    f.Area(0)->SetName(QStringLiteral("Kitchen"));
    f.Area(1)->SetName(QStringLiteral("Kit Room"));
    f.OpenAddItems();

    // "kit" suggests both, sorted, and opens neither.
    f.TypeAreaName(QStringLiteral("kit"));
    EXPECT_EQ(f.view.suggestions, (QStringList{QStringLiteral("Kit Room"), QStringLiteral("Kitchen")}));
    EXPECT_EQ(f.view.suggestionsHeight, 80);
    EXPECT_TRUE(f.view.areaRows.empty());
    EXPECT_EQ(f.controller->addItemModeData().currentArea, nullptr);
    EXPECT_EQ(f.kit.selection.CurrentArea(), nullptr);

    // The full name in any letter case opens the area: its rows, one per flattened row.
    f.TypeAreaName(QStringLiteral("KITCHEN"));
    EXPECT_EQ(f.controller->addItemModeData().currentArea, f.Area(0));
    EXPECT_EQ(f.kit.selection.CurrentArea(), f.Area(0));
    ASSERT_FALSE(f.view.areaRows.empty());
    EXPECT_EQ(f.view.areaRows.size(), f.controller->flattenedAreaItemCollection().size());

    // Six matches fill the box's five rows and scroll.
    f.TypeAreaName(QStringLiteral("area"));
    EXPECT_EQ(f.view.suggestions.size(), 6);
    EXPECT_EQ(f.view.suggestionsHeight, 200);

    // A deleted area is neither offered nor opened.
    MarkDeleted(f.Area(2));
    f.TypeAreaName(QStringLiteral("Area 2"));
    EXPECT_EQ(f.controller->addItemModeData().currentArea, nullptr);
    EXPECT_TRUE(f.view.areaRows.empty());
    EXPECT_TRUE(f.view.suggestions.isEmpty());
    EXPECT_FALSE(f.view.suggestionsShown);

    // Of two areas differing only in letter case the exact name wins, so both can be opened.
    f.Area(3)->SetName(QStringLiteral("kitchen"));
    f.TypeAreaName(QStringLiteral("kitchen"));
    EXPECT_EQ(f.controller->addItemModeData().currentArea, f.Area(3));
    f.TypeAreaName(QStringLiteral("Kitchen"));
    EXPECT_EQ(f.controller->addItemModeData().currentArea, f.Area(0));
}

TEST(ControllerAddItems, ReplacementOptionsOfAnItem)
{
    Fixture f;
    f.OpenAddItems();
    f.TypeAreaName(QStringLiteral("Area 1"));
    TIBF_AreaItem* lamp = nullptr;
    for (TIBF_AreaItem* item : f.Area(1)->AreaItems())
        if (item->AreaItemHashID() == f.made.sharedHashes[0])
            lamp = item;
    ASSERT_NE(lamp, nullptr);

    // Both collectors replace the item's hash: give the second the first's item,
    // so two options of one title meet.
    TMeasuresEngine* engine = f.controller->measureEngine();
    std::vector<TransformationV1*> sameHash;
    for (const auto& measure : engine->GetMeasures()->items)
        if (measure->usage != QStringLiteral("Proposal"))
            for (const auto& transformation : measure->transformations)
                if (transformation->filter && transformation->filter->filterHash == f.made.sharedHashes[0])
                    sameHash.push_back(transformation.get());
    ASSERT_EQ(sameHash.size(), 2u);
    sameHash[1]->actionV1->jsonObject = sameHash[0]->actionV1->jsonObject;
    int units = 0;
    for (TransformationV1* transformation : sameHash)
        for (const auto& target : transformation->actionV1->targets)
            units += target->count;

    f.controller->addItemModeData().areaItemExisting = lamp;
    f.controller->SetAddItemMode(TAddItemMode::aiModeRecommend);
    EXPECT_EQ(f.view.searchHeaderColor, 0xFFFFFABDu);
    EXPECT_EQ(f.view.searchPrompt, QStringLiteral("Search Measure"));
    EXPECT_FALSE(f.view.addItemsBackVisible);

    const std::vector<TViewModelReplacementTableData*> options = f.Options();
    ASSERT_GE(options.size(), 3u);
    // The same-hash option first, once, with the units of both and the first's origin.
    EXPECT_EQ(options[0]->title, QStringLiteral("LED 0-0"));
    EXPECT_EQ(options[0]->itemType, TViewModelReplacementTableDataType::fromExistingMeasureWithSameHash);
    EXPECT_EQ(options[0]->transformationID, sameHash[0]->id);
    EXPECT_EQ(options[0]->useCount, units);
    EXPECT_EQ(options[0]->UnitCost, sameHash[0]->actionV1->unitItemCost);
    EXPECT_EQ(options[0]->LifetimeYears, 15);
    EXPECT_EQ(TViewModelAddItems::ReplacementOptionSearchText(*options[0]), QStringLiteral("LED 0-0 used same"));
    // Titles are unique; automatic items of the qualifying collector come before the templates'
    // (which offer the same titles) and match; items used elsewhere are of the item's class.
    QStringList titles;
    for (const TViewModelReplacementTableData* option : options) {
        EXPECT_FALSE(titles.contains(option->title)) << option->title.toStdString();
        titles << option->title;
    }
    const auto automatic = std::find_if(options.begin(), options.end(),
                                        [](auto* option) { return option->title == QStringLiteral("Automatic 0-0"); });
    ASSERT_NE(automatic, options.end());
    EXPECT_EQ((*automatic)->itemType, TViewModelReplacementTableDataType::fromExistingMeasureAutoItem);
    EXPECT_TRUE((*automatic)->isMatch);
    EXPECT_EQ((*automatic)->useCount, 0);
    EXPECT_EQ((*automatic)->UnitPrice, (*automatic)->UnitCost);
    EXPECT_FALSE(titles.contains(QStringLiteral("LED 0-1"))); // another class
    EXPECT_TRUE(titles.contains(QStringLiteral("Sensor 0-0")));

    // The catalog part holds only the item's class, at most 201 entries after the options.
    EXPECT_EQ(f.controller->originalItemClassName(), lamp->ClassIdentifier());
    const QStringList catalog = f.CatalogCaptions();
    ASSERT_FALSE(catalog.isEmpty());
    EXPECT_LE(catalog.size(), 201);
    for (const QString& caption : catalog)
        EXPECT_TRUE(caption.contains(lamp->ClassIdentifier())) << caption.toStdString();
    EXPECT_EQ(f.view.searchRows.size(), options.size() + size_t(catalog.size()));
    EXPECT_EQ(f.view.searchRows[0].buttonMiddleLeft->foregroundGlyph, QString::number(units));
}

TEST(ControllerAddItems, AdditionalOptionsAndTheCatalogOfEveryClass)
{
    TInventoryWorkloadSizes sizes = AddItemsInventory();
    sizes.catalogEntries = 3000; // every tenth is a recommended item: 300 to offer
    Fixture f(sizes);
    f.OpenAddItems();
    f.TypeAreaName(QStringLiteral("Area 1"));
    // An item text that does not read as an item offers nothing.
    for (const auto& measure : f.controller->measureEngine()->GetMeasures()->items)
        for (const auto& transformation : measure->transformations)
            if (transformation->actionV1 && transformation->operation == QStringLiteral("add"))
                transformation->actionV1->jsonObject = QStringLiteral("bm90IGFuIGl0ZW0=");
    f.controller->DoAddMeasureClick();
    EXPECT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeRecommendAdditional);
    EXPECT_EQ(f.view.searchPrompt, QStringLiteral("Search Measure"));
    const std::vector<TViewModelReplacementTableData*> options = f.Options();
    ASSERT_FALSE(options.empty());
    QStringList titles;
    for (const TViewModelReplacementTableData* option : options) {
        titles << option->title;
        EXPECT_TRUE(option->hash.isEmpty()); // only replacements carry the hash
    }
    // Every item the collectors use, whatever its class.
    for (const QString& used : {QStringLiteral("LED 0-0"), QStringLiteral("LED 0-1"), QStringLiteral("Sensor 1-1")})
        EXPECT_TRUE(titles.contains(used)) << used.toStdString();
    EXPECT_FALSE(titles.contains(QStringLiteral("Added 0-0")));
    QSet<QString> classes;
    for (const QString& caption : f.CatalogCaptions())
        classes.insert(caption.section(QLatin1Char(' '), 1, 1));
    EXPECT_GT(classes.size(), 1);
    ASSERT_GT(f.app.lookup.FilterCount(), 201);
    EXPECT_EQ(f.CatalogCaptions().size(), 201);
}

TEST(ControllerAddItems, DownAndUpSplitThePage)
{
    Fixture f;
    f.OpenAddItems();
    f.view.tabHeight = 900;
    f.controller->DoAddItemsUpDownClick();
    EXPECT_EQ(f.view.areaItemsHeight, 900 - 50 - 200);
    EXPECT_EQ(f.view.upDownCaption, QStringLiteral("Up"));
    f.controller->DoAddItemsUpDownClick();
    EXPECT_EQ(f.view.areaItemsHeight, 280);
    EXPECT_EQ(f.view.upDownCaption, QStringLiteral("Down"));
}

TEST(ControllerAddItems, ClosingTheAreaInfoOpensItsAreaAndFreesThePopupOnTheNextTick)
{
    Fixture f;
    f.OpenAddItems();
    f.controller->PresentPopup(f.popups.Make(QStringLiteral("AreaInfo")));
    f.controller->DoAddItemsAreaInfoClose(QStringLiteral("Area 4"));
    EXPECT_EQ(f.view.areaName, QStringLiteral("Area 4"));
    EXPECT_EQ(f.controller->addItemModeData().currentArea, f.Area(4));
    EXPECT_FALSE(f.view.areaRows.empty());
    EXPECT_EQ(*f.popups.alive, 1);
    f.kit.scheduler.RunAll();
    EXPECT_EQ(*f.popups.alive, 0);

    // After a Cancel on a new name the edit keeps its text.
    f.view.areaName = QStringLiteral("New room");
    f.controller->DoAddItemsAreaInfoClose(QString());
    EXPECT_EQ(f.view.areaName, QStringLiteral("New room"));
    EXPECT_EQ(f.controller->addItemModeData().currentArea, nullptr);
}
