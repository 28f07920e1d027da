// The all-items rows' buttons and More... menus of the inventory screen's
// controller on a generated inventory: the menu of each list kind, the
// removals of items, areas and recommendations (done by the application's
// own bookkeeping), the area count, and what each popup's close does to the
// list and the menu.

#include "FakeCameraSource.h"
#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "components/controls/QuendraEdit.h"
#include "model/ObjectCloner.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/itempopups/SubControllerAllItemsExistingAreas.h"
#include "screens/inventory/itempopups/SubControllerAllItemsExistingRecommend.h"
#include "screens/inventory/itempopups/SubControllerItemInfo.h"
#include "screens/inventory/itempopups/SubControllerRecommendedInfo.h"
#include "screens/inventory/itempopups/SubViewFrmRecommendedInfo.h"
#include "screens/inventory/models/ItemCountRules.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"
#include "screens/inventory/photos/SubControllerAreaItemPhotos.h"
#include "screens/inventory/popups/InventoryPopups.h"
#include "screens/inventory/popups/SubControllerLVAreaInfo.h"
#include "screens/inventory/popups/SubViewFrmLVAreaInfo.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"
#include "services/FundingSourceHelper.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/window/PopupCover.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Drives a real TControllerListViewDisplay through a fake view: the fixture generates an inventory
// and enters the screen, a test picks the list kind, presses a button on a row and goes on with a
// menu entry, an overlay or a popup. Results are read from three places: what the view recorded,
// the transformations the measures engine holds, and the entities in the file. A shown row leads
// back to the controller's object by its tag, not by its position. Removals run through the fake
// application into a TQXApplication, so entities really change. Closed popups are released by the
// scheduler, so tests run its ticks before expecting none to be held.
const QString kMore = QStringLiteral("ButtonMiddleRight");
// Asked both for an item and for a recommendation. Areas do not use this prompt: their question
// appears in the menu's own confirmation overlay.
const QString kDeleteItemText = QStringLiteral("Do you want to delete this Item?");

// Tests reach areas by index up to 4 and by the captions "Area 1" to "Area 4", so fewer than five
// areas would break them. The file type is the one size a test chooses, through the fixture's
// constructor.
TInventoryWorkloadSizes SmallInventory(TEnumFileType fileType)
{
    TInventoryWorkloadSizes sizes;
    sizes.fileType = fileType;
    sizes.areas = 6;
    sizes.itemsPerArea = 4;
    sizes.sharedItemsPerArea = 2;
    sizes.collectorMeasures = 2;
    sizes.proposals = 1;
    sizes.templates = 2;
    sizes.catalogEntries = 10;
    return sizes;
}

// The state lives in the item's history text. An item that is removed can stay in its area with
// the state iosDeleted, so tests read this state instead of expecting the item to be absent. An
// item without a history is parsed from an empty string.
JSONModel_AreaItemObjectState ItemState(const TIBF_AreaItem* item)
{
    return JSONModel_AreaItemHistoryItems::FromString(item->History().value_or(QString()))->ItemState;
}

// The application's popups, the photos popup on a fake camera.
class TTestInventoryPopups : public TInventoryPopups {
public:
    // Keeps its own copy of the context beside the one handed to the base, because the override
    // below builds a popup from it.
    TTestInventoryPopups(TScreenContext context, IInventoryScreenApplication& inventory)
        : TInventoryPopups(context, &inventory), m_context(context)
    { }
    // Replaces just the photos popup; the other kinds still come from the base, so their tests run
    // the application's own popups. The camera is moved into the popup, which owns it from then
    // on, and hash and title are filled in before the caller gets to present it.
    TPopupPtr<TPopupHost> CreateAreaItemPhotos(const QString& hash, const QString& title) override
    {
        auto camera = std::make_unique<FakeCameraSource>();
        camera->devices = {QStringLiteral("Front")};
        auto popup = MakePopup<TSubControllerAreaItemPhotos>(m_context, std::move(camera));
        popup->dto().hash = hash;
        popup->dto().title = title;
        return popup;
    }

private:
    TScreenContext m_context;
};

// Which popup it is.
QString KindOf(TPopupHost* popup)
{
    if (dynamic_cast<TSubControllerLVAreaInfo*>(popup))
        return QStringLiteral("AreaInfo");
    if (dynamic_cast<TSubControllerAreaItemPhotos*>(popup))
        return QStringLiteral("AreaItemPhotos");
    if (dynamic_cast<TSubControllerItemInfo*>(popup))
        return QStringLiteral("ItemInfo");
    if (dynamic_cast<TSubControllerRecommendedInfo*>(popup))
        return QStringLiteral("RecommendedInfo");
    if (dynamic_cast<TSubControllerAllItemsExistingAreas*>(popup))
        return QStringLiteral("ExistingAreas");
    if (dynamic_cast<TSubControllerAllItemsExistingRecommend*>(popup))
        return QStringLiteral("ExistingRecommend");
    if (auto* counted = dynamic_cast<TCountedPopup*>(popup))
        return counted->kind;
    // Reached for a type not listed above and also for a null pointer, since a dynamic_cast of
    // null gives null. Either way the comparison with an expected kind fails instead of crashing.
    return QString();
}

// Member order matters here. The popups are built from the kit's context and the application, and
// the workload from the kit's application, so the kit and the application must be declared before
// them. The controller comes last because it is handed the view, the application and the popups.
struct Fixture {
    TScreenTestContext kit;
    TFakeListViewDisplayView view;
    QWidget popupParent; // the popups show on it, offscreen
    TFakeInventoryScreenApplication app;
    TTestInventoryPopups popups{kit.Context(), app};
    TInventoryWorkload made;
    // The application's removals, on the test's database.
    std::unique_ptr<TQXApplication> bookkeeping;
    std::unique_ptr<TControllerListViewDisplay> controller;

