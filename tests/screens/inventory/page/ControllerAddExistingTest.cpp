// Adding existing items on the inventory screen's add-items page, with a fake
// view and a generated inventory with its catalog folder: the count dialog's
// arithmetic and place, the pick in the search list, the add of catalog
// entries and file items into new and existing areas, schedules, the
// duplicate rule and the recommendations a copied item brings along.

#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "model/DataFolders.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/models/DuplicateItemRule.h"
#include "screens/inventory/models/ItemCountRules.h"
#include "screens/inventory/models/ViewModelAddItems.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"
#include "services/UniqueAreas.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Control name of the search row's add button. The handler takes the control as a string, and the
// first add test shows that another name, "ButtonMiddleLeft", opens no dialog.
const QString kAdd = QStringLiteral("ButtonMiddleRight");

// The sizes fix the indexes the tests rely on. With 4 items per area and 2 of them shared, items 0
// and 1 of an area have twins elsewhere and item 3 has none, and a copy added to an existing area
// lands at index 4. The tests pick catalog entries up to index 7, well within the 40.
TInventoryWorkloadSizes AddExistingInventory()
{
    TInventoryWorkloadSizes sizes;
    sizes.areas = 6;
    sizes.itemsPerArea = 4;
    sizes.sharedItemsPerArea = 2;
    sizes.collectorMeasures = 2;
    sizes.exchangesPerMeasure = 2;
    sizes.proposals = 1;
    sizes.templates = 2;
    sizes.catalogEntries = 40;
    return sizes;
}

// Member order matters here. The inventory is generated from kit.application, so kit must be
// declared before made, and the controller comes last so that it is destroyed before the view,
// application and popups it was built on.
struct Fixture {
    TScreenTestContext kit;
    TFakeListViewDisplayView view;
    TFakeInventoryScreenApplication app;
    TFakeInventoryPopupFactory popups;
    TInventoryWorkload made;
    std::unique_ptr<TControllerListViewDisplay> controller;

    // Brings the screen to the open add-items page. The file has to be set in both the selection
    // and the application before the controller is built, and the catalog is loaded before the
    // view is entered, so the search list has catalog rows from the start.
    explicit Fixture(const TInventoryWorkloadSizes& sizes = AddExistingInventory())
        : made(GenerateInventoryWorkload(sizes, kit.application))
    {
        kit.application.hashOnUpdate = true; // renames change the content hash, as in the application
        kit.selection.file = made.file;
        kit.application.currentFile = made.file;
        kit.application.currentFileType = sizes.fileType;
        controller = std::make_unique<TControllerListViewDisplay>(view, kit.Context(), app, popups);
        controller->PrepareView();
        EXPECT_TRUE(app.LoadCatalog());
        controller->BeforeEnterView();
        controller->AfterEnterView();
        controller->DoAllItemsAddClick();
    }
    // Setting the fake's text notifies nobody, so the change handler is called by hand. Without
    // that call the controller would not be told of the new name; one test clears the field
    // directly to get exactly that state.
    void TypeAreaName(const QString& text)
    {
        view.areaName = text;
        controller->DoAreaNameChangeTracking();
    }
    // The search list row of a catalog entry, -1 when the list does not show it.
    int CatalogRow(const QUuid& id) const
    {
        // The search list shows the screen's own rows first and the catalog's after them, so a
        // catalog index must be shifted by the number of filtered screen rows. With 10 of those,
        // the catalog entry at index 3 is row 13.
        const int screenRows = int(controller->vmAddItem()->addItemSearchLookup->FilterCount());
        const TSearchItemList list = app.lookup.FilteredList();
        for (int i = 0; i < list.count(); ++i)
            if (list[i].itemID == id)
                return screenRows + i;
        return -1;
    }
    // The search list row of the file's items of that hash.
    int FileRow(const QString& hash) const
    {
        // These rows come first in the search list, so the index here is already the row number.
        // Entries without an existing item are passed over before the hash is read.
        const auto list = controller->vmAddItem()->addItemSearchLookup->FilteredList();
        for (qsizetype i = 0; i < list.count(); ++i)
            if (list[i].object->existingItem && list[i].object->existingItem->hash == hash)
                return int(i);
        return -1;
    }
    // Picks the row, types the count, presses Done and lets the dialog close.
    void Add(int row, const QString& count)
    {
        // A row of -1 means the item is not listed. The assertion leaves this helper and not the
        // calling test, so the test goes on and its later expectations fail as well.
        ASSERT_GE(row, 0);
        controller->DoAddItemsSearchButtonClick(row, kAdd);
        view.PressCountDone(count);
        // Part of what Done starts is put off to the scheduler, such as closing the dialog, so
        // results are checked after this run.
        kit.scheduler.RunAll();
    }
    // The row is looked up at the moment of the call because an add refills the search list, and a
    // row number kept from before could then point at another entry.
    void AddCatalog(const TInventoryCatalogEntry& entry, const QString& count) { Add(CatalogRow(entry.id), count); }
    // Compares without regard to case, as typing "kitchen" must find "Kitchen". Two areas whose
    // names differ just in case are reported as a failure here, so callers also get a check that
    // no second area was made. Returns null when no area matches.
    TIBF_Area* AreaNamed(const QString& name) const
    {
        TIBF_Area* found = nullptr;
        int matches = 0;
        for (TIBF_Area* area : made.file->Areas())
            if (area->Name().compare(name, Qt::CaseInsensitive) == 0) {
                found = area;
                ++matches;
            }
        EXPECT_LE(matches, 1) << name.toStdString();
        return found;
    }
    int AreaCount() const { return made.file->Areas().Count(); }
};

} // namespace

