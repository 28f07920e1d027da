// Recommending on the inventory screen's add-items page, with a fake view, a
// generated inventory, the real measures engine and recorded prompts: the
// pick in the recommend modes, the replacement, additional and associated
// flows, collector measures, and the measures document the file holds after
// each.

#include "ClassMappingBuilder.h"
#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "model/CatalogItemLoader.h"
#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/models/ViewModelAddItems.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"
#include "services/AreaItemPermissions.h"

#include <gtest/gtest.h>

namespace {

// The button name that Pick and the tests' direct clicks hand to DoAddItemsSearchButtonClick
// together with a row, so they press the same button.
const QString kAdd = QStringLiteral("ButtonMiddleRight");

// The tests count on these sizes: they name areas 0 to 2 and read an area's item at index 2, so
// fewer than three areas or three items would break them.
TInventoryWorkloadSizes RecommendInventory()
{
    TInventoryWorkloadSizes sizes;
    sizes.areas = 4;
    sizes.itemsPerArea = 4;
    sizes.sharedItemsPerArea = 2;
    // Two collectors are the least that works: the associated-item test needs an option offered by
    // a measure other than the one its parent belongs to.
    sizes.collectorMeasures = 2;
    sizes.exchangesPerMeasure = 2;
    sizes.proposals = 0;
    sizes.templates = 4;
    sizes.catalogEntries = 40;
    return sizes;
}

// Member order matters. The workload is generated from the kit's application, so the kit must come
// first. The controller is built on the view, kit, application and popups, and as the last member
// it is destroyed before them.
struct Fixture {
    TScreenTestContext kit;
    TFakeListViewDisplayView view;
    TFakeInventoryScreenApplication app;
    TFakeInventoryPopupFactory popups;
    TInventoryWorkload made;
    std::unique_ptr<TControllerListViewDisplay> controller;