    // When the constructor returns, the screen has been entered and the list of existing items is
    // filled, so a test may look up rows at once. It follows that changes a test makes to the file
    // afterwards show in the list only after a refresh.
    explicit Fixture(TEnumFileType fileType = TEnumFileType::SiteAssessmentData)
        : made(GenerateInventoryWorkload(SmallInventory(fileType), kit.application))
    {
        popupParent.resize(1024, 768);
        view.popupParent = &popupParent;
        // The in-memory secret store keeps the test away from the platform's own store.
        bookkeeping = std::make_unique<TQXApplication>(nullptr, std::make_unique<TInMemorySecretStore>());
        SetAppContext(&kit.application); // the fake stays the entities' context
        // Both applications share one anchor object, so a removal made by the bookkeeping works on
        // the data the generated file came from.
        bookkeeping->StartupObject()->anchorObject = kit.application.anchor;
        app.bookkeeping = bookkeeping.get();
        // The file goes into the selection and the application before the controller is created
        // and the view entered, because entering fills the list from it.
        kit.selection.file = made.file;
        kit.application.currentFile = made.file;
        kit.application.currentFileType = fileType;
        // The stage matters for removals: an item whose history starts at this stage counts as new
        // since the last synchronization and is taken out entirely instead of being marked as
        // deleted.
        kit.application.lastFileStageID = made.lastStageID;
        controller = std::make_unique<TControllerListViewDisplay>(view, kit.Context(), app, popups);
        controller->PrepareView();
        controller->BeforeEnterView();
        controller->AfterEnterView();
    }
    // Ends the controller, and any popup it still holds, while the view, the popups' parent widget
    // and the application are alive. Being explicit, this stays true if a member is ever declared
    // below the controller.
    ~Fixture() { controller.reset(); }

    // Brings the three switches to the wanted setting the way a user would, one change at a time,
    // so the controller passes through the lists in between. From the existing list to the area
    // list, for example, the area switch goes on first and the existing switch is turned off after
    // it if it is still on.
    void ShowList(bool area, bool existing, bool recommended)
    {
        const std::pair<TAllItemsSwitch, bool> switches[] = {{TAllItemsSwitch::swAllShowArea, area},
                                                             {TAllItemsSwitch::swAllShowExisting, existing},
                                                             {TAllItemsSwitch::swAllShowRecommended, recommended}};
        // The controller is asked anew for each switch, because handling an earlier one may
        // already have changed it. A switch that is right already sends no event.
        for (const auto& [which, checked] : switches)
            if (controller->SwitchChecked(which) != checked) {
                // The fake view has to show the new position before the controller hears of it, as
                // a real switch would.
                view.switches[which] = checked;
                controller->DoAllItemsSwitchChanged(which, checked);
            }
    }
    // The object a row records.
    TAllItemsObject* ObjectOfRow(int row) const
    {
        // The tag is the index in the filtered list. It differs from the row number once completed
        // rows are hidden: if entry 0 is skipped, row 0 carries tag 1. The row must exist, as
        // nothing is checked here. The object belongs to the controller's list, so tests that go
        // on to change the list copy what they need from it.
        return controller->itemLookupAllItems()->FilteredList()[view.allItems.rows[size_t(row)].tag].object;
    }
    // Gives the first match from the top, or -1. A predicate must allow for parts the current list
    // kind leaves null, such as the dto or the transformation item, unless the test has already
    // chosen a list whose rows have them.
    int RowOf(const std::function<bool(const TAllItemsObject&)>& wanted) const
    {
        for (size_t row = 0; row < view.allItems.rows.size(); ++row)
            if (wanted(*ObjectOfRow(int(row))))
                return int(row);
        return -1;
    }
    // Accepts existing items only, so in the combined list a recommendation row is passed over.
    // Rows without a dto are skipped as well, which lets this be called on other list kinds, where
    // it gives -1.
    int RowOfHash(const QString& hash) const
    {
        return RowOf(
            [&](const TAllItemsObject& o) { return o.dto && o.dto->isExistingItem && o.dto->itemHash == hash; });
    }
    // Compares the whole caption exactly, so "Area 1" does not find "Area 10", and a renamed area
    // is no longer found under its old name.
    int RowOfText(const QString& text) const
    {
        for (size_t row = 0; row < view.allItems.rows.size(); ++row)
            if (view.allItems.rows[row].text == text)
                return int(row);
        return -1;
    }
    // A press on the row's button: the list selects the row first.
    void Press(int row, const QString& button)
    {
        // The row is not checked, so a test can press one past the end of the list. Tests compare
        // this index again after a popup closes to see that the refresh kept the selection.
        view.allItemsIndex = row;
        controller->DoAllItemsButtonClick(row, button);
    }
    // Runs the work put off until after the current event: releasing a closed popup and closing
    // the count dialog. A popup pointer must not be used after this call.
    void RunTicks() { kit.scheduler.RunAll(); }
    // Indexes stay valid through a removal, because a removed area remains in the file's
    // collection marked as deleted: after "Area 2" is removed, Area(3) still means "Area 3".
    TIBF_Area* Area(int index) const { return made.file->Areas()[index]; }
};

} // namespace