TEST(ItemCountRules, StepButtonsAndPlacement)
{
    // The tag is the step added to the number in the text, and the result is held between 0 and
    // the largest int. So 3 - 10 gives 0, and 2147483640 + 10 stops at 2147483647. Text that is
    // empty or too large for an int counts as 0 before the step, which is why 99999999999 + 1
    // gives 1.
    struct Step {
        QString text;
        int tag;
        QString expected;
    } steps[] = {
        {QStringLiteral("3"), -10, QStringLiteral("0")},
        {QStringLiteral(""), 10, QStringLiteral("10")},
        {QStringLiteral("3"), -1, QStringLiteral("2")},
        {QStringLiteral("0"), -1, QStringLiteral("0")},
        {QStringLiteral("9"), 1, QStringLiteral("10")},
        {QStringLiteral("99999999999"), 1, QStringLiteral("1")},
        {QStringLiteral("2147483647"), 10, QStringLiteral("2147483647")}, // the largest count
        {QStringLiteral("2147483640"), 10, QStringLiteral("2147483647")},
    };
    for (const Step& s : steps)
        EXPECT_EQ(SteppedItemCountText(s.text, s.tag), s.expected) << s.text.toStdString() << " " << s.tag;
    // One past the largest int is read as 0 and not clamped, the same as no text.
    EXPECT_EQ(ItemCountFromText(QStringLiteral("2147483648")), 0);
    EXPECT_EQ(ItemCountFromText(QString()), 0);

    // Below the row while the list has room for it, else above (the last row of a short list).
    EXPECT_EQ(ItemCountDialogTop(400, 60, QRectF(0, 100, 600, 44)), 144);
    // The exact fit: the row ends at 100 + 44 = 144 and the dialog needs 60, which is 204, the
    // list's full height. It still goes below.
    EXPECT_EQ(ItemCountDialogTop(204, 60, QRectF(0, 100, 600, 44)), 144);
    // The row ends at 156 + 44 = 200, the bottom of the list, so the dialog goes above it, at 156
    // - 60 = 96.
    EXPECT_EQ(ItemCountDialogTop(200, 60, QRectF(0, 156, 600, 44)), 96);
}