    // Generates the inventory, makes it the current file and enters the screen, so a test starts
    // on the add-items page with no area name typed yet.
    explicit Fixture(const TInventoryWorkloadSizes& sizes = RecommendInventory())
        : made(GenerateInventoryWorkload(sizes, kit.application))
    {
        kit.application.hashOnUpdate = true;
        // The selection and the application must point at the same file object. Stored() later
        // reads that object too, which is how a test sees what the controller saved.
        kit.selection.file = made.file;
        kit.application.currentFile = made.file;
        kit.application.currentFileType = sizes.fileType;
        Enter();
    }
    // Enters the screen (binding a new engine) and opens the add-items page.
    void Enter()
    {
        // On a second call the new controller is built before the old one is destroyed. The view,
        // application and popups are reused, so what they recorded on the first visit is still
        // there.
        controller = std::make_unique<TControllerListViewDisplay>(view, kit.Context(), app, popups);
        controller->PrepareView();
        // A failed load is reported but entering goes on. The catalog comes before the view is
        // entered and the add-items page opened, so its entries are there when the search list is
        // first filled.
        EXPECT_TRUE(app.LoadCatalog());
        controller->BeforeEnterView();
        controller->AfterEnterView();
        controller->DoAllItemsAddClick();
    }
    void TypeAreaName(const QString& text)
    {
        // The handler takes no text, so the view must hold the new name before it is called.
        view.areaName = text;
        controller->DoAreaNameChangeTracking();
    }
    TIBF_Area* Area(int index) const { return made.file->Areas()[index]; }
    // Tests pair this with Area() of the same index, for example a target written for an item of
    // Area(0) is compared with AreaID(0), so both must follow one order.
    QString AreaID(int index) const { return made.areaIDs[index]; }
    // Opens the replacement list for the area's item.
    void StartReplacing(int area, TIBF_AreaItem* item)
    {
        TypeAreaName(Area(area)->Name());
        // The item goes in before the mode is switched, because the list opened by the switch is
        // the one for this item.
        controller->addItemModeData().areaItemExisting = item;
        controller->SetAddItemMode(TAddItemMode::aiModeRecommend);
    }
    // Turns a catalog entry into the row a user would tap. The search list shows the options first
    // and the catalog after them, so with 5 options the entry at catalog position 2 is row 7.
    int CatalogRow(const QUuid& id) const
    {
        const int screenRows = int(controller->vmAddItem()->addItemSearchLookup->FilterCount());
        const TSearchItemList list = app.lookup.FilteredList();
        for (int i = 0; i < list.count(); ++i)
            if (list[i].itemID == id)
                return screenRows + i;
        // No row stands for an entry that is not listed. Pick stops on this value, while a direct
        // click passes it on unchecked.
        return -1;
    }
    // Opens the replacement list for the first item of the area that has at
    // least `catalogRows` catalog recommendations offered.
    TIBF_AreaItem* StartReplacingWithCatalog(int area, int catalogRows = 1)
    {
        // Each try moves the controller to another item, so on return its mode, item and lists
        // belong to the item handed back. Callers can read CatalogEntry() and CatalogRow()
        // straight away.
        for (TIBF_AreaItem* item : Area(area)->AreaItems()) {
            StartReplacing(area, item);
            if (app.lookup.FilterCount() >= catalogRows)
                return item;
        }
        // The ASSERT macros only work in functions returning void, so the failure is recorded here
        // and a null pointer lets the caller stop.
        ADD_FAILURE() << "no item with catalog recommendations";
        return nullptr;
    }
    // The catalog entry at that position of the search list's catalog part.
    TBOSearchItem CatalogEntry(int index) const { return app.lookup.FilteredList()[index]; }
    // The search list's screen row of the first option of that origin (and title, when given).
    int OptionRow(TViewModelReplacementTableDataType type, const QString& title = QString()) const
    {
        // Options come first in the search list, so an index in this list is already the screen
        // row and needs no offset, unlike in CatalogRow(). Rows without an option are passed over.
        const auto list = controller->vmAddItem()->addItemSearchLookup->FilteredList();
        for (qsizetype i = 0; i < list.count(); ++i)
            if (const TViewModelReplacementTableData* option = list[i].object->option.get())
                if (option->itemType == type && (title.isEmpty() || option->title == title))
                    return int(i);
        return -1;
    }
    // Runs a whole recommendation as the user does: tap the row, enter the count, then let the
    // scheduled work run. Tests that check something between these steps make the calls
    // themselves.
    void Pick(int row, const QString& count)
    {
        // A failed assertion leaves only this helper, not the calling test, which goes on to its
        // own checks. The same holds for the dialog check below.
        ASSERT_GE(row, 0);
        controller->DoAddItemsSearchButtonClick(row, kAdd);
        ASSERT_TRUE(view.countDialog.open);
        view.PressCountDone(count);
        // Part of the work waits for the scheduler's next tick, such as opening the recommended
        // info, so it must run before a test looks at the outcome.
        kit.scheduler.RunAll();
    }
    // The measures document as the file holds it.
    std::unique_ptr<TMeasuresEngine> Stored() const
    {
        // A separate engine reads the document from the file, so a change that lives only in the
        // controller's engine does not show up here. The caller owns it, and pointers to its
        // measures last only as long as it does.
        auto engine = std::make_unique<TMeasuresEngine>();
        engine->SetFile(made.file);
        return engine;
    }
};

// Gives the measures with exactly this title in document order, so the newest appended one is
// last. The pointers are borrowed from the engine, which must outlive them.
std::vector<const Measure*> MeasuresTitled(const TMeasuresEngine& engine, const QString& title)
{
    std::vector<const Measure*> found;
    for (const auto& measure : engine.GetMeasures()->items)
        if (measure->title == title)
            found.push_back(measure.get());
    return found;
}

// Adds up the transformations of every measure. Compared before and after a pick it tells reuse
// (same number) from an append (one more), whichever measure was touched.
int TransformationCount(const TMeasuresEngine& engine)
{
    int count = 0;
    for (const auto& measure : engine.GetMeasures()->items)
        count += int(measure->transformations.size());
    return count;
}

// Finds the transformation's entry for one area, or null when it has none. One transformation can
// serve several areas, each with its own count, so tests look the area up instead of taking the
// first target.
const AreaTarget* TargetFor(const TransformationV1& transformation, const QString& areaID)
{
    for (const auto& target : transformation.actionV1->targets)
        if (target->areaCompareID == areaID)
            return target.get();
    return nullptr;
}

// An action carries its item as JSON, so the name is read by building the item again. That item
// lives only for this expression and the name is returned by value.
QString ItemNameOf(const QString& json)
{
    return TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(json)->Name();
}

} // namespace