TEST(ControllerAllItemsActions, TheMoreButtonOfEachListKindShowsItsMenuWithTheRowsText)
{
    Fixture f;
    struct Case {
        const char* name;
        bool area, existing, recommended;
        // The predicates test for null parts themselves, because each list kind fills different
        // ones. Area rows are found by caption instead.
        std::function<bool(const TAllItemsObject&)> row; // null: the row of "Area 2"
        QStringList entries;
    };
    // Expected texts have one letter in front of the entry's name, while PressMoreMenuEntry takes
    // the name alone. The combined list offers a single entry per row, without Remove.
    const Case cases[] = {
        {"by area", true, false, false, nullptr, {"q Area Info", "t Remove"}},
        {"existing",
         false,
         true,
         false,
         [](const TAllItemsObject& o) { return o.dto != nullptr; },
         {"q Item Info", "t Remove", "z Photos..."}},
        {"recommended",
         false,
         false,
         true,
         [](const TAllItemsObject& o) { return o.transformationItem != nullptr; },
         {"q Recommended Info", "t Remove"}},
        {"combined, existing row",
         false,
         true,
         true,
         [](const TAllItemsObject& o) { return o.dto && o.dto->isExistingItem; },
         {"q Item Info"}},
        {"combined, recommendation row",
         false,
         true,
         true,
         [](const TAllItemsObject& o) { return o.dto && !o.dto->isExistingItem; },
         {"W Recommended Info"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.ShowList(c.area, c.existing, c.recommended);
        const int row = c.row ? f.RowOf(c.row) : f.RowOfText(QStringLiteral("Area 2"));
        ASSERT_GE(row, 0);
        f.Press(row, kMore);
        // The title comes first, in square brackets, and must be the text of the row that was
        // pressed.
        QStringList expected{QStringLiteral("[%1]").arg(f.view.allItems.rows[size_t(row)].text)};
        expected << c.entries;
        EXPECT_EQ(f.view.MoreMenuTexts(), expected);
        EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::menu);
        // Hides the menu before the next case, so that the menu state checked there can only come
        // from that case's own press.
        f.controller->HideMoreMenu();
    }

    // Another button name, or a row outside the list, does nothing.
    f.view.moreMenu.clear();
    // The recorded menu was emptied just above, so any entry found now would come from these two
    // presses. The second one uses the row count as index, one past the last row.
    f.Press(0, QStringLiteral("Checkbox"));
    f.Press(int(f.view.allItems.rows.size()), kMore);
    EXPECT_TRUE(f.view.moreMenu.empty());
    EXPECT_TRUE(f.view.presented.empty());
    EXPECT_EQ(f.view.countDialog.shown, 0);

    // When the menu's row is no longer listed, an entry only hides the menu.
    f.ShowList(false, true, false);
    // The menu is opened while row 0 still exists, and the search then empties the list under it.
    // Its entries stay on record and can still be pressed.
    f.Press(0, kMore);
    f.view.searchText = QStringLiteral("no such item");
    f.controller->DoSearchChange();
    ASSERT_TRUE(f.view.allItems.rows.empty());
    for (const char* entry : {"Item Info", "Remove", "Photos..."}) {
        // Set by hand, because each entry hides the menu and an empty list has no row on which to
        // open it again.
        f.view.moreMenuState = TMoreMenuState::menu;
        EXPECT_TRUE(f.view.PressMoreMenuEntry(QString::fromLatin1(entry)));
        EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::hidden);
    }
    // No popup and no prompt: even Remove must notice the missing row before it asks its question.
    EXPECT_TRUE(f.view.presented.empty());
    EXPECT_TRUE(f.kit.prompts.Prompts().empty());
}

TEST(ControllerAllItemsActions, RemovingAnItemRemovesEveryItemOfItsHashFromItsAreasAndTheirRecommendations)
{
    Fixture f;
    // A shared hash occurs in each of the areas, so a single row of the list stands for many
    // items.
    const QString hash = f.made.sharedHashes[0];
    // A second item of the hash in area 1, made since the last synchronization.
    TIBF_Area* area1 = f.Area(1);
    TIBF_AreaItem* original = nullptr;
    for (TIBF_AreaItem* item : area1->AreaItems())
        if (item->AreaItemHashID() == hash)
            original = item;
    ASSERT_NE(original, nullptr);
    // The graph owns the clone until Save takes it over. The plain pointer serves for the steps
    // between and stays good until the removal deletes the item.
    qern::orm::TOwnedGraph<TIBF_AreaItem> copy = TObjectCloner::Clone(original).As<TIBF_AreaItem>();
    TIBF_AreaItem* added = copy.get();
    // The clone carries the original's history. Starting a new one at the last stage makes it an
    // item added since the synchronization, which is what decides between deleting it for good and
    // marking it.
    InitializeNewAreaItemHistory(added, f.made.lastStageID);
    area1->AreaItems().Add(added);
    added->SetArea(area1);
    f.kit.database.ObjectManager()->Save(std::move(copy));
    f.kit.database.ObjectManager()->Flush();
    ASSERT_EQ(added->AreaItemHashID(), hash);
    // Taken now because the item itself will be gone after the removal; from then on it can be
    // looked up by id but no longer read.
    const QUuid addedID = added->ID();
    // The list was filled before the second item existed, so the row has to be built again to
    // cover it.
    f.controller->RefreshAllItems();

    const int row = f.RowOfHash(hash);
    ASSERT_GE(row, 0);
    const QStringList areaIDs = f.ObjectOfRow(row)->dto->occurenceAreas;
    ASSERT_GE(areaIDs.size(), f.made.areaCount);
    // Counts afresh on each call, over the collector measures only, so the same lambda serves
    // before and after the removal. Transformations without a filter or an action are skipped.
    const auto targetsOfHash = [&] {
        int targets = 0;
        for (Measure* measure : f.controller->measureEngine()->GetCollectorMeasures())
            for (const auto& transformation : measure->transformations)
                if (transformation->filter && transformation->filter->filterHash == hash && transformation->actionV1)
                    targets += int(transformation->actionV1->targets.size());
        return targets;
    };
    ASSERT_GT(targetsOfHash(), 0);

    // Cancel removes nothing and hides the menu.
    f.Press(row, kMore);
    // Answers are queued before the entry is pressed, because the prompt is answered during that
    // press.
    f.kit.prompts.Script({false});
    ASSERT_TRUE(f.view.PressMoreMenuEntry(QStringLiteral("Remove")));
    EXPECT_TRUE(f.app.removedItems.empty());
    EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::hidden);

    f.Press(row, kMore);
    f.kit.prompts.Script({true});
    ASSERT_TRUE(f.view.PressMoreMenuEntry(QStringLiteral("Remove")));
    // The prompts add up over both passes, so the cancelled question is listed as well as the
    // confirmed one.
    EXPECT_EQ(f.kit.prompts.Texts(), (QStringList{kDeleteItemText, kDeleteItemText}));
    EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::hidden);
    // Each area's item of the hash, and both in area 1.
    EXPECT_EQ(int(f.app.removedItems.size()), f.made.areaCount + 1);
    // Covers the items known since the last synchronization, which remain in their areas as
    // deleted. With six areas, seven removals are expected: one for each area and one more for the
    // second item in area 1.
    for (TIBF_Area* area : f.made.file->Areas())
        for (TIBF_AreaItem* item : area->AreaItems())
            if (item->AreaItemHashID() == hash)
                EXPECT_EQ(ItemState(item), JSONModel_AreaItemObjectState::iosDeleted) << area->Name().toStdString();
    // The item made since the synchronization leaves the area and the database instead of being
    // marked. Only its address is compared here; the object must not be read any more.
    EXPECT_FALSE(area1->AreaItems().Contains(added));
    EXPECT_EQ(f.kit.database.ObjectManager()->Find<TIBF_AreaItem>(addedID), nullptr);
    EXPECT_EQ(targetsOfHash(), 0);
    EXPECT_FALSE(f.controller->HasDTOForHash(hash));
    EXPECT_EQ(f.RowOfHash(hash), -1);
}