// Follows one add from the press to the stored item, then repeats it with the name in another
// case. The dialog's state is checked before Done, and the file, the history and the controller's
// mode data after the scheduler has run.
TEST(ControllerAddExisting, ACatalogEntryMakesTheNewAreaAndLaterAddsGoToIt)
{
    Fixture f;
    const int areasBefore = f.AreaCount();
    f.TypeAreaName(QStringLiteral("Kitchen"));
    const TInventoryCatalogEntry& entry = f.made.catalog[3];
    const int row = f.CatalogRow(entry.id);
    f.controller->DoAddItemsSearchButtonClick(row, QStringLiteral("ButtonMiddleLeft")); // not the add button
    EXPECT_EQ(f.view.countDialog.shown, 0);
    f.controller->DoAddItemsSearchButtonClick(row, kAdd);
    ASSERT_TRUE(f.view.countDialog.open);
    EXPECT_EQ(f.view.countDialog.request.row, row);
    EXPECT_EQ(f.view.countDialog.request.list, TItemCountList::lvAddItemsSearch);
    EXPECT_EQ(f.view.countDialog.countText, QStringLiteral("1"));
    EXPECT_FALSE(f.view.countDialog.request.onEdit); // "Edit..." never shows here
    EXPECT_FALSE(f.view.addItemsBackVisible);
    EXPECT_EQ(f.controller->addItemData()->itemType, TViewModelNewItemOriginalType::newItemOriginalFromCatalog);

    // Read while the dialog is open, so that a higher number later proves that Done, and not the
    // opening, refilled the search list.
    const int fills = f.view.searchRowFills;
    f.view.PressCountDone(QStringLiteral("3"));
    f.view.PressCountDone(QStringLiteral("3")); // a second press does nothing
    f.kit.scheduler.RunAll();
    EXPECT_FALSE(f.view.countDialog.open);
    EXPECT_TRUE(f.view.addItemsBackVisible);
    EXPECT_GT(f.view.searchRowFills, fills);

    // Exactly one area more, although Done was pressed twice: the second press must not start
    // another add.
    ASSERT_EQ(f.AreaCount(), areasBefore + 1);
    TIBF_Area* kitchen = f.AreaNamed(QStringLiteral("Kitchen"));
    ASSERT_NE(kitchen, nullptr);
    EXPECT_EQ(kitchen->Name(), QStringLiteral("Kitchen"));
    EXPECT_TRUE(kitchen->CompareID().has_value());
    EXPECT_FALSE(kitchen->History().value_or(QString()).isEmpty());
    ASSERT_EQ(kitchen->AreaItems().Count(), 1);
    TIBF_AreaItem* item = kitchen->AreaItems()[0];
    EXPECT_EQ(item->Name(), entry.caption);
    EXPECT_EQ(item->ItemCount(), 3);
    // An item made from a catalog entry starts with both costs at zero, a set value and not an
    // empty one.
    EXPECT_EQ(item->MaterialCost(), 0.0);
    EXPECT_EQ(item->LaborCost(), 0.0);
    EXPECT_FALSE(item->AreaItemHashID().isEmpty());
    EXPECT_FALSE(item->ID().isNull()); // saved
    // The history is kept as text on the item and parsed here. IsStageAvailable is asserted first
    // because GetEnsuredStage gives a usable stage even for an empty history, so by itself it
    // would not prove that the add wrote one.
    const auto history = JSONModel_AreaItemHistoryItems::FromString(item->History().value_or(QString()));
    ASSERT_TRUE(history->IsStageAvailable(f.kit.application.GetLastFileStageID()));
    EXPECT_EQ(history->GetEnsuredStage(f.kit.application.GetLastFileStageID())->State,
              JSONModel_AreaItemHistoryItemState::hisCreated);
    // The controller remembers the area and the item of the last add. Later tests read
    // areaItemExisting to get at the new item without searching for it.
    EXPECT_EQ(f.controller->addItemModeData().currentArea, kitchen);
    EXPECT_EQ(f.controller->addItemModeData().areaItemExisting, item);
    // The view's rows and the flattened collection run in parallel, so a row number can be used as
    // an index into both.
    EXPECT_EQ(f.view.areaRows.size(), f.controller->flattenedAreaItemCollection().size());

    // "kitchen" adds to the same area; its name stays as first typed.
    f.TypeAreaName(QStringLiteral("kitchen"));
    // A different catalog entry than the first, so the duplicate rule stays out of this check.
    f.AddCatalog(f.made.catalog[5], QStringLiteral("1"));
    EXPECT_EQ(f.AreaCount(), areasBefore + 1);
    EXPECT_EQ(kitchen->Name(), QStringLiteral("Kitchen"));
    EXPECT_EQ(kitchen->AreaItems().Count(), 2);
}