// Follows one replacement from the tapped row to the stored document. The click is made directly
// instead of through Pick, so the open dialog and the pending option can be checked before the
// count is confirmed.
TEST(ControllerRecommend, ReplacingAnItemWithACatalogOption)
{
    Fixture f;
    TIBF_AreaItem* x = f.StartReplacingWithCatalog(0);
    ASSERT_NE(x, nullptr);
    // The dialog must propose this 3, and the test then enters 2. With two different numbers the
    // stored count shows that the typed one was used.
    x->SetItemCount(3);
    const TBOSearchItem entry = f.CatalogEntry(0);
    // Loaded separately from the controller's own work, to give the expected costs.
    const auto catalogItem = LoadCatalogAreaItem(entry.itemID, entry._className);
    ASSERT_TRUE(catalogItem);

    f.controller->DoAddItemsSearchButtonClick(f.CatalogRow(entry.itemID), kAdd);
    ASSERT_TRUE(f.view.countDialog.open);
    EXPECT_EQ(f.view.countDialog.countText, QStringLiteral("3")); // the replaced item's count
    const TViewModelReplacementTableData* option = f.controller->itemReplacement();
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->itemType, TViewModelReplacementTableDataType::fromCatalog);
    EXPECT_TRUE(option->needsManualDelete);
    EXPECT_EQ(option->title, entry.objectCaption);
    // A missing cost is told apart in the two places: the option shows -1 for it, while the stored
    // action checked further down holds 0.
    EXPECT_EQ(option->UnitCost, catalogItem->MaterialCost().value_or(-1));
    EXPECT_EQ(option->InstallationCost, catalogItem->LaborCost().value_or(-1));

    // Read just before the count is confirmed, so saves made while entering the screen or opening
    // the list do not count.
    const int saves = f.kit.application.saveAnchorCalls;
    f.view.PressCountDone(QStringLiteral("2"));
    f.view.PressCountDone(QStringLiteral("2")); // a second press does nothing
    f.kit.scheduler.RunAll();
    EXPECT_GT(f.kit.application.saveAnchorCalls, saves);
    EXPECT_FALSE(f.view.countDialog.open);
    EXPECT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeAddExisting);

    const auto stored = f.Stored();
    // The generated collectors have other titles, so exactly one hit means that this pick created
    // the measure and that the second press added nothing.
    const auto collectors = MeasuresTitled(*stored, QStringLiteral("Custom Measure"));
    ASSERT_EQ(collectors.size(), 1u);
    EXPECT_EQ(collectors[0]->usage, QStringLiteral("Collection"));
    ASSERT_EQ(collectors[0]->transformations.size(), 1u);
    const TransformationV1& exchange = *collectors[0]->transformations[0];
    EXPECT_EQ(exchange.operation, QStringLiteral("exchange"));
    ASSERT_TRUE(exchange.filter);
    EXPECT_EQ(exchange.filter->filterMode, QStringLiteral("hash"));
    // The exchange finds the item it replaces by hash, not by a reference to the item. The target
    // below then names the area it applies to.
    EXPECT_EQ(exchange.filter->filterHash, x->AreaItemHashID());
    ASSERT_EQ(exchange.actionV1->targets.size(), 1u);
    EXPECT_EQ(exchange.actionV1->targets[0]->areaCompareID, f.AreaID(0));
    EXPECT_EQ(exchange.actionV1->targets[0]->count, 2);
    EXPECT_EQ(exchange.actionV1->unitItemCost, catalogItem->MaterialCost().value_or(0));
    EXPECT_EQ(exchange.actionV1->unitInstallationCost, catalogItem->LaborCost().value_or(0));
    // A catalog option carries no lifetime or maintenance costs.
    EXPECT_EQ(exchange.actionV1->estimatedUnitLifetimeYears, 0);
    EXPECT_EQ(exchange.actionV1->unitMaintenanceItemCost, 0);
    EXPECT_EQ(ItemNameOf(exchange.actionV1->jsonObject), entry.objectCaption);
    // The item passes validation: no recommended info opened after the tick.
    EXPECT_EQ(f.popups.recommendedInfo, nullptr);
    EXPECT_EQ(f.controller->automationDataRecommended(), nullptr);
}