TEST(ControllerAllItemsActions, RemovingAnAreaTakesItsItemsAndTargetsAndARecommendationOnlyThereGoes)
{
    Fixture f;
    TMeasuresEngine& engine = *f.controller->measureEngine();
    const QString areaID = f.made.areaIDs[2];
    // A recommendation whose only target is area 2.
    Measure* measure = engine.GetCollectorMeasures().front();
    // Ends on the last exchange of the first collector. Taking one with a replacement action
    // matters, as its targets are what ties it to areas.
    TransformationV1* only = nullptr;
    for (const auto& transformation : measure->transformations)
        if (transformation->actionV1 && transformation->operation == QStringLiteral("exchange"))
            only = transformation.get();
    ASSERT_NE(only, nullptr);
    // Copied because the transformation is destroyed along with the area, which leaves the pointer
    // above unusable.
    const QString onlyID = only->id;
    // Drops the targets in other areas. The assertion after it confirms that exactly one is left,
    // so removing area 2 leaves the recommendation without a target.
    std::erase_if(only->actionV1->targets, [&](const auto& target) { return target->areaCompareID != areaID; });
    ASSERT_EQ(only->actionV1->targets.size(), 1u);

    f.ShowList(true, false, false);
    const int areas = int(f.view.allItems.rows.size());
    const int row = f.RowOfText(QStringLiteral("Area 2"));
    ASSERT_GE(row, 0);
    f.Press(row, kMore);
    ASSERT_TRUE(f.view.PressMoreMenuEntry(QStringLiteral("Remove")));
    // The question for an area replaces the menu in the same overlay instead of going through the
    // prompts, so the test answers it by calling the callbacks that the view recorded.
    EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::confirmation);
    EXPECT_EQ(f.view.confirmation.title, QStringLiteral("Delete Area"));
    EXPECT_EQ(f.view.confirmation.text, QStringLiteral("Do you want to delete this Area and all its content?"));
    // The controller remembers the area by its id when the question is shown, and OK acts on that
    // id, not on the selected row.
    EXPECT_EQ(f.controller->dialogAreaIDForDelete(), areaID);

    // Cancel only hides the overlay.
    f.view.confirmation.onCancel();
    EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::hidden);
    EXPECT_TRUE(f.app.removedAreas.empty());

    f.Press(row, kMore);
    f.view.PressMoreMenuEntry(QStringLiteral("Remove"));
    f.view.confirmation.onOk();
    EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::hidden);
    ASSERT_EQ(f.app.removedAreas.size(), 1u);
    EXPECT_EQ(f.app.removedAreas[0], f.Area(2));
    EXPECT_FALSE(IsAreaNotDeleted(f.Area(2)));
    EXPECT_EQ(int(f.view.allItems.rows.size()), areas - 1);
    EXPECT_EQ(f.RowOfText(QStringLiteral("Area 2")), -1);
    // The lookup gives null once the last target is gone. The measure itself survives, since it
    // has other transformations, and is used again further down.
    EXPECT_EQ(engine.GetTransformation(measure->id, onlyID), nullptr);
    for (Measure* collector : engine.GetCollectorMeasures())
        for (const auto& transformation : collector->transformations)
            if (transformation->actionV1)
                for (const auto& target : transformation->actionV1->targets)
                    EXPECT_NE(target->areaCompareID, areaID);

    // Its items are no longer listed; nor is the recommendation.
    f.ShowList(false, true, false);
    EXPECT_EQ(f.RowOfText(QStringLiteral("Item 2 of Area 2")), -1);
    EXPECT_GE(f.RowOfText(QStringLiteral("Item 2 of Area 3")), 0);
    f.ShowList(false, false, true);
    EXPECT_EQ(f.RowOf([&](const TAllItemsObject& o) { return o.transformationItem->transformationID == onlyID; }), -1);

    // An area no longer found by its id: nothing is removed, its targets still go.
    f.ShowList(true, false, false);
    const int row3 = f.RowOfText(QStringLiteral("Area 3"));
    f.Press(row3, kMore);
    f.view.PressMoreMenuEntry(QStringLiteral("Remove"));
    const QString area3ID = f.controller->dialogAreaIDForDelete();
    // Makes sure there is a target to lose; without it the same check after OK would prove
    // nothing.
    ASSERT_NE(engine.GetOccurence(measure->transformations.front()->id, measure->id, area3ID), nullptr);
    // The id changes after the question recorded the old one. OK then finds no area to remove, yet
    // the engine drops the targets by the recorded id alone, so the list of removed areas stays at
    // one.
    f.Area(3)->SetCompareID(qern::NewGuid());
    f.view.confirmation.onOk();
    EXPECT_EQ(f.app.removedAreas.size(), 1u);
    EXPECT_EQ(engine.GetOccurence(measure->transformations.front()->id, measure->id, area3ID), nullptr);
    EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::hidden);
}

TEST(ControllerAllItemsActions, RemovingARecommendationDeletesItsTransformationAfterOk)
{
    Fixture f;
    f.ShowList(false, false, true);
    const int rows = int(f.view.allItems.rows.size());
    ASSERT_GT(rows, 1);
    // Copied by value, because the confirmed removal refreshes the list and the row's object with
    // it. The ids are still needed to ask the engine afterwards.
    const TFileTransformationItem item = *f.ObjectOfRow(1)->transformationItem;
    TMeasuresEngine& engine = *f.controller->measureEngine();
    ASSERT_NE(engine.GetTransformation(item.measureID, item.transformationID), nullptr);

    // One answer for each pass of the loop: the first is refused and must leave the row count as
    // it was, the second takes away exactly one row and its transformation.
    f.kit.prompts.Script({false, true});
    for (bool ok : {false, true}) {
        f.Press(1, kMore);
        ASSERT_TRUE(f.view.PressMoreMenuEntry(QStringLiteral("Remove")));
        EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::hidden);
        EXPECT_EQ(engine.GetTransformation(item.measureID, item.transformationID) == nullptr, ok);
        EXPECT_EQ(int(f.view.allItems.rows.size()), ok ? rows - 1 : rows);
    }
    EXPECT_EQ(f.kit.prompts.Texts(), (QStringList{kDeleteItemText, kDeleteItemText}));
}