TEST(ControllerAddExisting, CountsOfNothingAndAnEmptyAreaNameAddNothing)
{
    Fixture f;
    const int areasBefore = f.AreaCount();
    const int saves = f.kit.application.saveAnchorCalls;
    f.TypeAreaName(QStringLiteral("Kitchen"));
    // All three read as a count of 0: a typed zero, no text, and a number too large for an int.
    // The dialog must close each time even though nothing is added.
    for (const QString& count : {QStringLiteral("0"), QString(), QStringLiteral("99999999999")}) {
        f.AddCatalog(f.made.catalog[1], count);
        EXPECT_FALSE(f.view.countDialog.open);
    }
    f.view.areaName.clear(); // the name emptied while the dialog is open
    f.controller->DoAddItemsSearchButtonClick(f.CatalogRow(f.made.catalog[1].id), kAdd);
    f.view.PressCountDone(QStringLiteral("2"));
    f.kit.scheduler.RunAll();
    EXPECT_EQ(f.AreaCount(), areasBefore);
    // Neither the refused counts nor the missing name may reach a save, so the counter is compared
    // and not just the number of areas.
    EXPECT_EQ(f.kit.application.saveAnchorCalls, saves);
}

TEST(ControllerAddExisting, TheScheduleComesFromTheAreaElseTheFile)
{
    // The area's own schedule wins when it has one, so 2500 is taken over the file's 4000. A new
    // area has none and falls back to the file's 4000. With neither set the item gets 0.
    struct Case {
        Nullable<double> fileSchedule;
        Nullable<double> areaSchedule; // nothing: a new area
        bool newArea;
        double expected;
    } cases[] = {
        {4000.0, 2500.0, false, 2500},
        {4000.0, std::nullopt, true, 4000},
        {std::nullopt, std::nullopt, false, 0},
        {std::nullopt, std::nullopt, true, 0},
    };
    // A fresh fixture for each case, because the add and the changed schedules would carry over
    // into the next one.
    for (const Case& c : cases) {
        Fixture f;
        f.made.file->SetDefault_Operating_Schedule(c.fileSchedule);
        QString name = QStringLiteral("Brand New");
        if (!c.newArea) {
            TIBF_Area* area = f.made.file->Areas()[2];
            area->SetDefault_Operating_Schedule(c.areaSchedule);
            name = area->Name();
        }
        f.TypeAreaName(name);
        f.AddCatalog(f.made.catalog[7], QStringLiteral("1"));
        TIBF_AreaItem* item = f.controller->addItemModeData().areaItemExisting;
        ASSERT_NE(item, nullptr);
        // The fallback of -1 keeps an unset schedule apart from the 0 that two of the cases
        // expect.
        EXPECT_EQ(item->Operating_Schedule().value_or(-1), c.expected) << name.toStdString();
    }
}

// The search leaves out the catalog entries the file already lists: an item
// deleted in this stage is no longer listed, but still in its area.
void MarkItemDeleted(TIBF_AreaItem* item)
{
    // Marks the item through the history's own state and not a stage's, and writes the text back.
    // The item stays in the area's list, so it still counts for the duplicate rule. The shown
    // search list is not touched: callers refresh it when they need the catalog entry back.
    auto history = JSONModel_AreaItemHistoryItems::FromString(item->History().value_or(QString()));
    history->ItemState = JSONModel_AreaItemObjectState::iosDeleted;
    item->SetHistory(history->ToString());
}

TEST(ControllerAddExisting, TheSameCatalogEntryTwiceIsRenamedAndAsksForItemInfo)
{
    Fixture f;
    f.TypeAreaName(QStringLiteral("Kitchen"));
    const TInventoryCatalogEntry& entry = f.made.catalog[4];
    f.AddCatalog(entry, QStringLiteral("1"));
    TIBF_Area* kitchen = f.AreaNamed(QStringLiteral("Kitchen"));
    ASSERT_NE(kitchen, nullptr);
    MarkItemDeleted(kitchen->AreaItems()[0]);
    // Needed after marking the item. Once the file no longer lists it, its own row goes and the
    // catalog entry takes its place, which is what lets the same entry be added a second time.
    f.controller->RefreshAddExistingSearch();
    EXPECT_EQ(f.FileRow(kitchen->AreaItems()[0]->AreaItemHashID()), -1);
    EXPECT_GE(f.CatalogRow(entry.id), 0);
    // Forgets the popups made so far, so that the ItemInfo found below can only come from this
    // second add.
    f.popups.made.clear();
    f.AddCatalog(entry, QStringLiteral("2"));
    ASSERT_EQ(kitchen->AreaItems().Count(), 2);
    EXPECT_EQ(kitchen->AreaItems()[1]->Name(), entry.caption + QStringLiteral(" - 1"));
    EXPECT_TRUE(f.kit.prompts.Texts().contains(kSameItemRenamedText));
    // After the tick that closed the dialog: the item info of the renamed item.
    EXPECT_TRUE(f.popups.made.contains(QStringLiteral("ItemInfo")));
    ASSERT_NE(f.popups.itemInfo, nullptr);
    EXPECT_EQ(f.popups.itemInfo->areaItemHash, kitchen->AreaItems()[1]->AreaItemHashID());
    EXPECT_EQ(f.popups.itemInfo->areaIDs, QStringList{qern::GuidToString(*kitchen->CompareID())});
    EXPECT_FALSE(f.popups.itemInfo->isForceShowRecommendation);

    // A third copy takes the first free number.
    MarkItemDeleted(kitchen->AreaItems()[1]);
    f.controller->RefreshAddExistingSearch();
    // The deleted copies still hold their names in the area, the plain one and " - 1", so the next
    // free number is 2.
    f.AddCatalog(entry, QStringLiteral("1"));
    EXPECT_EQ(kitchen->AreaItems()[2]->Name(), entry.caption + QStringLiteral(" - 2"));
}