// An option row tapped after the options were built anew under the shown
// list opens nothing: the list is filled from what is listed now, and the
// user is told.
TEST(ControllerRecommend, AnOptionNoLongerListedIsSaidAndTheListRefilled)
{
    Fixture f;
    f.StartReplacingWithCatalog(0);
    const qsizetype options = f.controller->vmAddItem()->addItemSearchLookup->FilterCount();
    // There must be options for row 0 to be an option row. With none, the tap below would land on
    // a catalog entry.
    ASSERT_GT(options, 0);
    const size_t rowsBefore = f.view.searchRows.size();
    // Empties the options under the view without redrawing it, so the view still shows rows that
    // the model no longer has.
    f.controller->vmAddItem()->SetReplacementOptions({});
    f.kit.prompts.Clear();
    const int shown = f.view.countDialog.shown;

    f.controller->DoAddItemsSearchButtonClick(0, kAdd);
    EXPECT_EQ(f.view.countDialog.shown, shown);
    EXPECT_EQ(f.kit.prompts.Texts(), QStringList{kOptionNoLongerListedText});
    // Only the option rows go and the catalog rows stay: with 10 rows of which 3 were options, 7
    // are left.
    EXPECT_EQ(f.view.searchRows.size(), rowsBefore - size_t(options));
}

// Here the option comes from a transformation made for an item of the same hash, so the pick must
// only change the area's count in it and leave the rest of the action alone.
TEST(ControllerRecommend, ASameHashOptionReusesItsTransformationAndKeepsItsTaxes)
{
    Fixture f;
    TIBF_AreaItem* shared = f.Area(1)->AreaItems()[0]; // carries exchanges in the collectors
    f.StartReplacing(1, shared);
    const int row = f.OptionRow(TViewModelReplacementTableDataType::fromExistingMeasureWithSameHash);
    ASSERT_GE(row, 0);
    const TViewModelReplacementTableData* option
        = f.controller->vmAddItem()->addItemSearchLookup->FilteredList()[row].object->option.get();
    // The IDs are copied because the pick may build the options anew, which would leave the option
    // pointer dangling.
    const QString measureID = option->measureID;
    const QString transformationID = option->transformationID;
    // This is the transformation in the controller's engine, not a copy. The values set on it
    // reach the file only with the save that the pick causes.
    TransformationV1* live = f.controller->measureEngine()->GetTransformation(measureID, transformationID);
    ASSERT_NE(live, nullptr);
    // The two taxes differ from each other, so a mix-up would be noticed as well as a reset to
    // zero.
    live->actionV1->unitMaterialTax = 7.5;
    live->actionV1->unitInstallationTax = 2.5;
    live->actionV1->selectedFundingSourceName = QStringLiteral("Utility Fund");
    const int before = TransformationCount(*f.controller->measureEngine());

    f.Pick(row, QStringLiteral("9"));

    const auto stored = f.Stored();
    EXPECT_EQ(TransformationCount(*stored), before); // nothing appended
    const TransformationV1* reused = stored->GetTransformation(measureID, transformationID);
    ASSERT_NE(reused, nullptr);
    const AreaTarget* target = TargetFor(*reused, f.AreaID(1));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->count, 9); // the area's count overwritten
    EXPECT_EQ(reused->actionV1->unitMaterialTax, 7.5);
    EXPECT_EQ(reused->actionV1->unitInstallationTax, 2.5);
    EXPECT_EQ(reused->actionV1->selectedFundingSourceName, QStringLiteral("Utility Fund"));
    // Reuse leaves the transformation in its own measure, so no new collector may appear.
    EXPECT_TRUE(MeasuresTitled(*stored, QStringLiteral("Custom Measure")).empty());
}