TEST(ControllerAllItemsActions, WithCompletedRowsHiddenTheEntriesActOnTheRowsRecordedObject)
{
    Fixture f(TEnumFileType::InstallationDataNoTransformations);
    f.view.hideCompleted = true;
    f.controller->DoHideCompletedChange();
    // Looks for the first row whose tag differs from its position, which means a completed entry
    // was skipped above it. Without such a row the test could not tell the tag from the row
    // number, so it fails with a message.
    int row = -1;
    for (size_t i = 0; i < f.view.allItems.rows.size() && row < 0; ++i)
        if (f.view.allItems.rows[i].tag != int(i))
            row = int(i);
    ASSERT_GE(row, 0) << "no row skipped before a shown one";
    const TExistingAndRecommendedDTO* recorded = f.ObjectOfRow(row)->dto;
    // Copied because closing Item Info refreshes the list, after which the recorded dto should not
    // be relied on.
    const QString hash = recorded->itemHash;
    // This is the object a lookup by row number would give. Its hash must differ, or acting on the
    // wrong object would go unseen.
    const TExistingAndRecommendedDTO* atPosition = f.controller->itemLookupAllItems()->FilteredList()[row].object->dto;
    ASSERT_NE(atPosition->itemHash, hash);

    f.Press(row, kMore);
    EXPECT_EQ(f.view.moreMenu[0].title, recorded->name);
    ASSERT_TRUE(f.view.PressMoreMenuEntry(QStringLiteral("Item Info")));
    auto* itemInfo = dynamic_cast<TSubControllerItemInfo*>(f.controller->HeldPopup());
    ASSERT_NE(itemInfo, nullptr);
    EXPECT_EQ(itemInfo->dto().areaItemHash, hash);
    EXPECT_EQ(itemInfo->dto().areaIDs, recorded->occurenceAreas);
    f.controller->HeldPopup()->Done();
    f.RunTicks();

    f.Press(row, kMore);
    f.kit.prompts.Script({true});
    ASSERT_TRUE(f.view.PressMoreMenuEntry(QStringLiteral("Remove")));
    ASSERT_FALSE(f.app.removedItems.empty());
    // Checks the hash of what was removed rather than the count: one item of the neighbouring
    // entry would be enough to fail.
    for (TIBF_AreaItem* item : f.app.removedItems)
        EXPECT_EQ(item->AreaItemHashID(), hash);
}