// A row tapped after its items went (the file's groups built anew under the
// shown list) opens nothing: the list is filled anew, and the user is told.
TEST(ControllerAddExisting, ARowNoLongerListedIsSaidAndTheListRefilled)
{
    Fixture f;
    f.TypeAreaName(QStringLiteral("Kitchen"));
    // Index 3 lies beyond the 2 shared items, so its group in the file holds this one item and
    // emptying the group leaves nothing behind the row.
    TIBF_AreaItem* gone = f.made.file->Areas()[0]->AreaItems()[3]; // in no other area
    const QString hash = gone->AreaItemHashID();
    const int row = f.FileRow(hash);
    ASSERT_GE(row, 0);
    MarkItemDeleted(gone);
    // Empties the group without refreshing the search list, so the row number found above still
    // leads to a group that has no items left.
    for (const auto& group : f.controller->uniqueFileItems()->Items)
        if (group->hash == hash)
            group->areaItems.clear();
    f.kit.prompts.Clear();
    // Emptied so that rows found afterwards prove a refill. The prompts are cleared for the same
    // reason: the expected list must hold exactly one text.
    f.view.searchRows.clear();
    const int shown = f.view.countDialog.shown;

    f.controller->DoAddItemsSearchButtonClick(row, kAdd);
    EXPECT_EQ(f.view.countDialog.shown, shown);
    EXPECT_EQ(f.kit.prompts.Texts(), QStringList{kItemNoLongerListedText});
    // Shown anew, without the item.
    EXPECT_FALSE(f.view.searchRows.empty());
    EXPECT_EQ(f.FileRow(hash), -1);
}

TEST(ControllerAddExisting, AFileItemCopiedBesideItsTwinGetsTheDoubleSuffix)
{
    Fixture f;
    TIBF_Area* area = f.made.file->Areas()[1];
    TIBF_AreaItem* twin = area->AreaItems()[0]; // a shared item, in every area
    f.TypeAreaName(area->Name());
    const int row = f.FileRow(twin->AreaItemHashID());
    f.Add(row, QStringLiteral("2"));
    ASSERT_EQ(area->AreaItems().Count(), 5);
    TIBF_AreaItem* copy = area->AreaItems()[4];
    // A copied file item ends with two suffixes where a catalog item gets one, so "X" becomes "X -
    // 1 - 1". The area had 4 items, which puts the copy at index 4.
    EXPECT_EQ(copy->Name(), twin->Name() + QStringLiteral(" - 1 - 1"));
    EXPECT_EQ(copy->ItemCount(), 2);
    EXPECT_TRUE(f.kit.prompts.Texts().contains(kSameItemRenamedText));
    ASSERT_NE(f.popups.itemInfo, nullptr);
    EXPECT_EQ(f.popups.itemInfo->areaItemHash, copy->AreaItemHashID());
}