// Within one visit each pick makes its own collector. After the screen is entered again, the next
// pick joins the first of them, so the sizes go from 1 and 1 to 2 and 1.
TEST(ControllerRecommend, CollectorMeasuresWithinAVisitAndAfterReentry)
{
    Fixture f;
    // The file's collectors are program copies: none takes new recommendations.
    auto replaceWithCatalog = [&f](int area) {
        // Stops only the lambda when no item fits. The helper has already recorded a failure by
        // then.
        ASSERT_NE(f.StartReplacingWithCatalog(area), nullptr);
        f.Pick(f.CatalogRow(f.CatalogEntry(0).itemID), QStringLiteral("1"));
    };
    replaceWithCatalog(0);
    replaceWithCatalog(1);
    auto stored = f.Stored();
    auto collectors = MeasuresTitled(*stored, QStringLiteral("Custom Measure"));
    ASSERT_EQ(collectors.size(), 2u); // the copy has no scope handling until the engine is bound again
    EXPECT_EQ(collectors[0]->transformations.size(), 1u);
    EXPECT_EQ(collectors[1]->transformations.size(), 1u);

    // Leaving and entering again binds a new engine to the file, which is what lets an existing
    // collector take the third recommendation.
    f.controller->BeforeLeaveView();
    f.controller->AfterLeaveView();
    f.Enter();
    replaceWithCatalog(2);
    // This frees the previous engine and with it the measures that collectors still points to, so
    // collectors must be filled again before it is used.
    stored = f.Stored();
    collectors = MeasuresTitled(*stored, QStringLiteral("Custom Measure"));
    ASSERT_EQ(collectors.size(), 2u);
    EXPECT_EQ(collectors[0]->transformations.size(), 2u);
    EXPECT_EQ(collectors[1]->transformations.size(), 1u);
}

// Three additions to one area: the first two repeat an item already recommended there and get a
// suffix, while the third repeats only an existing item and keeps its name.
TEST(ControllerRecommend, AnAdditionalDuplicateOfARecommendationIsRenamed)
{
    Fixture f;
    f.TypeAreaName(f.Area(0)->Name());
    f.controller->DoAddMeasureClick();
    ASSERT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeRecommendAdditional);
    // An item the area's replacements recommend: the collectors' "LED" exchanges.
    const int row = f.OptionRow(TViewModelReplacementTableDataType::fromUsedInOtherMeasure, QStringLiteral("LED 0-0"));
    ASSERT_GE(row, 0);
    f.Pick(row, QStringLiteral("1"));
    EXPECT_EQ(f.kit.prompts.Texts(),
              QStringList{QStringLiteral("The same item already exists in this Area as a recommended item\r\n"
                                         "The new item was renamed.")});
    EXPECT_EQ(f.view.addMeasureCaption, QStringLiteral("Add Measure")); // Add Measure mode left
    EXPECT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeAddExisting);

    // Collects the item names of the additional recommendations only. Exchanges are left out
    // because they already hold an item named "LED 0-0", which would hide a missing rename. The
    // file is read anew on each call.
    auto addedNames = [&f] {
        QStringList names;
        const auto stored = f.Stored();
        for (const auto& measure : stored->GetMeasures()->items)
            for (const auto& transformation : measure->transformations)
                if (transformation->operation == QStringLiteral("add"))
                    names << ItemNameOf(transformation->actionV1->jsonObject);
        return names;
    };
    EXPECT_TRUE(addedNames().contains(QStringLiteral("LED 0-0 - 1")));

    // Again: " - 1" is taken now as an additional recommendation.
    f.kit.prompts.Clear();
    // The previous pick left Add Measure mode, so it is entered again before each further pick.
    f.controller->DoAddMeasureClick();
    f.Pick(f.OptionRow(TViewModelReplacementTableDataType::fromUsedInOtherMeasure, QStringLiteral("LED 0-0")),
           QStringLiteral("1"));
    ASSERT_EQ(f.kit.prompts.Texts().size(), 1);
    // The plain name is taken by an exchange and " - 1" by the first addition, so the next free
    // suffix is 2.
    EXPECT_TRUE(addedNames().contains(QStringLiteral("LED 0-0 - 2")));

    // An item that only exists unrecommended in the area is no duplicate.
    f.kit.prompts.Clear();
    f.controller->DoAddMeasureClick();
    ASSERT_GT(f.app.lookup.FilterCount(), 0);
    const TBOSearchItem entry = f.CatalogEntry(0);
    const auto twin = LoadCatalogAreaItem(entry.itemID, entry._className);
    ASSERT_TRUE(twin);
    // The twin needs its hash before the next step copies it onto an area item.
    f.kit.application.UpdateHash(twin.get(), true, false);
    // With the twin's hash, this item counts as the same one as the catalog entry, yet nothing
    // recommends it. That is the one difference from the two cases above.
    f.Area(0)->AreaItems()[2]->SetAreaItemHashID(twin->AreaItemHashID()); // "Item 2 of Area 0", unrecommended
    f.Pick(f.CatalogRow(entry.itemID), QStringLiteral("1"));
    EXPECT_TRUE(f.kit.prompts.Texts().isEmpty());
    EXPECT_TRUE(addedNames().contains(entry.objectCaption));
}