TEST(ControllerAllItemsActions, ThePopupsOfTheMenusAndWhetherTheMenuStaysAfterTheirClose)
{
    Fixture f;
    struct Case {
        const char* entry;
        bool area, existing, recommended;
        const char* popup;
        bool photos; // held as the photos popup
        bool menuStays;
    };
    // Area Info and Photos return to the open menu, while the two info popups that edit an item or
    // recommendation close it. Only the photos popup leaves the list unrefreshed.
    const Case cases[] = {
        {"Area Info", true, false, false, "AreaInfo", false, true},
        {"Photos...", false, true, false, "AreaItemPhotos", true, true},
        {"Item Info", false, true, false, "ItemInfo", false, false},
        {"Recommended Info", false, false, true, "RecommendedInfo", false, false},
        {"Recommended Info", false, true, true, "RecommendedInfo", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        f.ShowList(c.area, c.existing, c.recommended);
        // In the combined list the entry exists on recommendation rows alone, so one is searched
        // for. Elsewhere row 1 will do, and being other than 0 it also tells a kept selection from
        // one reset to the top.
        const int row = f.view.allItems.kind == TAllItemsListKind::combined
            ? f.RowOf([](const TAllItemsObject& o) { return !o.dto->isExistingItem; })
            : 1;
        f.Press(row, kMore);
        ASSERT_TRUE(f.view.PressMoreMenuEntry(QString::fromLatin1(c.entry)));
        // The controller holds the photos popup apart from the others, so the test has to ask the
        // right holder.
        TPopupHost* popup = c.photos ? f.controller->HeldPhotosPopup() : f.controller->HeldPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(KindOf(popup), QString::fromLatin1(c.popup));
        EXPECT_TRUE(popup->IsPresented());
        EXPECT_EQ(f.view.presented.back(), popup);
        // Taken before the close, so that the comparison below shows whether this close filled the
        // list again.
        const int fills = f.view.allItemsFills;
        popup->Done();
        EXPECT_EQ(f.view.moreMenuState, c.menuStays ? TMoreMenuState::menu : TMoreMenuState::hidden);
        // A refreshing close keeps the selection; the photos close leaves the list alone.
        EXPECT_EQ(f.view.allItemsFills > fills, !c.photos);
        EXPECT_EQ(f.view.allItemsIndex, row);
        f.RunTicks();
        EXPECT_EQ(f.controller->HeldPopup(), nullptr);
        EXPECT_EQ(f.controller->HeldPhotosPopup(), nullptr);
        // Two of the cases leave the menu open, and it must not carry over into the next one.
        f.controller->HideMoreMenu();
    }

    // What each popup was given.
    f.ShowList(true, false, false);
    const int areaRow = f.RowOfText(QStringLiteral("Area 1"));
    f.Press(areaRow, kMore);
    f.view.PressMoreMenuEntry(QStringLiteral("Area Info"));
    auto* areaInfo = dynamic_cast<TSubControllerLVAreaInfo*>(f.controller->HeldPopup());
    ASSERT_NE(areaInfo, nullptr);
    EXPECT_EQ(areaInfo->dto().area, f.Area(1));
    // A rename shows in the menu that stays open.
    areaInfo->View()->edtAreaName()->setText(QStringLiteral("Boiler Room"));
    areaInfo->Done();
    ASSERT_FALSE(f.view.moreMenu.empty());
    EXPECT_TRUE(f.view.moreMenu.front().isTitle);
    // The close puts the new name into the area and also renews the title of the menu that is
    // still showing.
    EXPECT_EQ(f.view.moreMenu.front().title, QStringLiteral("Boiler Room"));
    f.RunTicks();

    f.ShowList(false, true, false);
    const TExistingAndRecommendedDTO* dto = f.ObjectOfRow(0)->dto;
    f.Press(0, kMore);
    f.view.PressMoreMenuEntry(QStringLiteral("Photos..."));
    auto* photos = dynamic_cast<TSubControllerAreaItemPhotos*>(f.controller->HeldPhotosPopup());
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(photos->dto().hash, dto->itemHash);
    EXPECT_EQ(photos->dto().title, dto->name);
    // Pressed while the photos popup is still open. The separate holders let the second popup open
    // without displacing the first.
    f.view.PressMoreMenuEntry(QStringLiteral("Item Info"));
    auto* itemInfo = dynamic_cast<TSubControllerItemInfo*>(f.controller->HeldPopup());
    ASSERT_NE(itemInfo, nullptr);
    EXPECT_EQ(itemInfo->dto().aiWithOptions, nullptr);
    EXPECT_EQ(itemInfo->dto().areaItemHash, dto->itemHash);
    EXPECT_EQ(itemInfo->dto().areaIDs, dto->occurenceAreas);
    EXPECT_EQ(itemInfo->dto().measureEngine, f.controller->measureEngine());
    EXPECT_FALSE(itemInfo->dto().isAllowRecommendation);
    f.RunTicks();
}

TEST(ControllerAllItemsActions, TheAreaCountStartsAtTheAreasCountAndDoneStoresANumberAboveZeroElseOne)
{
    Fixture f;
    f.ShowList(true, false, false);
    struct Case {
        const char* typed;
        int stored;
    };
    // The cases run one after another on the same area, so each dialog starts at what the case
    // before stored: 7 is typed first, and the "0" case then starts at 7 and stores 1. The last
    // text is too large for an int and is treated like text that is no number.
    const Case cases[] = {{"7", 7}, {"0", 1}, {"", 1}, {"-3", 1}, {"x", 1}, {"99999999999", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int row = f.RowOfText(QStringLiteral("Area 1"));
        const int start = f.Area(1)->AreaCount().value_or(0);
        f.Press(row, QStringLiteral("ButtonLeft"));
        ASSERT_TRUE(f.view.countDialog.open);
        EXPECT_EQ(f.view.countDialog.request.list, TItemCountList::lvAllItems);
        EXPECT_EQ(f.view.countDialog.request.row, row);
        EXPECT_EQ(f.view.countDialog.request.startCount, start);
        EXPECT_FALSE(f.view.countDialog.request.onEdit);
        f.view.PressCountDone(QString::fromLatin1(c.typed));
        // Done disables the buttons at once, while the dialog itself closes on the next tick. A
        // second press in between therefore has no enabled button to act on.
        EXPECT_FALSE(f.view.countDialog.buttonsEnabled);
        EXPECT_EQ(f.Area(1)->AreaCount(), c.stored);
        EXPECT_EQ(f.view.allItems.rows[size_t(f.RowOfText(QStringLiteral("Area 1")))].buttonLeft->text,
                  QStringLiteral("%1x").arg(c.stored));
        f.RunTicks();
        EXPECT_FALSE(f.view.countDialog.open);
    }
    // An area without a count starts at 1.
    f.Area(1)->SetAreaCount(Nullable<int>());
    f.Press(f.RowOfText(QStringLiteral("Area 1")), QStringLiteral("ButtonLeft"));
    EXPECT_EQ(f.view.countDialog.request.startCount, 1);
    f.Area(1)->SetAreaCount(-2);
    f.Press(f.RowOfText(QStringLiteral("Area 1")), QStringLiteral("ButtonLeft"));
    EXPECT_EQ(f.view.countDialog.request.startCount, 1);
}

// An area count whose products would pass what the file's figures hold
// exactly is refused in words, stored nowhere, and the dialog stays to be
// mended; on a file already past that (a count a synchronization brought) a
// lower count is taken, a higher one not.
TEST(ControllerAllItemsActions, AnAreaCountIsTakenWhileTheFilesFiguresHoldIt)
{
    constexpr int kLargest = 2147483647;
    // One unit more than the limit, so with an item count of 1 the area's product is already too
    // large.
    const QString beyond = QString::number(TMeasuresEngine::kLargestFileUnits + 1);
    Fixture f;
    f.ShowList(true, false, false);
    TIBF_Area* area = f.Area(1);
    ASSERT_FALSE(area->AreaItems().Count() == 0);
    struct Case {
        int itemCount; // of the area's first item
        int areaCount; // before
        QString typed;
        std::optional<int> stored; // none: refused, the count as it was
    };
    // A refusal depends on the present count as well as the limit. With an item count of
    // 2147483647, typing 2 over an area count of 1 raises the product to 4294967294 and is
    // refused. Over a count of 3 the same 2 lowers it from 6442450941 and is taken, and typing 3
    // again changes nothing, so it is taken too.
    const Case cases[] = {
        {1, 1, beyond, std::nullopt},          {1, 1, QStringLiteral("2147483647"), std::nullopt},
        {1, 1, QStringLiteral("1000"), 1000},  {kLargest, 1, QStringLiteral("2"), std::nullopt},
        {kLargest, 3, QStringLiteral("2"), 2}, {kLargest, 3, QStringLiteral("3"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Both counts are written straight to the entities, past the dialog's check, which is how
        // a file can come to be over the limit already.
        area->AreaItems()[0]->SetItemCount(c.itemCount);
        area->SetAreaCount(c.areaCount);
        // Each case looks at its own prompts, so a refusal from an earlier case must not remain in
        // the list.
        f.kit.prompts.Clear();
        f.Press(f.RowOfText(QStringLiteral("Area 1")), QStringLiteral("ButtonLeft"));
        f.view.PressCountDone(c.typed);
        if (c.stored) {
            EXPECT_EQ(area->AreaCount(), *c.stored);
            EXPECT_TRUE(f.kit.prompts.Texts().isEmpty());
        } else {
            EXPECT_EQ(area->AreaCount(), c.areaCount);
            EXPECT_EQ(f.kit.prompts.Texts(), QStringList{CountBeyondFileUnitsText()});
            // Unlike after an accepted count, the dialog remains with its buttons enabled, so
            // another number can be typed.
            EXPECT_TRUE(f.view.countDialog.open);
            EXPECT_TRUE(f.view.countDialog.buttonsEnabled);
        }
        f.RunTicks();
    }
}

TEST(ControllerAllItemsActions, TheItemsButtonOfAnAreaOpensTheAddItemsPageOnIt)
{
    Fixture f;
    ASSERT_TRUE(f.app.LoadCatalog());
    f.ShowList(true, false, false);
    // The same button name means different things by list kind: on an area row it changes the
    // page, on an item or recommendation row it opens the popup with the areas.
    f.Press(f.RowOfText(QStringLiteral("Area 4")), QStringLiteral("ButtonMiddleLeft"));
    EXPECT_EQ(f.view.page, TListViewDisplayPage::taAddItems);
    EXPECT_EQ(f.view.areaName, QStringLiteral("Area 4"));
    EXPECT_EQ(f.controller->addItemModeData().currentArea, f.Area(4));
    EXPECT_FALSE(f.view.areaRows.empty());
}

TEST(ControllerAllItemsActions, RecommendedInfoWritesItsTextAndNoteIntoTheTransformationAndAMissingOneChangesNothing)
{
    Fixture f;
    f.ShowList(false, false, true);
    TMeasuresEngine& engine = *f.controller->measureEngine();
    // A copy for the ids, which outlive both the refresh after the first close and the deletion of
    // the transformation later on.
    const TFileTransformationItem item = *f.ObjectOfRow(0)->transformationItem;
    TransformationV1* transformation = engine.GetTransformation(item.measureID, item.transformationID);
    ASSERT_NE(transformation, nullptr);

    f.Press(0, kMore);
    // Some text for the close to clear; with an empty field the later check would pass on its own.
    f.view.catalogSearch = QStringLiteral("lamp");
    ASSERT_TRUE(f.view.PressMoreMenuEntry(QStringLiteral("Recommended Info")));
    auto* popup = dynamic_cast<TSubControllerRecommendedInfo*>(f.controller->HeldPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->dto().jsonString, transformation->actionV1->jsonObject);
    EXPECT_EQ(popup->dto().note, transformation->actionV1->note);
    EXPECT_EQ(popup->dto().measureID, item.measureID);
    EXPECT_EQ(popup->dto().tranformationID, item.transformationID);
    ASSERT_NE(popup->testAreaItem(), nullptr);
    popup->View()->memNote()->setPlainText(QStringLiteral("Check the ballast"));
    popup->Done();
    EXPECT_EQ(transformation->actionV1->note, QStringLiteral("Check the ballast"));
    EXPECT_EQ(transformation->actionV1->jsonObject, popup->dto().jsonString);
    // The note must reach the measures text stored in the file as well as the transformation in
    // memory, or it would be lost when the file is loaded again.
    EXPECT_TRUE(f.made.file->FileMeasures().value_or(QString()).contains(QStringLiteral("Check the ballast")));
    EXPECT_TRUE(f.view.catalogSearch.isEmpty());
    EXPECT_EQ(f.view.allItemsIndex, 0);
    EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::hidden);
    f.RunTicks();
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);

    // The transformation gone behind the row: an empty popup whose close changes nothing.
    engine.DeleteTransformation(item.transformationID, item.measureID);
    // Writes the deletion into the file before the snapshot is taken, so a later difference can
    // only come from the popup's close. The list is not refreshed, which keeps the stale row
    // available to press.
    engine.UpdateFile();
    const QString measures = f.made.file->FileMeasures().value_or(QString());
    const int fills = f.view.allItemsFills;
    f.Press(0, kMore);
    ASSERT_TRUE(f.view.PressMoreMenuEntry(QStringLiteral("Recommended Info")));
    popup = dynamic_cast<TSubControllerRecommendedInfo*>(f.controller->HeldPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->dto().jsonString.isEmpty());
    EXPECT_TRUE(popup->dto().measureID.isEmpty());
    EXPECT_TRUE(popup->dto().tranformationID.isEmpty());
    // With no transformation there is no item text to build an item from. The popup still opens
    // and accepts typing, but its empty ids give the close nothing to write to.
    EXPECT_EQ(popup->testAreaItem(), nullptr);
    popup->View()->memNote()->setPlainText(QStringLiteral("lost"));
    popup->Done();
    EXPECT_EQ(f.made.file->FileMeasures().value_or(QString()), measures);
    EXPECT_EQ(f.view.allItemsFills, fills);
    EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::hidden);
    f.RunTicks();
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);
}