TEST(ControllerAddExisting, AFileItemWithOptionsBringsThemToTheNewArea)
{
    Fixture f;
    TIBF_AreaItem* original = f.made.file->Areas()[0]->AreaItems()[0];
    const QString hash = original->AreaItemHashID();
    // The item's options across the file.
    auto options = f.controller->measureEngine()->CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    // Points into the collected options, so that collection must stay alive until the comparison
    // with the later one is done.
    const TFileItemWithOptions* before = nullptr;
    for (const auto& entry : options->itemsAndOptions)
        if (entry->areaItemHash == hash)
            before = entry.get();
    ASSERT_NE(before, nullptr);
    // At least two options are needed, or the test could not tell copying all of them from copying
    // the first.
    ASSERT_GE(before->similarityGroup->items.size(), 2u) << "the workload gives shared items two options";

    f.TypeAreaName(QStringLiteral("Annex"));
    f.Add(f.FileRow(hash), QStringLiteral("4"));
    TIBF_Area* annex = f.AreaNamed(QStringLiteral("Annex"));
    ASSERT_NE(annex, nullptr);
    const QString annexID = qern::GuidToString(*annex->CompareID());

    // Collected again because the first result was built before the add and knows nothing of the
    // new area.
    auto after = f.controller->measureEngine()->CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    const TFileItemWithOptions* entry = nullptr;
    for (const auto& candidate : after->itemsAndOptions)
        if (candidate->areaItemHash == hash)
            entry = candidate.get();
    ASSERT_NE(entry, nullptr);
    // The options are grouped by area within the item's entry. The instance of the new area must
    // have as many options as the item had across the file, each with the typed count of 4.
    const TOptionalFileReplacementSimilarityInstance* instance = nullptr;
    for (const auto& candidate : entry->similarityInstances)
        if (candidate->areaID == annexID)
            instance = candidate.get();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->items.size(), before->similarityGroup->items.size());
    for (const auto& option : instance->items)
        EXPECT_EQ(option->count, 4) << option->transformationID.toStdString();
    EXPECT_EQ(f.popups.itemInfo, nullptr); // no rename, no popup
}

TEST(ControllerAddExisting, ACatalogEntryThatDoesNotLoadAddsNothingAndSaysSo)
{
    Fixture f;
    const int areasBefore = f.AreaCount();
    f.TypeAreaName(QStringLiteral("Kitchen"));
    const TInventoryCatalogEntry& entry = f.made.catalog[2];
    f.controller->DoAddItemsSearchButtonClick(f.CatalogRow(entry.id), kAdd);
    // Removed after the dialog has opened, so the entry is still listed and the load fails at
    // Done, when the area is about to be filled.
    ASSERT_TRUE(QFile::remove(QDir(GetCSVFolder()).filePath(entry.className + QStringLiteral(".csv"))));
    const int areaFills = f.view.areaRowFills;
    f.view.PressCountDone(QStringLiteral("2"));
    f.kit.scheduler.RunAll();
    EXPECT_TRUE(f.kit.prompts.Texts().contains(QStringLiteral("The catalog item could not be loaded.")));
    // The new area is kept (and saved), with nothing in it; the lists are rebuilt.
    ASSERT_EQ(f.AreaCount(), areasBefore + 1);
    EXPECT_EQ(f.AreaNamed(QStringLiteral("Kitchen"))->AreaItems().Count(), 0);
    EXPECT_EQ(f.controller->addItemModeData().areaItemExisting, nullptr);
    EXPECT_GT(f.view.areaRowFills, areaFills);
    EXPECT_FALSE(f.view.countDialog.open);
}

TEST(DuplicateItemRule, RenamingStopsWhenTheNameDoesNotFreeTheHash)
{
    // An application that never changes the hash: the rename ends after the area's count + 1 tries.
    Fixture f;
    // With the hash left unchanged by updates, a new name never ends the clash, so only the limit
    // on tries can stop the renaming.
    f.kit.application.hashOnUpdate = false;
    TIBF_Area* area = f.made.file->Areas()[0];
    TIBF_AreaItem item;
    item.SetName(QStringLiteral("Twin"));
    // The class and the hash are copied from the area's first item because together they make it a
    // twin. The name is different and plays no part in the match.
    item.SetClassIdentifier(area->AreaItems()[0]->ClassIdentifier());
    item.SetAreaItemHashID(area->AreaItems()[0]->AreaItemHashID());
    ASSERT_TRUE(IsSameItemInArea(&item, area));
    RenameItemInArea(&item, area, f.kit.application);
    // With 4 items in the area the tries run up to 5, so the item is left as "Twin - 5" although
    // the clash remains.
    EXPECT_EQ(item.Name(), QStringLiteral("Twin - %1").arg(area->AreaItems().Count() + 1));
    // A different class is no twin.
    item.SetClassIdentifier(QStringLiteral("Other"));
    EXPECT_FALSE(IsSameItemInArea(&item, area));
}