// An automatic item offered by one measure is picked for a parent recommended by another. It must
// be appended to the parent's measure and linked to the parent's transformation.
TEST(ControllerRecommend, AnAssociatedAutomaticItemLandsInItsParentsMeasure)
{
    Fixture f;
    f.TypeAreaName(f.Area(0)->Name());
    f.controller->DoAddMeasureClick();
    // Set directly in the data and not through SetAddItemMode, so the test goes on with the search
    // list that the Add Measure click filled.
    f.controller->addItemModeData().mode = TAddItemMode::aiModeAssociatedRecommendation;
    // The parent: the first row with a recommended replacement ("Item 0", an exchange of collector A).
    const auto& rows = f.controller->flattenedAreaItemCollection();
    int parentRow = -1;
    for (size_t i = 0; i < rows.size() && parentRow < 0; ++i)
        if (rows[i]->kind == TFlattenedAreaItemsAndOptionsType::isExistingWithRecommendation)
            parentRow = int(i);
    ASSERT_GE(parentRow, 0);
    // A row stands for one option of an item, so the option index is needed to reach the right
    // replacement.
    const TOptionalReplacement& parent = *rows[parentRow]->itemLink->optionalReplacements[rows[parentRow]->optionIndex];
    const QString parentMeasureID = parent.responsibleMeasureID;
    const QString parentTransformationID = parent.transformationID;
    // Tells the controller which row is the parent. It must be set before the pick.
    f.controller->addItemModeData().lvIndexSelected = parentRow;

    // An automatic item offered by another collector, B.
    const auto list = f.controller->vmAddItem()->addItemSearchLookup->FilteredList();
    // Taking the option from a measure other than the parent's makes the outcome clear: had both
    // been the same measure, landing in the wrong one could not be seen.
    int row = -1;
    QString offeringMeasureID;
    for (qsizetype i = 0; i < list.count() && row < 0; ++i)
        if (const TViewModelReplacementTableData* option = list[i].object->option.get())
            if (option->itemType == TViewModelReplacementTableDataType::fromExistingMeasureAutoItem
                && option->measureID != parentMeasureID) {
                row = int(i);
                offeringMeasureID = option->measureID;
            }
    ASSERT_GE(row, 0);
    // The title and the offering measure's size are read before the pick, as the expected values
    // for the checks after it.
    const QString title = list[row].object->option->title;
    const int offeringBefore
        = int(f.controller->measureEngine()->GetMeasure(offeringMeasureID)->transformations.size());

    f.Pick(row, QStringLiteral("4"));

    const auto stored = f.Stored();
    const Measure* parentMeasure = stored->GetMeasure(parentMeasureID);
    ASSERT_NE(parentMeasure, nullptr);
    const TransformationV1* associated = parentMeasure->transformations.back().get();
    EXPECT_EQ(associated->operation, QStringLiteral("associated"));
    ASSERT_TRUE(associated->filter);
    // An associated item is tied to its parent by the transformation's ID, where an exchange uses
    // an item hash.
    EXPECT_EQ(associated->filter->transformationID, parentTransformationID);
    EXPECT_EQ(ItemNameOf(associated->actionV1->jsonObject), title);
    const AreaTarget* target = TargetFor(*associated, f.AreaID(0));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->count, 4);
    // The offering measure only served as a source, so its size must not change.
    EXPECT_EQ(int(stored->GetMeasure(offeringMeasureID)->transformations.size()), offeringBefore);
    EXPECT_EQ(f.view.addMeasureCaption, QStringLiteral("Add Measure"));
    EXPECT_TRUE(f.view.areaControlsEnabled);
    EXPECT_TRUE(f.view.headerBackEnabled);
}