TEST(ControllerAllItemsActions, TheItemsButtonOpensTheAreasOfTheItemAndToAreaOpensTheAddItemsTabOnIt)
{
    Fixture f;
    ASSERT_TRUE(f.app.LoadCatalog());
    // Asks the controller each time it is called, so it gives the popup held at that moment, or
    // null when there is none or it is of another kind.
    const auto areasPopup
        = [&f] { return dynamic_cast<TSubControllerAllItemsExistingAreas*>(f.controller->HeldPopup()); };

    // An existing row: its areas and counts, and its hash.
    const int row = f.RowOfHash(f.made.sharedHashes[1]);
    // A copy, because the list may be filled again while the test still compares against these
    // areas, counts and the hash.
    const TExistingAndRecommendedDTO dto = *f.ObjectOfRow(row)->dto;
    f.Press(row, QStringLiteral("ButtonMiddleLeft"));
    ASSERT_NE(areasPopup(), nullptr);
    EXPECT_TRUE(areasPopup()->IsPresented());
    EXPECT_EQ(areasPopup()->dto().title, dto.name);
    EXPECT_EQ(areasPopup()->dto().areaIDs, dto.occurenceAreas);
    EXPECT_EQ(areasPopup()->dto().areaCounts, dto.occurenceCount);
    EXPECT_EQ(areasPopup()->dto().itemHash, dto.itemHash);
    // Done goes nowhere.
    areasPopup()->Done();
    EXPECT_EQ(f.view.page, TListViewDisplayPage::taAllItems);
    f.RunTicks();
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);

    // "-> Area" on the row of area 3, with that name typed already.
    f.view.areaName = QStringLiteral("Area 3");
    f.Press(row, QStringLiteral("ButtonMiddleLeft"));
    // The popup lists the areas in the order of the dto, so the position of the area's id there is
    // also its row in the popup.
    const int areaRow = int(dto.occurenceAreas.indexOf(f.made.areaIDs[3]));
    ASSERT_GE(areaRow, 0);
    areasPopup()->AreasListButtonClick(areaRow, QStringLiteral("ButtonMiddleRight"));
    EXPECT_EQ(f.view.page, TListViewDisplayPage::taAddItems);
    EXPECT_EQ(f.view.areaName, QStringLiteral("Area 3"));
    // The edit held this name before the button was pressed, so a page that waited for the text to
    // change would leave the area closed.
    EXPECT_EQ(f.controller->addItemModeData().currentArea, f.Area(3));
    f.RunTicks();
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);
    // Returns from the add-items page to the list, whose rows the rest of the test presses.
    f.controller->DoAddItemsBackClick();

    // A recommendation: the areas of its targets; one without targets opens nothing.
    f.ShowList(false, false, true);
    const TFileTransformationItem item = *f.ObjectOfRow(0)->transformationItem;
    TransformationV1* transformation
        = f.controller->measureEngine()->GetTransformation(item.measureID, item.transformationID);
    f.Press(0, QStringLiteral("ButtonMiddleLeft"));
    ASSERT_NE(areasPopup(), nullptr);
    // The expected lists are built from the targets in their own order, which the popup must keep,
    // as an area and its count belong together by position.
    QStringList targetAreas;
    QList<qint64> targetCounts;
    for (const auto& target : transformation->actionV1->targets) {
        targetAreas << target->areaCompareID;
        targetCounts << target->count;
    }
    EXPECT_EQ(areasPopup()->dto().title, item.title);
    EXPECT_EQ(areasPopup()->dto().areaIDs, targetAreas);
    EXPECT_EQ(areasPopup()->dto().areaCounts, targetCounts);
    EXPECT_TRUE(areasPopup()->dto().itemHash.isEmpty());
    areasPopup()->Done();
    f.RunTicks();
    // Emptied behind the list's back, so the row is still there to press but has no area to show.
    transformation->actionV1->targets.clear();
    // Compared after the press, since a popup opened and closed at once would not show in the held
    // popup alone.
    const size_t presented = f.view.presented.size();
    f.Press(0, QStringLiteral("ButtonMiddleLeft"));
    EXPECT_EQ(f.view.presented.size(), presented);
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);

    // A recommendation row of the combined list: its areas, with no hash.
    f.ShowList(false, true, true);
    const int recommendation = f.RowOf([](const TAllItemsObject& o) { return !o.dto->isExistingItem; });
    f.Press(recommendation, QStringLiteral("ButtonMiddleLeft"));
    ASSERT_NE(areasPopup(), nullptr);
    EXPECT_EQ(areasPopup()->dto().areaIDs, f.ObjectOfRow(recommendation)->dto->occurenceAreas);
    EXPECT_TRUE(areasPopup()->dto().itemHash.isEmpty());
    areasPopup()->Done();
    f.RunTicks();
}