TEST(ControllerRecommend, AProgramTemplatesAutomaticItemAddsACopyOfItsMeasureEachTime)
{
    Fixture f;
    f.TypeAreaName(f.Area(2)->Name());
    // The second pass shows that a template is copied again and not reused: if both passes meet
    // the same template, its title occurs n, then n + 1, then n + 2 times.
    for (int pass = 0; pass < 2; ++pass) {
        f.controller->DoAddMeasureClick();
        const int row = f.OptionRow(TViewModelReplacementTableDataType::fromProgramMeasureAutoItem);
        ASSERT_GE(row, 0);
        const TViewModelReplacementTableData* option
            = f.controller->vmAddItem()->addItemSearchLookup->FilteredList()[row].object->option.get();
        // The option carries the template's ID, but the copy is looked up by title, so the title
        // is taken from the generated program measures. This must happen before the pick, while
        // the option is still valid.
        QString templateTitle;
        for (const auto& measure : f.made.programMeasures->items)
            if (measure->id == option->measureID)
                templateTitle = measure->title;
        const size_t before = MeasuresTitled(*f.Stored(), templateTitle).size();
        f.Pick(row, QStringLiteral("1"));

        const auto stored = f.Stored();
        const auto copies = MeasuresTitled(*stored, templateTitle);
        ASSERT_EQ(copies.size(), before + 1) << templateTitle.toStdString();
        // Copies are appended, so the last one with the title is the one just added.
        const Measure* copy = copies.back();
        EXPECT_EQ(copy->usage, QStringLiteral("Collection"));
        ASSERT_EQ(copy->transformations.size(), 1u);
        EXPECT_EQ(copy->transformations[0]->operation, QStringLiteral("add"));
    }
}

// As in the reuse test above, the option has the same hash, but adding its item to an area now
// changes the item. The offered transformation no longer describes the result, so a new exchange
// goes into a collector.
TEST(ControllerRecommend, ASameHashOptionTheExpressionsChangeGoesIntoTheCollector)
{
    {
        Fixture f;
        TIBF_AreaItem* shared = f.Area(1)->AreaItems()[0];
        // The option's item writes Watts when added to an area.
        auto* module = NewMappingModule(QStringLiteral("Recommend"));
        // Maps Watts to the field F1, which is why the expression's result is checked through F(1)
        // at the end.
        AddClassMapping(module, shared->ClassIdentifier(),
                        {{QStringLiteral("Watts"), QStringLiteral("F1"), QStringLiteral("double")}});
        f.kit.database.ObjectManager()->Save(module);
        // The registries are filled again after the module is saved, so the new mapping is in
        // force before the list is opened.
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();

        f.StartReplacing(1, shared);
        const int row = f.OptionRow(TViewModelReplacementTableDataType::fromExistingMeasureWithSameHash);
        ASSERT_GE(row, 0);
        const TViewModelReplacementTableData* option
            = f.controller->vmAddItem()->addItemSearchLookup->FilteredList()[row].object->option.get();
        TransformationV1* offered
            = f.controller->measureEngine()->GetTransformation(option->measureID, option->transformationID);
        ASSERT_NE(offered, nullptr);
        auto item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(offered->actionV1->jsonObject);
        // On being added to an area the item sets Watts to the literal 7 and stores it in itself.
        item->SetSExpressions(
            1,
            QStringLiteral(R"({"evaluateOnAddToArea":true,"isStoreResultInItem":true,"_expressions":[)"
                           R"({"_operator":"=","_operand1":{"_type":"literal","_literal":"7"},)"
                           R"("resultStoragePropertyName":"Watts"}]})"));
        offered->actionV1->jsonObject = SerializeAreaItemToString(item.get());
        // The ID and the number of targets are noted before the pick, to find the offered
        // transformation again in the stored document and compare it.
        const QString offeredID = offered->id;
        const int offeredTargets = int(offered->actionV1->targets.size());
        const int before = TransformationCount(*f.controller->measureEngine());

        f.Pick(row, QStringLiteral("5"));

        const auto stored = f.Stored();
        // One more than before, where plain reuse of a same-hash option leaves the number
        // unchanged.
        EXPECT_EQ(TransformationCount(*stored), before + 1);
        const auto collectors = MeasuresTitled(*stored, QStringLiteral("Custom Measure"));
        ASSERT_EQ(collectors.size(), 1u);
        ASSERT_EQ(collectors[0]->transformations.size(), 1u);
        const TransformationV1& exchange = *collectors[0]->transformations[0];
        EXPECT_EQ(exchange.operation, QStringLiteral("exchange"));
        // The filter holds the hash of the item being replaced. The expression changes only the
        // recommended item, so this hash stays the same.
        EXPECT_EQ(exchange.filter->filterHash, shared->AreaItemHashID());
        const AreaTarget* target = TargetFor(exchange, f.AreaID(1));
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->count, 5);
        EXPECT_EQ(TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(exchange.actionV1->jsonObject)->F(1), 7);
        // The offered transformation is left as it was.
        const TransformationV1* untouched = nullptr;
        for (const auto& measure : stored->GetMeasures()->items)
            for (const auto& transformation : measure->transformations)
                if (transformation->id == offeredID)
                    untouched = transformation.get();
        ASSERT_NE(untouched, nullptr);
        EXPECT_EQ(int(untouched->actionV1->targets.size()), offeredTargets);
    }
    // The registries are shared by the whole test program, so the mapping is removed for later
    // tests. The inner scope ends first, so the fixture is gone by then.
    ResetClassMappingRegistries();
}

// Shows the two steps of opening the recommended info: confirming the count only keeps a request,
// and the scheduler's tick opens the popup from it and clears the request.
TEST(ControllerRecommend, TheRecommendedInfoOpensAfterTheTickForAnItemFailingValidation)
{
    {
        Fixture f;
        TIBF_AreaItem* x = f.StartReplacingWithCatalog(0);
        ASSERT_NE(x, nullptr);
        const TBOSearchItem entry = f.CatalogEntry(0);
        f.controller->DoAddItemsSearchButtonClick(f.CatalogRow(entry.itemID), kAdd);
        ASSERT_TRUE(f.view.countDialog.open);

        // The program's rule for recommended items of the entry's class always fails.
        auto* module = NewMappingModule(QStringLiteral("Recommend"));
        AddClassMapping(module, entry._className,
                        {{QStringLiteral("Watts"), QStringLiteral("F1"), QStringLiteral("double")}});
        f.kit.database.ObjectManager()->Save(module);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
        TIBF_Program program;
        program.SetClassIdentifiers(QStringLiteral(R"({"items":["%1"]})").arg(entry._className));
        // The rule demands 1 > 2, which is never true, so validation fails whatever Watts holds.
        // It applies to recommended items and leaves existing ones out.
        program.SetModulePermissions(
            QStringLiteral(R"({"areaItemProperties":[{"typeName":"%1","propertyName":"Watts","validator":)"
                           R"({"validateOnExisting":false,"validateOnRecommended":true,"validator":)"
                           R"({"_operator":">","_operand1":{"_type":"literal","_literal":"1"},)"
                           R"("_operand2":{"_type":"literal","_literal":"2"}}}}]})")
                .arg(entry._className));
        TAreaItemPermissions permissions;
        permissions.SetPermissionsForProgram(&program);
        f.kit.application.permissions = &permissions;

        // The scheduler is not run yet, as Pick would do, so the kept request can be looked at
        // first.
        f.view.PressCountDone(QStringLiteral("1"));
        // Kept for the tick that closes the dialog, then opened.
        const TAutomationDataRecommended* request = f.controller->automationDataRecommended();
        ASSERT_NE(request, nullptr);
        // Copied because the request is gone after the tick, while the popup's data must be
        // compared with it.
        const QString transformationID = request->tranformationID;
        EXPECT_FALSE(transformationID.isEmpty());
        EXPECT_EQ(f.popups.recommendedInfo, nullptr);
        f.kit.scheduler.RunAll();
        ASSERT_NE(f.popups.recommendedInfo, nullptr);
        EXPECT_EQ(f.popups.recommendedInfo->tranformationID, transformationID);
        EXPECT_EQ(ItemNameOf(f.popups.recommendedInfo->jsonString), entry.objectCaption);
        EXPECT_EQ(f.controller->automationDataRecommended(), nullptr);
        // The permissions object is a local declared after the fixture and so is destroyed before
        // it. Clearing the pointer keeps the application from holding a dead object meanwhile.
        f.kit.application.permissions = nullptr;
    }
    ResetClassMappingRegistries();
}