TEST(ControllerAllItemsActions, ReplaceOpensTheRecommendationsOfAnExistingItemOnlyWhereRecommendationsAreMade)
{
    struct Case {
        const char* name;
        TEnumFileType fileType;
        bool combined;
        bool existingRow;
        bool opens;
    };
    const Case cases[] = {
        {"existing", TEnumFileType::SiteAssessmentData, false, true, true},
        {"combined, existing row", TEnumFileType::SiteAssessmentData, true, true, true},
        {"combined, recommendation row", TEnumFileType::SiteAssessmentData, true, false, false},
        {"installation file without transformations", TEnumFileType::InstallationDataNoTransformations, false, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, because the file type is fixed when the inventory is
        // generated.
        Fixture f(c.fileType);
        ASSERT_TRUE(f.app.LoadCatalog());
        f.ShowList(false, true, c.combined);
        const int row = f.RowOf([&](const TAllItemsObject& o) { return o.dto->isExistingItem == c.existingRow; });
        ASSERT_GE(row, 0);
        TExistingAndRecommendedDTO* dto = f.ObjectOfRow(row)->dto;
        f.Press(row, QStringLiteral("ButtonRight"));
        auto* popup = dynamic_cast<TSubControllerAllItemsExistingRecommend*>(f.controller->HeldPopup());
        // An assertion on both outcomes: the cases that must not open a popup are checked here and
        // then leave the loop body.
        ASSERT_EQ(popup != nullptr, c.opens);
        if (!popup)
            continue;
        EXPECT_TRUE(popup->IsPresented());
        // The popup gets the row's own dto, not a copy. This is compared before Done, because
        // closing refreshes the list and may replace the dto.
        EXPECT_EQ(popup->dto().existingItem, dto);
        EXPECT_EQ(popup->dto().measureEngine, f.controller->measureEngine());
        EXPECT_EQ(popup->dto().fundingSourceHelper, f.controller->fundingSourceHelper());
        EXPECT_EQ(popup->dto().selectedFundingSources, f.made.file->SelectedFundingSources().value_or(QString()));
        const int fills = f.view.allItemsFills;
        popup->Done();
        EXPECT_GT(f.view.allItemsFills, fills);
        EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::hidden); // it was never shown
        f.RunTicks();
        EXPECT_EQ(f.controller->HeldPopup(), nullptr);
    }
}

TEST(ControllerAllItemsActions, ReplaceWhileTheCatalogLoadsLeavesNoPopupBehindTheError)
{
    Fixture f;
    const int row = f.RowOf([](const TAllItemsObject& o) { return o.dto->isExistingItem; });
    // The catalog is deliberately not loaded in this test, and the press reports that by an
    // exception that passes through the controller.
    EXPECT_THROW(f.Press(row, QStringLiteral("ButtonRight")), qern::Exception);
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);
    // The cover is a child widget of the popups' parent. One left there would lie over the screen
    // with no popup to close it, so its absence is checked apart from the held popup.
    EXPECT_EQ(f.popupParent.findChild<TPopupCover*>(), nullptr);
}
