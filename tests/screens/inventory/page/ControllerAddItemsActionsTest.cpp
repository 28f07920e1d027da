// The row actions of the inventory screen's area list, with a fake view that
// presents the real popups on an offscreen parent, a generated inventory,
// the real measures engine and recorded prompts: the check box in both
// progress modes, the count changes and the targets that follow them,
// Replace arming, the schedules, the installation time, the removes with
// their cascades, and the popups the menu entries open.

#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "components/controls/QuendraEdit.h"
#include "model/ItemTransport.h"
#include "model/documents/InstallationJSONClasses.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/UnitsFigureText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/itempopups/RecommendedInfoResult.h"
#include "screens/inventory/itempopups/SubControllerControlledItemsExisting.h"
#include "screens/inventory/itempopups/SubControllerControlledItemsRecommended.h"
#include "screens/inventory/itempopups/SubControllerItemInfo.h"
#include "screens/inventory/itempopups/SubControllerRecommendedInfo.h"
#include "screens/inventory/itempopups/SubViewFrmRecommendedInfo.h"
#include "screens/inventory/lists/ItemInstallationState.h"
#include "screens/inventory/models/ItemCountRules.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"
#include "screens/inventory/popups/InventoryPopups.h"
#include "screens/inventory/popups/SubControllerInstallationDateTime.h"
#include "screens/inventory/popups/SubControllerInstallerTimes.h"
#include "screens/inventory/popups/SubControllerOperatingSchedule.h"
#include "screens/inventory/popups/SubViewFrmInstallationDateTime.h"
#include "screens/inventory/popups/SubViewFrmOperatingSchedule.h"
#include "services/UniqueAreas.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

using TKind = TFlattenedAreaItemsAndOptionsType;
using A = TAddItemsAction;
using S = JSONModel_AreaItemHistoryItemState;

// Control names as the row handler gets them: this one opens the row's menu, kCount the count
// dialog, kReplace arms a replacement and kCheckbox steps the progress state.
const QString kMore = QStringLiteral("ButtonRight");
const QString kCount = QStringLiteral("ButtonMiddleLeft");
const QString kReplace = QStringLiteral("ButtonMiddleRight");
const QString kCheckbox = QStringLiteral("Checkbox");

// The fake view that also puts every popup on an offscreen parent.
class TPresentingView : public TFakeListViewDisplayView {
public:
    // Popups build real widgets, so they get a shown parent of a definite size to be laid out on.
    TPresentingView()
    {
        parent.resize(1024, 768);
        parent.show();
    }
    void PresentPopup(TPopupHost& popup) override
    {
        // The base call comes first because it keeps the record that Last reads. Present then
        // builds the popup's widgets on the parent, so a test can type into them through View().
        TFakeListViewDisplayView::PresentPopup(popup);
        popup.Present(&parent);
    }
    void PresentPopupOverMoreMenu(TPopupHost& popup) override
    {
        TFakeListViewDisplayView::PresentPopupOverMoreMenu(popup);
        popup.Present(&parent);
    }
    // Gives null when nothing was presented and also when the last popup is of another type, so a
    // test asserts the result before using it. Popups shown over the menu are recorded apart and
    // are not found here.
    template <typename Popup>
    Popup* Last() const
    {
        return presented.empty() ? nullptr : dynamic_cast<Popup*>(presented.back());
    }
    QWidget parent;
};

// Stands in for the recommended info popup: Done renames the item and sets the note.
class TEditingRecommendedInfo : public TPopupHost, public IRecommendedInfoResult {
public:
    explicit TEditingRecommendedInfo(const TAutomationDataRecommended& request)
        : TPopupHost(TPopupCoverAction::Done), m_result(request)
    { }
    QWidget* CreateFrame(QWidget* cover) override { return new QWidget(cover); }
    bool DoDone() override
    {
        // A request without item text, such as that of a missing transformation, has nothing to
        // rename. The note is set in either case, and returning true lets the popup close.
        if (!m_result.jsonString.isEmpty()) {
            auto item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(m_result.jsonString);
            item->SetName(QStringLiteral("Edited"));
            m_result.jsonString = SerializeAreaItemToString(item.get());
        }
        m_result.note = QStringLiteral("edited note");
        return true;
    }
    // How the edited data gets back after Done. It is a reference into the popup, so it must be
    // read before the popup is freed.
    const TAutomationDataRecommended& RecommendedInfoResult() const override { return m_result; }

private:
    TAutomationDataRecommended m_result;
};

// Adds a record of the request to the fake factory's recommended info and photos popups. The other
// popups come from the base class.
class TPopups : public TFakeInventoryPopupFactory {
public:
    TPopupPtr<TPopupHost> CreateRecommendedInfo(const TAutomationDataRecommended& request) override
    {
        // A copy of its own, because the popup changes its data on Done and is freed afterwards,
        // while the tests still compare the request as it was made.
        recommendedInfo = std::make_unique<TAutomationDataRecommended>(request);
        made << QStringLiteral("RecommendedInfo");
        return TPopupPtr<TPopupHost>(new TEditingRecommendedInfo(request));
    }
    TPopupPtr<TPopupHost> CreateAreaItemPhotos(const QString& hash, const QString& title) override
    {
        photosHash = hash;
        photosTitle = title;
        return Make(QStringLiteral("Photos"));
    }
    QString photosHash, photosTitle;
};

// The text of an item with just a name and a class, as the engine's append calls take it. The
// default class is what the controlled items test later expects to find on its three
// recommendations.
QString ItemJSON(const QString& name, const QString& classIdentifier = QStringLiteral("Lighting"))
{
    TIBF_AreaItem item;
    item.SetName(name);
    item.SetClassIdentifier(classIdentifier);
    return SerializeAreaItemToString(&item);
}

// A fixed clock for the length of a test.
struct FixedClock {
    explicit FixedClock(double now) { Set(now); }
    // An empty function takes the fixed time away again, so it does not reach into the next test.
    ~FixedClock() { qern::SetClock({}); }
    static void Set(double now)
    {
        // The time is captured by value, as the function is called long after Set has returned.
        qern::SetClock([now] { return now; });
    }
};

// Two areas of three items ("Item 0" shared), two measures without transformations.
TInventoryWorkloadSizes SmallInventory(TEnumFileType fileType)
{
    // Exchanges, additions and proposals are set to 0 so that the recommendation rows in a test
    // come from Recommend or the test itself. That makes row kinds and counts predictable: 3 items
    // in an area give 3 rows.
    TInventoryWorkloadSizes sizes;
    sizes.fileType = fileType;
    sizes.areas = 2;
    sizes.itemsPerArea = 3;
    sizes.sharedItemsPerArea = 1;
    sizes.collectorMeasures = 2;
    sizes.exchangesPerMeasure = 0;
    sizes.addsPerMeasure = 0;
    sizes.proposals = 0;
    sizes.templates = 2;
    sizes.catalogEntries = 10;
    return sizes;
}

// The recommendations a test puts into the file before entering the screen.
struct Recommendations {
    QString measure; // the first measure
    QString otherMeasure;
    QString exchange; // of the area's first item
    QString associated; // beside exchange
    // Belongs to otherMeasure and is alone in it, so removing it empties that measure while the
    // first one stays.
    QString added;
};

// The controller is declared last and so is destroyed first, before the popup factories, the view
// with its parent widget, and the file it works on.
struct Fixture {
    TScreenTestContext kit;
    TPresentingView view;
    TFakeInventoryScreenApplication app;
    TPopups popups;
    std::unique_ptr<TInventoryPopups> realPopups;
    TInventoryWorkload made;
    std::unique_ptr<TControllerListViewDisplay> controller;

    // Stops short of entering the screen, so that a test can first change items, stage flags and
    // recommendations. Enter must be called before the controller is used.
    explicit Fixture(TEnumFileType fileType = TEnumFileType::SiteAssessmentData)
        : made(GenerateInventoryWorkload(SmallInventory(fileType), kit.application))
    {
        kit.application.hashOnUpdate = true;
        kit.selection.file = made.file;
        kit.application.currentFile = made.file;
        kit.application.currentFileType = fileType;
        // The states and times that the check box writes belong to the file's last stage, so the
        // application has to name the same stage as the generated file.
        kit.application.lastFileStageID = made.lastStageID;
    }

    TIBF_Area* Area(int index) const { return made.file->Areas()[index]; }
    QString AreaID(int index) const { return made.areaIDs[index]; }
    TIBF_AreaItem* Item(int area, int index) const { return Area(area)->AreaItems()[index]; }

    // Sets flags of the file's last configuration stage.
    template <typename F>
    void EditStage(F&& edit)
    {
        // The configuration lives in the file as text: it is parsed, changed and written back
        // whole. Call it before Enter, as the tests here do, so that the screen opens with the
        // flags in place.
        auto configuration = JSONModel_FileConfigItems::FromString(made.file->Configuration().value_or(QString()));
        edit(*configuration->GetEnsuredStage(made.lastStageID));
        made.file->SetConfiguration(configuration->ToString());
    }

    // An exchange of the first item of area 0 (with an associated item) and
    // an addition, each with a target in area 0 only.
    Recommendations Recommend(int exchangeCount = 2, int associatedCount = 1, int addedCount = 1)
    {
        // An engine of its own that works on the file alone. The controller's engine does not
        // exist yet, so Recommend has to run before Enter.
        TMeasuresEngine engine;
        engine.SetFile(made.file);
        Recommendations made_;
        made_.measure = engine.GetMeasures()->items[0]->id;
        made_.otherMeasure = engine.GetMeasures()->items[1]->id;
        // The exchange is tied to the item by its hash, and "Item 0" is shared by both areas. It
        // is the target count appended next that limits it to area 0.
        made_.exchange = engine.AppendExchangeItem(Item(0, 0)->AreaItemHashID(), ItemJSON("LED"), made_.measure);
        engine.AppendAreaTargetCount(made_.exchange, made_.measure, AreaID(0), exchangeCount);
        // Hung on the exchange by its id, in the same measure, so removing the exchange takes this
        // one along.
        made_.associated = engine.AppendAssociateItem(made_.exchange, ItemJSON("Sensor"), made_.measure);
        engine.AppendAreaTargetCount(made_.associated, made_.measure, AreaID(0), associatedCount);
        made_.added = engine.AppendAddItem(ItemJSON("Added"), made_.otherMeasure);
        engine.AppendAreaTargetCount(made_.added, made_.otherMeasure, AreaID(0), addedCount);
        // The appends change just this engine. Without this call the file would keep its old
        // measures and the screen would show no recommendations.
        engine.UpdateFile();
        return made_;
    }

    // Enters the screen and opens the add-items page on the area; the
    // application's own popups when realPopups is set.
    void Enter(int area = 0)
    {
        // The cast gives both branches of the conditional the same type, so that it yields a
        // reference to the interface. realPopups must be set before this point, as the controller
        // keeps to the factory it is built with.
        IInventoryPopupFactory& factory = realPopups ? static_cast<IInventoryPopupFactory&>(*realPopups) : popups;
        controller = std::make_unique<TControllerListViewDisplay>(view, kit.Context(), app, factory);
        controller->PrepareView();
        EXPECT_TRUE(app.LoadCatalog());
        controller->BeforeEnterView();
        controller->AfterEnterView();
        controller->DoAllItemsAddClick();
        // The page shows the rows of the area whose name is typed, so the field is set first and
        // its change handler called after it. Row finds nothing useful before this.
        view.areaName = Area(area)->Name();
        controller->DoAreaNameChangeTracking();
    }
    void Leave()
    {
        // Leaving the screen writes the controller's measures into the file, so Stored sees the
        // changes of the page after this.
        controller->BeforeLeaveView();
        controller->AfterLeaveView();
        kit.scheduler.RunAll();
    }

    // The first area row of that kind (and name, when given); -1 when none.
    int Row(TKind kind, const QString& name = QString()) const
    {
        // An item with a recommendation has a kind of its own, so looking for isExisting does not
        // find it. The returned index is valid for the view's areaRows as well.
        const auto& rows = controller->flattenedAreaItemCollection();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->kind == kind && (name.isEmpty() || rows[i]->name == name))
                return int(i);
        return -1;
    }
    void Press(int row, const QString& control) { controller->DoAddItemsButtonClick(row, control); }
    // A menu entry of the row, as a tap on it after the row's More...
    void Menu(int row, TAddItemsAction action)
    {
        // The action carries no row. The controller reads the selected one from the view, so it
        // has to be set before the call.
        view.areaItemIndex = row;
        controller->DoAddItemsMenuAction(action);
    }
    // Reads the controller's own engine, including changes not yet written to the file. Null means
    // that the transformation has no target in that area, which the remove tests rely on.
    AreaTarget* Target(const QString& measure, const QString& transformation, int area = 0) const
    {
        return controller->measureEngine()->GetOccurence(transformation, measure, AreaID(area));
    }
    std::unique_ptr<TMeasuresEngine> Stored() const
    {
        // A second engine reads the measures from the file, so it shows what was really written
        // and not what the controller holds in memory.
        auto engine = std::make_unique<TMeasuresEngine>();
        engine->SetFile(made.file);
        return engine;
    }
    // Closes the popup shown last with Done and runs the deferred frees.
    void Done(TPopupHost* popup)
    {
        // Fails just this helper, not the calling test, and keeps a null popup from being used.
        ASSERT_NE(popup, nullptr);
        popup->Done();
        kit.scheduler.RunAll();
    }
};

// The returned stage lives inside the parsed history that holder receives, so the caller must keep
// holder alive for as long as it reads the stage.
const JSONModel_AreaItemHistoryStage* Stage(const TIBF_AreaItem* item, int stageID,
                                            std::unique_ptr<JSONModel_AreaItemHistoryItems>& holder)
{
    holder = JSONModel_AreaItemHistoryItems::FromString(item->History().value_or(QString()));
    return holder->GetEnsuredStage(stageID);
}

} // namespace

// ---- the check box

TEST(ControllerAddItemsActions, CheckBoxPressesInItemProgressWriteTheStagesStates)
{
    // The states are listed in the order of the presses: done, failed, not done. Each file type
    // has its own three values for the same steps, and only the first case also asks for installer
    // times.
    struct Case {
        TEnumFileType fileType;
        bool installerTimes;
        std::array<S, 3> states;
    };
    const Case cases[] = {
        {TEnumFileType::InstallationDataNoTransformations,
         true,
         {S::hisInstalled, S::hisInstallFailed, S::hisNotInstalled}},
        {TEnumFileType::VerificationDataNoTransformations,
         false,
         {S::hisInspected, S::hisInspectFailed, S::hisNotInspected}},
        {TEnumFileType::CallbackNoTransformations,
         false,
         {S::hisInstalledCallback, S::hisInstallCallbackFailed, S::hisNotInstalledCallback}},
    };
    // The glyph after each press: "U" for done, "%" for failed, and nothing for not done.
    const QString glyphs[] = {QStringLiteral("U"), QStringLiteral("%"), QString()};
    for (const Case& c : cases) {
        Fixture f(c.fileType);
        f.EditStage([&](JSONModel_FileConfigItem& stage) { stage.UseInstallerTimes = c.installerTimes; });
        TIBF_AreaItem* item = f.Item(0, 1);
        {
            // Not done yet: the stage these files list.
            JSONModel_AreaItemHistoryItems history;
            // Starting from the third state makes the first press go to the first one. Three
            // presses then run the full circle back to the start.
            history.GetEnsuredStage(f.made.lastStageID)->State = c.states[2];
            item->SetHistory(history.ToString());
        }
        f.Enter();
        const int row = f.Row(TKind::isExisting, item->Name());
        ASSERT_GE(row, 0);
        ASSERT_TRUE(f.view.areaRows[row].checkbox);
        EXPECT_EQ(f.view.areaRows[row].checkbox->foregroundGlyph, QString());
        const int saves = f.kit.application.saveAnchorCalls;
        for (int press = 0; press < 3; ++press) {
            // Each press gets a time one day later, from 45000.25 to 45002.25, so an unchanged
            // stamp from the press before would be noticed.
            FixedClock clock(45000.25 + press);
            const size_t presented = f.view.presented.size();
            f.Press(row, kCheckbox);
            EXPECT_EQ(f.view.areaRows[row].checkbox->foregroundGlyph, glyphs[press]);
            std::unique_ptr<JSONModel_AreaItemHistoryItems> history;
            const JSONModel_AreaItemHistoryStage* stage = Stage(item, f.made.lastStageID, history);
            EXPECT_EQ(stage->State, c.states[press]) << press;
            EXPECT_EQ(stage->LastChanged.value, 45000.25 + press);
            auto* times = f.view.Last<TSubControllerInstallerTimes>();
            // With installer times every press opens the popup, whatever the new state. Without
            // them the number of popups stays the same.
            EXPECT_EQ(f.view.presented.size(), presented + (c.installerTimes ? 1 : 0));
            if (c.installerTimes) {
                ASSERT_NE(times, nullptr);
                EXPECT_EQ(times->dto().currentAreaItem, item);
                EXPECT_EQ(times->dto().currentFile, f.made.file);
                // The popup must be closed before the next press, and the controller must let go
                // of it.
                f.Done(times);
                EXPECT_EQ(f.controller->HeldPopup(), nullptr);
            }
        }
        if (!c.installerTimes)
            EXPECT_EQ(f.kit.application.saveAnchorCalls, saves); // kept until the screen is left
    }
}

TEST(ControllerAddItemsActions, CheckBoxPressesInRecommendationProgressSetTheAreaTarget)
{
    // In this file type the check box of a recommendation row acts on its target in the area,
    // while the types without transformations write to the item's history.
    Fixture f(TEnumFileType::InstallationData);
    const Recommendations r = f.Recommend();
    f.Enter();
    struct Case {
        TKind kind;
        QString measure;
        QString transformation;
    };
    for (const Case& c :
         {Case{TKind::isExistingWithRecommendation, r.measure, r.exchange},
          Case{TKind::isAssociated, r.measure, r.associated}, Case{TKind::isAdded, r.otherMeasure, r.added}}) {
        const int row = f.Row(c.kind);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(f.view.areaRows[row].checkbox);
        // The target's indicator for done, failed and not done. The circle starts at 0, so the
        // presses give 1, 2 and 0 again.
        const int expected[] = {1, 2, 0};
        const QString glyphs[] = {QStringLiteral("U"), QStringLiteral("%"), QString()};
        for (int press = 0; press < 3; ++press) {
            FixedClock clock(45100.5 + press);
            f.Press(row, kCheckbox);
            const AreaTarget* target = f.Target(c.measure, c.transformation);
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->availableIndicator, expected[press]);
            EXPECT_EQ(f.view.areaRows[row].checkbox->foregroundGlyph, glyphs[press]);
            // Stamped for done and failed; "not done" keeps the failed press's time.
            EXPECT_EQ(target->installationDateTime, qern::FormatDateTimeISO(45100.5 + std::min(press, 1)));
        }
    }
    EXPECT_TRUE(f.view.presented.empty());
}

TEST(ControllerAddItemsActions, AMissingTransformationLeavesTheCheckBoxAndOpensNoInstallationTime)
{
    Fixture f(TEnumFileType::InstallationData);
    const Recommendations r = f.Recommend();
    f.Enter();
    const int row = f.Row(TKind::isExistingWithRecommendation);
    ASSERT_GE(row, 0);
    // Taken out of the controller's engine without rebuilding the list, so the row still shows a
    // recommendation that can no longer be found.
    f.controller->measureEngine()->DeleteTransformation(r.exchange, r.measure);
    const int updates = f.view.areaRowUpdates;
    f.Press(row, kCheckbox);
    EXPECT_EQ(f.view.areaRows[row].checkbox->foregroundGlyph, QString());
    // The press must not even redraw the row, as a redraw would suggest that something had
    // changed.
    EXPECT_EQ(f.view.areaRowUpdates, updates);
    f.Menu(row, A::ChangeInstallationTime);
    EXPECT_TRUE(f.view.presentedOverMenu.empty());
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);
}

// ---- counts

TEST(ControllerAddItemsActions, AnItemsCountMovesTheRecommendationsThatFollowedIt)
{
    // Typing "abc" or "0" leaves a count of 1: unlike an add, which is dropped, a change of an
    // item's count never goes below one.
    struct Case {
        QString typed;
        int count;
    };
    for (const Case& c : {Case{"6", 6}, Case{"abc", 1}, Case{"0", 1}}) {
        Fixture f;
        TIBF_AreaItem* item = f.Item(0, 0);
        item->SetItemCount(4);
        // Both targets equal the item's old count of 4, which is what makes them follow it. With
        // "6" typed, they go from 4 to 6 along with the item.
        const Recommendations r = f.Recommend(4, 4);
        // A second recommendation of the item targeting 2.
        QString other;
        {
            TMeasuresEngine engine;
            engine.SetFile(f.made.file);
            // This target of 2 differs from the item's count of 4, so it counts as chosen on its
            // own and must stay at 2 whatever is typed.
            other = engine.AppendExchangeItem(item->AreaItemHashID(), ItemJSON("Other LED"), r.otherMeasure);
            engine.AppendAreaTargetCount(other, r.otherMeasure, f.AreaID(0), 2);
            engine.UpdateFile();
        }
        f.Enter();
        const int row = f.Row(TKind::isExistingWithRecommendation);
        ASSERT_GE(row, 0);
        const int saves = f.kit.application.saveAnchorCalls;
        f.Press(row, kCount);
        ASSERT_TRUE(f.view.countDialog.open);
        EXPECT_EQ(f.view.countDialog.request.list, TItemCountList::lvAddItemsInArea);
        EXPECT_EQ(f.view.countDialog.countText, QStringLiteral("4"));
        f.view.PressCountDone(c.typed);
        f.view.PressCountDone(QStringLiteral("9")); // a second press does nothing
        f.kit.scheduler.RunAll();
        EXPECT_FALSE(f.view.countDialog.open);
        EXPECT_EQ(item->ItemCount().value_or(0), c.count);
        // Exactly one entry, although Done was pressed twice: the second press changed neither the
        // history nor the count.
        EXPECT_EQ(f.app.historyUpdates, std::vector<TIBF_AreaItem*>{item});
        EXPECT_EQ(f.Target(r.measure, r.exchange)->count, c.count);
        EXPECT_EQ(f.Target(r.measure, r.associated)->count, c.count);
        EXPECT_EQ(f.Target(r.otherMeasure, other)->count, 2);
        // A changed count is kept in memory and causes no save of its own.
        EXPECT_EQ(f.kit.application.saveAnchorCalls, saves);
    }
}

TEST(ControllerAddItemsActions, AnUnchangedCountWritesNoHistoryAndMovesNothing)
{
    // The targets equal the item's count here, so they would follow any change. Typing the same 4
    // must be seen as no change, with nothing written to the history.
    Fixture f;
    f.Item(0, 0)->SetItemCount(4);
    const Recommendations r = f.Recommend(4, 4);
    f.Enter();
    f.Press(f.Row(TKind::isExistingWithRecommendation), kCount);
    f.view.PressCountDone(QStringLiteral("4"));
    f.kit.scheduler.RunAll();
    EXPECT_TRUE(f.app.historyUpdates.empty());
    EXPECT_EQ(f.Target(r.measure, r.exchange)->count, 4);
}

TEST(ControllerAddItemsActions, AssociatedAndAdditionalCountsMoveTheirOwnTargets)
{
    Fixture f;
    // Three different counts, so that each dialog can be told by the number it opens with: 1 for
    // the associated item and 2 for the added one.
    const Recommendations r = f.Recommend(3, 1, 2);
    f.Enter();
    f.Press(f.Row(TKind::isAssociated), kCount);
    EXPECT_EQ(f.view.countDialog.countText, QStringLiteral("1"));
    f.view.PressCountDone(QStringLiteral("5"));
    f.kit.scheduler.RunAll();
    EXPECT_EQ(f.Target(r.measure, r.associated)->count, 5);
    // The exchange keeps its 3. A link between the two recommendations does not tie their counts
    // together.
    EXPECT_EQ(f.Target(r.measure, r.exchange)->count, 3);

    f.Press(f.Row(TKind::isAdded), kCount);
    EXPECT_EQ(f.view.countDialog.countText, QStringLiteral("2"));
    f.view.PressCountDone(QStringLiteral("7"));
    f.kit.scheduler.RunAll();
    EXPECT_EQ(f.Target(r.otherMeasure, r.added)->count, 7);
    // The history belongs to the area's items, and these counts are stored in the measures.
    EXPECT_TRUE(f.app.historyUpdates.empty());
    // The list shows the new counts.
    EXPECT_EQ(f.view.areaRows[f.Row(TKind::isAdded)].buttonMiddleLeft->foregroundGlyph, QStringLiteral("7"));
}

// ---- the one count rule

// Every place of the add-items page that sets a count holds it to what the
// file's figures show exactly: a count that would take the file's units past
// the bound is refused in words, stored nowhere, and the place stays open to
// be mended; on a file already past the bound (an area count a
// synchronization brought) a lower or unchanged count is still taken, a
// higher one not.
TEST(ControllerAddItemsActions, EveryPlaceThatSetsACountHoldsItToTheFilesFigures)
{
    constexpr int kPresent = 4;
    // The first count that is too large by itself, even for an item that is used just once.
    const int beyond = int(TMeasuresEngine::kLargestFileUnits + 1);
    // Sets the count at the place; the stored count after. A recommended
    // item's own quantity is in no total of the file (its targets' counts
    // are): it is held to the bound alone.
    struct Place {
        // One way to set a count: set works the page as a user would, stored reads back what was
        // kept, and inTheFilesUnits tells whether the count enters the file's totals. A new place
        // is covered by adding an entry to the table below.
        const char* name;
        std::function<void(Fixture&, int count)> set;
        std::function<int(Fixture&, const Recommendations&)> stored;
        bool inTheFilesUnits = true;
    };
    // Builds the setter for a row kind, since the three count dialogs differ in nothing else. The
    // kind is captured by value because the setter outlives this call.
    const auto dialog = [](TKind kind) {
        return [kind](Fixture& f, int count) {
            f.Press(f.Row(kind), kCount);
            ASSERT_TRUE(f.view.countDialog.open);
            f.view.PressCountDone(QString::number(count));
            f.kit.scheduler.RunAll();
            // The dialog stays open exactly when a message was shown, so a refusal without words
            // or a message on a closed dialog both fail.
            EXPECT_EQ(f.view.countDialog.open, !f.kit.prompts.Texts().isEmpty());
        };
    };
    // The recommended item's quantity is held inside the item text of the transformation's action,
    // so it has to be read out of that text and not from a target.
    const auto recommendedItem = [](Fixture& f, const Recommendations& r) {
        const TransformationV1* t = f.controller->measureEngine()->GetTransformation(r.measure, r.exchange);
        return TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(t->actionV1->jsonObject)
            ->ItemCount()
            .value_or(0);
    };
    const Place places[] = {
        {"the count dialog of an item", dialog(TKind::isExistingWithRecommendation),
         [](Fixture& f, const Recommendations&) { return f.Item(0, 0)->ItemCount().value_or(0); }},
        {"the count dialog of an associated item", dialog(TKind::isAssociated),
         [](Fixture& f, const Recommendations& r) { return f.Target(r.measure, r.associated)->count; }},
        {"the count dialog of an added item", dialog(TKind::isAdded),
         [](Fixture& f, const Recommendations& r) { return f.Target(r.otherMeasure, r.added)->count; }},
        {"Item Info's Quantity",
         [](Fixture& f, int count) {
             // Opens the real popup and changes the item it edits, which stands for typing into
             // its editor. The check of the count happens at Done.
             f.Menu(f.Row(TKind::isExistingWithRecommendation), A::ItemInfo);
             auto* popup = f.view.Last<TSubControllerItemInfo>();
             ASSERT_NE(popup, nullptr);
             popup->areaItemObject()->SetItemCount(count); // the editor writes as typed
             popup->Done();
             f.kit.scheduler.RunAll();
             EXPECT_EQ(popup->IsPresented(), !f.kit.prompts.Texts().isEmpty());
             if (popup->IsPresented())
                 popup->Cancel(); // puts back the item as it was found
             f.kit.scheduler.RunAll();
         },
         [](Fixture& f, const Recommendations&) { return f.Item(0, 0)->ItemCount().value_or(0); }},
        {"Recommended Info's Quantity",
         [](Fixture& f, int count) {
             f.Menu(f.Row(TKind::isExistingWithRecommendation), A::RecommendedInfo);
             auto* popup = f.view.Last<TSubControllerRecommendedInfo>();
             ASSERT_NE(popup, nullptr);
             ASSERT_NE(popup->testAreaItem(), nullptr);
             popup->testAreaItem()->SetItemCount(count);
             popup->Done();
             f.kit.scheduler.RunAll();
             EXPECT_EQ(popup->IsPresented(), !f.kit.prompts.Texts().isEmpty());
             if (popup->IsPresented())
                 popup->Cancel();
             f.kit.scheduler.RunAll();
         },
         recommendedItem, false},
    };
    // The present count is 4. Within the bound, 6 is taken and the oversized count refused. In a
    // file already past the bound, 3 and 4 are taken and 5 is refused, since it would add to the
    // excess.
    struct Case {
        bool pastTheBound;
        int count;
        bool taken;
    };
    const Case cases[] = {
        {false, beyond, false}, {false, kPresent + 2, true}, {true, kPresent - 1, true},
        {true, kPresent, true}, {true, kPresent + 1, false},
    };
    for (const Place& place : places)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << place.name << ", " << c.count << (c.pastTheBound ? ", past" : ""));
            // Built anew for each pair of place and case, as a stored count or an open popup would
            // change what the next one starts from.
            Fixture f;
            f.Item(0, 0)->SetItemCount(kPresent);
            // The item and its targets all start at 4, so every place begins from the same number
            // and one table of cases serves them all.
            const Recommendations r = f.Recommend(kPresent, kPresent, kPresent);
            {
                // The recommended item counts as many as the item.
                const auto engine = f.Stored();
                // The engine hands out its own transformation, so the item text is replaced in
                // place. It must be parsed, changed and serialized again, and UpdateFile then puts
                // it into the file before the screen opens.
                TransformationV1* exchange = engine->GetTransformation(r.measure, r.exchange);
                auto item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(exchange->actionV1->jsonObject);
                item->SetItemCount(kPresent);
                exchange->actionV1->jsonObject = SerializeAreaItemToString(item.get());
                engine->UpdateFile();
            }
            if (c.pastTheBound) {
                // The excess is put into area 1, where the test changes nothing. The largest int
                // for both the area's count and an item's count makes a product that no count set
                // in area 0 could bring back below the bound.
                f.Area(1)->SetAreaCount(std::numeric_limits<int>::max());
                f.Item(1, 1)->SetItemCount(std::numeric_limits<int>::max());
            }
            // Set before Enter, because two of the places need the application's own popups with
            // their real check at Done.
            f.realPopups = std::make_unique<TInventoryPopups>(f.kit.Context(), &f.app);
            f.Enter();
            f.kit.prompts.Clear();
            place.set(f, c.count);
            // Recommended Info's quantity is in no total, so a file past the bound does not matter
            // to it: there a count of 5 is taken although the table says it is not. Only the
            // oversized count is refused.
            const bool taken = c.taken || (!place.inTheFilesUnits && c.count != beyond);
            EXPECT_EQ(place.stored(f, r), taken ? c.count : kPresent);
            EXPECT_EQ(f.kit.prompts.Texts(), taken ? QStringList() : QStringList{CountBeyondFileUnitsText()});
        }
}

// ---- Replace

TEST(ControllerAddItemsActions, ReplaceArmsMovesAndDisarms)
{
    Fixture f;
    f.Enter();
    // Reads the button afresh on every call, as arming and disarming change the rows and a copy
    // kept from before would show the old glyph.
    const auto button = [&](int row) { return *f.view.areaRows[row].buttonMiddleRight; };
    f.Press(0, kReplace);
    EXPECT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeRecommend);
    EXPECT_EQ(f.controller->addItemModeData().areaItemExisting, f.Item(0, 0));
    EXPECT_EQ(f.controller->addItemModeData().lvIndexSelected, 0);
    EXPECT_EQ(button(0).foregroundGlyph, QStringLiteral("$"));
    EXPECT_EQ(button(0).backgroundGlyphColor, 0xFFBF4343u);
    EXPECT_EQ(button(0).foregroundGlyphColor, 0xFFFFFFFFu);
    EXPECT_EQ(button(0).text, QStringLiteral("Replace"));

    // Arming another row has to give the first one its plain look back, so both rows are checked.
    f.Press(1, kReplace); // moves the arm
    EXPECT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeRecommend);
    EXPECT_EQ(f.controller->addItemModeData().areaItemExisting, f.Item(0, 1));
    EXPECT_EQ(f.controller->addItemModeData().lvIndexSelected, 1);
    EXPECT_EQ(button(0).foregroundGlyph, QStringLiteral("Z"));
    EXPECT_EQ(button(0).backgroundGlyphColor, 0xFFEEEEEEu);
    EXPECT_EQ(button(0).foregroundGlyphColor, 0xFF000000u);
    EXPECT_EQ(button(1).foregroundGlyph, QStringLiteral("$"));

    // The count and More... answer only while adding existing items.
    f.Press(1, kCount);
    EXPECT_FALSE(f.view.countDialog.open);

    // A second press on the armed row ends the replacement and returns the page to adding existing
    // items.
    f.Press(1, kReplace); // the armed row again
    EXPECT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeAddExisting);
    EXPECT_EQ(button(1).foregroundGlyph, QStringLiteral("Z"));
    EXPECT_EQ(f.view.searchHeaderColor, 0xFFE0E0E0u);
}

// ---- menus

TEST(ControllerAddItemsActions, NoMenuShowsAScheduleEntryWhenTheProgramHidesSchedules)
{
    for (const bool hidden : {false, true}) {
        Fixture f;
        f.Recommend();
        // Set on the program before entering, so the menus are built with the flag already in
        // place.
        f.made.program->SetIsHideOperatingScheduleFunctionality(hidden);
        f.Enter();
        int scheduleEntries = 0;
        // Guards against an empty loop: 3 items, the associated row and the added row make 5.
        // Unhidden, that gives 5 + 1 = 6 entries, because the row with a recommendation offers one
        // for the item and one for its replacement.
        ASSERT_GE(f.view.areaRows.size(), 5u);
        for (int row = 0; row < int(f.view.areaRows.size()); ++row) {
            // The menu is made for the row selected in the view, so the selection has to move
            // before each call.
            f.view.areaItemIndex = row;
            for (const TAddItemsMenuEntry& entry : f.controller->AddItemsMenu())
                scheduleEntries += entry.title.contains(QStringLiteral("Schedule")) ? 1 : 0;
        }
        // Unhidden: each row has one, the recommended row two.
        EXPECT_EQ(scheduleEntries, hidden ? 0 : int(f.view.areaRows.size()) + 1);
    }
}

TEST(ControllerAddItemsActions, MoreOnARowShowsItsMenuWhoseEntriesActOnTheRow)
{
    Fixture f;
    f.Recommend();
    f.Enter();
    const int row = f.Row(TKind::isExistingWithRecommendation);
    f.Press(row, kMore);
    EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::menu);
    EXPECT_EQ(f.view.areaItemIndex, row);
    EXPECT_EQ(f.view.MoreMenuTexts(),
              (QStringList{"[Item 0]", "D Change Operating Schedule", "q Item Info", "t Remove", "z Photos...",
                           "[--> LED]", "q Recommended Info", "D Change Recommended Operating Schedule",
                           "t Remove Recommendation", "c Add Associated Recommendation"}));
    // Pressed through the menu itself and not through the Menu helper, which checks that the entry
    // leads to the action and the row it was shown for.
    ASSERT_TRUE(f.view.PressMoreMenuEntry(QStringLiteral("Item Info")));
    ASSERT_TRUE(f.popups.itemInfo);
    EXPECT_EQ(f.popups.itemInfo->aiWithOptions, f.controller->flattenedAreaItemCollection()[row]->itemLink);
    EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::menu); // stays under the popup
    f.view.presented.back()->Cancel();
    f.kit.scheduler.RunAll();

    const int added = f.Row(TKind::isAdded);
    f.Press(added, kMore);
    EXPECT_EQ(
        f.view.MoreMenuTexts(),
        (QStringList{"[--Additional Measure--]", "q Recommended Info", "D Change Operating Schedule", "t Remove"}));
    // Scripts a "no" for the question that Remove asks. The menu is hidden all the same, and the
    // row must still be there.
    f.kit.prompts.Script({false});
    ASSERT_TRUE(f.view.PressMoreMenuEntry(QStringLiteral("Remove")));
    EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::hidden);
    EXPECT_GE(f.Row(TKind::isAdded), 0);

    // While a row is armed for a replacement, More... shows nothing.
    f.Press(row, kReplace);
    f.Press(row, kMore);
    EXPECT_EQ(f.view.moreMenuState, TMoreMenuState::hidden);
}

TEST(ControllerAddItemsActions, AMenuEntryWithoutASelectedRowDoesNothing)
{
    Fixture f;
    f.Recommend();
    f.Enter();
    f.view.areaItemIndex = -1;
    EXPECT_TRUE(f.controller->AddItemsMenu().empty());
    // Entries that open popups, ask questions or change the mode are all tried. With no row
    // selected, none of them may leave a popup, a prompt or another mode behind.
    for (A action : {A::ItemInfo, A::Photos, A::ChangeOperatingSchedule, A::RecommendedInfo, A::RemoveItem,
                     A::RemoveRecommended, A::AddAssociatedRecommendation, A::RecommendedControlledItems})
        f.controller->DoAddItemsMenuAction(action);
    EXPECT_TRUE(f.view.presented.empty());
    EXPECT_TRUE(f.kit.prompts.Prompts().empty());
    EXPECT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeAddExisting);
}

// ---- schedules

TEST(ControllerAddItemsActions, AnItemsScheduleIsSavedAtOnce)
{
    Fixture f;
    f.Enter();
    TIBF_AreaItem* item = f.Item(0, 1);
    const int row = f.Row(TKind::isExisting, item->Name());
    f.Menu(row, A::ChangeOperatingSchedule);
    auto* popup = f.view.Last<TSubControllerOperatingSchedule>();
    ASSERT_NE(popup, nullptr);
    // The popup opens with the hours of the item itself. The fallback of -1 makes an unset
    // schedule fail the comparison.
    EXPECT_EQ(popup->dto().operatingHoursPerYear, item->Operating_Schedule().value_or(-1));
    EXPECT_EQ(popup->dto().operatingHoursPerYearInPeak, 500);
    EXPECT_EQ(popup->dto().caption, item->Name());
    popup->View()->edtHoursPerYear()->setText(QStringLiteral("1234"));
    const int saves = f.kit.application.saveAnchorCalls;
    f.Done(popup);
    EXPECT_EQ(item->Operating_Schedule().value_or(0), 1234);
    // Exactly one save at Done. A recommendation's schedule is different: it stays in the measures
    // until the screen is left.
    EXPECT_EQ(f.kit.application.saveAnchorCalls, saves + 1);
    EXPECT_EQ(f.view.areaItemIndex, row); // kept across the rebuild
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);
}

TEST(ControllerAddItemsActions, ARecommendationsScheduleTakesTheItemsHoursAsReference)
{
    struct Case {
        const char* name;
        TKind kind;
        QString hours;
        bool changed;
    };
    // Empty hours mean that Done is pressed without an edit. Each kind is tried both ways, as they
    // take their reference hours from different places.
    for (const Case& c : {Case{"same as item", TKind::isExistingWithRecommendation, QString(), false},
                          Case{"new hours", TKind::isExistingWithRecommendation, QStringLiteral("1234"), true},
                          Case{"added, file default", TKind::isAdded, QString(), false},
                          Case{"added, new hours", TKind::isAdded, QStringLiteral("1234"), true}}) {
        Fixture f;
        const Recommendations r = f.Recommend();
        f.Enter();
        const bool added = c.kind == TKind::isAdded;
        // An added recommendation replaces no item, so its reference is the file's default of 3000
        // hours with 0 in peak. A replacement takes the hours of the item it replaces, with 500 in
        // peak.
        const double referenceHours = added ? 3000 : f.Item(0, 0)->Operating_Schedule().value_or(0);
        const double referencePeak = added ? 0 : 500;
        const int row = f.Row(c.kind);
        f.Menu(row, A::ChangeRecommendedSchedule);
        auto* popup = f.view.Last<TSubControllerOperatingSchedule>();
        ASSERT_NE(popup, nullptr) << c.name;
        EXPECT_EQ(popup->dto().operatingHoursPerYear, referenceHours) << c.name;
        EXPECT_EQ(popup->dto().operatingHoursPerYearInPeak, referencePeak) << c.name;
        if (!c.hours.isEmpty())
            popup->View()->edtHoursPerYear()->setText(c.hours);
        const int saves = f.kit.application.saveAnchorCalls;
        f.Done(popup);
        const AreaTarget* target = added ? f.Target(r.otherMeasure, r.added) : f.Target(r.measure, r.exchange);
        // The changed flag is set just when the hours differ from the reference. The hours
        // themselves are written in either case: unedited, the target holds the reference hours,
        // otherwise 1234.
        EXPECT_EQ(target->isOperatingScheduleChanged, c.changed) << c.name;
        EXPECT_EQ(target->newOperatingSchedule, c.changed ? 1234 : referenceHours) << c.name;
        EXPECT_EQ(f.kit.application.saveAnchorCalls, saves) << c.name; // the leave writes the measures
        if (!c.changed)
            continue;
        // A changed occurrence opens with its own hours next time.
        f.Menu(f.Row(c.kind), A::ChangeRecommendedSchedule);
        // The popup must now start from the target's 1234 and no longer from the item or the file.
        EXPECT_EQ(f.view.Last<TSubControllerOperatingSchedule>()->dto().operatingHoursPerYear, 1234);
    }
}

TEST(ControllerAddItemsActions, AnAssociatedScheduleChangesTheAssociationsOccurrence)
{
    Fixture f;
    const Recommendations r = f.Recommend();
    f.Enter();
    f.Menu(f.Row(TKind::isAssociated), A::ChangeAssociatedSchedule);
    auto* popup = f.view.Last<TSubControllerOperatingSchedule>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->dto().caption, QStringLiteral("Sensor"));
    // Changes the peak hours and leaves the yearly ones, which is enough to mark the schedule as
    // changed.
    popup->View()->edtPeakHoursPerYear()->setText(QStringLiteral("100"));
    f.Done(popup);
    EXPECT_TRUE(f.Target(r.measure, r.associated)->isOperatingScheduleChanged);
    EXPECT_EQ(f.Target(r.measure, r.associated)->newOperatingScheduleInPeak, 100);
    // The exchange it hangs on has a target in the same area and must not be touched.
    EXPECT_FALSE(f.Target(r.measure, r.exchange)->isOperatingScheduleChanged);
}

// ---- installation time

TEST(ControllerAddItemsActions, InstallationTimeOfAnItemAndOfARecommendation)
{
    const double now = 45200.5;
    FixedClock clock(now);
    {
        Fixture f(TEnumFileType::InstallationDataNoTransformations);
        f.Enter();
        TIBF_AreaItem* item = f.Item(0, 1); // the installation file lists the installed one
        // Gives the stage a known time that differs from the clock, so the popup's opening value
        // can be told from the present moment.
        SetItemStageLastChanged(item, f.made.lastStageID, 45000.25);
        const int row = f.Row(TKind::isExisting, item->Name());
        f.Menu(row, A::ChangeInstallationTime);
        // This popup is shown over the open menu, so it is found in presentedOverMenu and Last
        // would not see it.
        ASSERT_EQ(f.view.presentedOverMenu.size(), 1u);
        auto* popup = dynamic_cast<TSubControllerInstallationDateTime*>(f.view.presentedOverMenu.back());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->dto().installationDateTime.value, 45000.25);
        EXPECT_EQ(popup->dto().caption, item->Name());
        popup->View()->btnNow()->click();
        const int saves = f.kit.application.saveAnchorCalls;
        f.Done(popup);
        EXPECT_EQ(GetItemStageLastChanged(item, f.made.lastStageID), now);
        // The item's time is saved at once, with a single save.
        EXPECT_EQ(f.kit.application.saveAnchorCalls, saves + 1);
    }
    {
        Fixture f(TEnumFileType::InstallationData);
        const Recommendations r = f.Recommend();
        f.Enter();
        // Written straight into the controller's engine, as that is where the popup gets its time
        // from for a recommendation.
        f.Target(r.measure, r.exchange)->installationDateTime = qern::FormatDateTimeISO(45000.25);
        f.Menu(f.Row(TKind::isExistingWithRecommendation), A::ChangeInstallationTime);
        ASSERT_EQ(f.view.presentedOverMenu.size(), 1u);
        auto* popup = dynamic_cast<TSubControllerInstallationDateTime*>(f.view.presentedOverMenu.back());
        EXPECT_EQ(popup->dto().installationDateTime.value, 45000.25);
        popup->View()->btnNow()->click();
        f.Done(popup);
        EXPECT_EQ(f.Target(r.measure, r.exchange)->installationDateTime, qern::FormatDateTimeISO(now));
        // Other rows open nothing.
        f.Menu(f.Row(TKind::isAdded), A::ChangeInstallationTime);
        // Still the one popup from before: the added row did not open a second.
        EXPECT_EQ(f.view.presentedOverMenu.size(), 1u);
    }
}

// ---- removes

TEST(ControllerAddItemsActions, RemovingAMeasuresLastRecommendationDeletesTheMeasure)
{
    // Both answers run through the same checks. Each comparison with ok says that the thing is
    // gone after "yes" and still there after "no".
    for (const bool ok : {true, false}) {
        Fixture f;
        const Recommendations r = f.Recommend();
        f.Enter();
        const int hides = f.view.moreMenuHides;
        f.kit.prompts.Script({ok});
        f.Menu(f.Row(TKind::isExistingWithRecommendation), A::RemoveRecommended);
        EXPECT_EQ(f.kit.prompts.Texts(), QStringList{QStringLiteral("Do you want to delete this Recommendation?")});
        EXPECT_EQ(f.view.moreMenuHides, hides + 1); // whatever the answer
        // The measure held just the exchange and its associated item. Removing the exchange takes
        // the other along, and the emptied measure goes too.
        EXPECT_EQ(f.controller->measureEngine()->GetMeasure(r.measure) == nullptr, ok);
        EXPECT_EQ(f.Row(TKind::isExistingWithRecommendation) < 0, ok);
        EXPECT_EQ(f.Row(TKind::isAssociated) < 0, ok);
        // The removal first changes the controller's engine. The file is read again after leaving,
        // to see that the change, or its absence, was also stored.
        f.Leave();
        const auto stored = f.Stored();
        EXPECT_EQ(stored->GetMeasure(r.measure) == nullptr, ok);
        EXPECT_NE(stored->GetMeasure(r.otherMeasure), nullptr);
    }
}

TEST(ControllerAddItemsActions, RemovingARecommendationInOneOfTwoAreasKeepsTheOther)
{
    Fixture f;
    const Recommendations r = f.Recommend();
    {
        // Gives both recommendations a target in area 1 as well, before the screen reads the file,
        // so that removing them in area 0 is not the end of them.
        TMeasuresEngine engine;
        engine.SetFile(f.made.file);
        engine.AppendAreaTargetCount(r.exchange, r.measure, f.AreaID(1), 1);
        engine.AppendAreaTargetCount(r.associated, r.measure, f.AreaID(1), 1);
        engine.UpdateFile();
    }
    f.Enter();
    f.kit.prompts.Script({true});
    f.Menu(f.Row(TKind::isExistingWithRecommendation), A::RemoveRecommended);
    // Just the targets of the shown area go. Those in area 1 remain, which also keeps the
    // transformations and their measure.
    EXPECT_EQ(f.Target(r.measure, r.exchange), nullptr);
    EXPECT_EQ(f.Target(r.measure, r.associated), nullptr);
    EXPECT_NE(f.Target(r.measure, r.exchange, 1), nullptr);
    EXPECT_NE(f.Target(r.measure, r.associated, 1), nullptr);
}

TEST(ControllerAddItemsActions, RemovingAddedAndAssociatedRecommendations)
{
    Fixture f;
    const Recommendations r = f.Recommend();
    f.Enter();
    // One answer for each of the two questions, in the order in which they are asked.
    f.kit.prompts.Script({true, true});
    f.Menu(f.Row(TKind::isAssociated), A::RemoveAssociatedRecommended);
    // The associated item had no other area, so its transformation goes. The exchange is still in
    // the measure, so the measure stays.
    EXPECT_EQ(f.controller->measureEngine()->GetTransformation(r.measure, r.associated), nullptr);
    EXPECT_NE(f.controller->measureEngine()->GetTransformation(r.measure, r.exchange), nullptr);
    f.Menu(f.Row(TKind::isAdded), A::RemoveAdditionalRecommended);
    // The added item was the last one in this measure, so the measure is deleted with it.
    EXPECT_EQ(f.controller->measureEngine()->GetMeasure(r.otherMeasure), nullptr);
    EXPECT_EQ(f.kit.prompts.Texts(),
              (QStringList{QStringLiteral("Do you want to delete this Item?"),
                           QStringLiteral("Do you want to delete this Item?")}));
    EXPECT_LT(f.Row(TKind::isAdded), 0);
}

TEST(ControllerAddItemsActions, RemovingAnItemTakesItsRecommendationsOutOfTheArea)
{
    Fixture f;
    const Recommendations r = f.Recommend();
    f.Enter();
    TIBF_AreaItem* item = f.Item(0, 0);
    const int searchFills = f.view.searchRowFills;
    f.kit.prompts.Script({true});
    f.Menu(f.Row(TKind::isExistingWithRecommendation), A::RemoveItem);
    EXPECT_EQ(f.kit.prompts.Texts(), QStringList{QStringLiteral("Do you want to delete this Item?")});
    // The removal of the item is handed to the application, and the fake records it. Exactly this
    // one item may be in the record.
    EXPECT_EQ(f.app.removedItems, std::vector<TIBF_AreaItem*>{item});
    // The item's recommendation had a target in this area alone, so nothing of it is left once the
    // item is gone.
    EXPECT_EQ(f.controller->measureEngine()->GetTransformation(r.measure, r.exchange), nullptr);
    EXPECT_LT(f.Row(TKind::isExistingWithRecommendation), 0);
    EXPECT_GT(f.view.searchRowFills, searchFills); // the item can be added again
    EXPECT_GT(f.view.moreMenuHides, 0);
}

// ---- the search list's figures

// A count stored from the page's rows (the count dialog, Item Info's Done)
// shows at once in the search list's "Used" disc of the item, the file's
// units of it, and in the filtered list too.
TEST(ControllerAddItemsActions, TheSearchListsUsedDiscFollowsEveryCountStoredOnThePage)
{
    // Looks the row up by its text and passes over rows without a disc. No match gives an empty
    // string.
    const auto usedDisc = [](const Fixture& f, const QString& name) {
        for (const TAddItemsRow& row : f.view.searchRows)
            if (row.text == name && row.buttonMiddleLeft)
                return row.buttonMiddleLeft->foregroundGlyph;
        return QString();
    };
    // Works the expected figure out from the file with newly built groups, so it does not depend
    // on the groups the controller holds, which are the ones that could be out of date.
    const auto fileUnits = [](const Fixture& f, const TIBF_AreaItem* item) {
        const TUniqueFileItems groups(f.made.file, true);
        for (const auto& group : groups.Items)
            if (group->areaItems.contains(item))
                return UnitsFigureText(group->totalItemCount);
        return QString();
    };
    for (const bool itemInfo : {false, true}) {
        SCOPED_TRACE(itemInfo ? "Item Info" : "count dialog");
        Fixture f;
        f.Enter();
        TIBF_AreaItem* item = f.Item(0, 0);
        const QString name = item->Name();
        const int row = f.Row(TKind::isExisting, name);
        ASSERT_GE(row, 0);
        const QString before = usedDisc(f, name);
        ASSERT_EQ(before, fileUnits(f, item));
        // Five more than the present count, so the figure must change. An item with no count or
        // with 0 is treated as 1 and goes to 6.
        const int count = std::max(1, item->ItemCount().value_or(1)) + 5;
        if (itemInfo) {
            f.Menu(row, A::ItemInfo);
            item->SetItemCount(count); // what the popup's Done stores
            f.Done(f.view.presented.back());
        } else {
            f.Press(row, kCount);
            f.view.PressCountDone(QString::number(count));
            f.kit.scheduler.RunAll();
        }
        ASSERT_EQ(item->ItemCount().value_or(0), count);
        // Checked apart from the next line, so that a disc which never moved cannot pass.
        EXPECT_NE(usedDisc(f, name), before);
        EXPECT_EQ(usedDisc(f, name), fileUnits(f, item));

        f.view.catalogSearch = name;
        // Filtering fills the search list again by another path, and the new figure has to show
        // there as well.
        f.controller->DoCatalogSearchChangeTracking(name);
        EXPECT_EQ(usedDisc(f, name), fileUnits(f, item));
    }
}

// ---- popups of the menu entries

TEST(ControllerAddItemsActions, ItemInfoOpensOnTheRowAndRebuildsTheListOnClose)
{
    Fixture f;
    f.Recommend();
    f.Enter();
    const int row = f.Row(TKind::isExistingWithRecommendation);
    f.Menu(row, A::ItemInfo);
    ASSERT_TRUE(f.popups.itemInfo);
    EXPECT_EQ(f.popups.itemInfo->aiWithOptions, f.controller->flattenedAreaItemCollection()[row]->itemLink);
    EXPECT_EQ(f.popups.itemInfo->areaIDs, QStringList{f.AreaID(0)});
    // The popup must work on the controller's own engine. With a second one, its changes would be
    // lost when the controller writes its measures.
    EXPECT_EQ(f.popups.itemInfo->measureEngine, f.controller->measureEngine());
    EXPECT_FALSE(f.popups.itemInfo->isAllowRecommendation);
    const int fills = f.view.areaRowFills;
    // Even a cancelled Item Info rebuilds the area list, once, and keeps the selected row.
    f.view.presented.back()->Cancel();
    f.kit.scheduler.RunAll();
    EXPECT_EQ(f.view.areaRowFills, fills + 1);
    EXPECT_EQ(f.view.areaItemIndex, row);
    // The counter is back at 0, so the closed popup was really freed when the scheduler ran.
    EXPECT_EQ(*f.popups.alive, 0);
}

TEST(ControllerAddItemsActions, RecommendedInfoWritesTheEditBackOnClose)
{
    struct Case {
        TKind kind;
        bool associated;
        bool added;
    };
    for (const Case& c : {Case{TKind::isExistingWithRecommendation, false, false},
                          Case{TKind::isAssociated, true, false}, Case{TKind::isAdded, false, true}}) {
        Fixture f;
        const Recommendations r = f.Recommend();
        f.Enter();
        const QString measure = c.added ? r.otherMeasure : r.measure;
        // The added item is looked up in the other measure, so the measure and the transformation
        // are picked together for each case.
        const QString transformation = c.added ? r.added : c.associated ? r.associated : r.exchange;
        f.Menu(f.Row(c.kind),
               c.added            ? A::AdditionalRecommendedInfo
                   : c.associated ? A::AssociatedRecommendedInfo
                                  : A::RecommendedInfo);
        ASSERT_TRUE(f.popups.recommendedInfo);
        EXPECT_EQ(f.popups.recommendedInfo->measureID, measure);
        EXPECT_EQ(f.popups.recommendedInfo->tranformationID, transformation);
        EXPECT_FALSE(f.popups.recommendedInfo->jsonString.isEmpty());
        f.Done(f.view.presented.back());
        // Read from the file without leaving the screen first: the edit has to be stored when the
        // popup closes.
        const auto engine = f.Stored();
        const TransformationV1* stored = engine->GetTransformation(measure, transformation);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->actionV1->note, QStringLiteral("edited note"));
        EXPECT_EQ(TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(stored->actionV1->jsonObject)->Name(),
                  QStringLiteral("Edited"));
        EXPECT_EQ(f.controller->HeldPopup(), nullptr);
    }
}

TEST(ControllerAddItemsActions, TheApplicationsRecommendedInfoEditsTheRecommendationsItemAndNote)
{
    Fixture f;
    const Recommendations r = f.Recommend();
    f.realPopups = std::make_unique<TInventoryPopups>(f.kit.Context(), &f.app);
    f.Enter();
    f.Menu(f.Row(TKind::isExistingWithRecommendation), A::RecommendedInfo);
    auto* popup = f.view.Last<TSubControllerRecommendedInfo>();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->testAreaItem(), nullptr);
    EXPECT_EQ(popup->testAreaItem()->Name(), QStringLiteral("LED"));
    // Changes the note alone. The item's name is checked after Done to see that the rest of the
    // recommendation comes through unchanged.
    popup->View()->memNote()->setPlainText(QStringLiteral("check the ballast"));
    f.Done(popup);
    const TransformationV1* stored = f.controller->measureEngine()->GetTransformation(r.measure, r.exchange);
    EXPECT_EQ(stored->actionV1->note, QStringLiteral("check the ballast"));
    EXPECT_EQ(TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(stored->actionV1->jsonObject)->Name(),
              QStringLiteral("LED"));
    // Written into the file's measures at once; the search starts over.
    const auto engine = f.Stored();
    EXPECT_EQ(engine->GetTransformation(r.measure, r.exchange)->actionV1->note, QStringLiteral("check the ballast"));
    EXPECT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeAddExisting);
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);

    // A missing transformation opens the popup empty; its Done changes nothing.
    const int row = f.Row(TKind::isAssociated);
    // The row is looked up first and the transformation deleted after that, so the menu acts on a
    // row whose recommendation no longer exists.
    f.controller->measureEngine()->DeleteTransformation(r.associated, r.measure);
    f.Menu(row, A::AssociatedRecommendedInfo);
    auto* empty = f.view.Last<TSubControllerRecommendedInfo>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->dto().measureID.isEmpty());
    EXPECT_EQ(empty->testAreaItem(), nullptr);
    const int fills = f.view.areaRowFills;
    f.Done(empty);
    // The number of fills stays the same: with nothing to write back, the list is not rebuilt
    // either.
    EXPECT_EQ(f.view.areaRowFills, fills);
}

TEST(ControllerAddItemsActions, TheApplicationsItemInfoOpensOnTheRowsItem)
{
    Fixture f;
    f.Recommend();
    f.realPopups = std::make_unique<TInventoryPopups>(f.kit.Context(), &f.app);
    f.Enter();
    const int row = f.Row(TKind::isExistingWithRecommendation);
    f.Menu(row, A::ItemInfo);
    auto* popup = f.view.Last<TSubControllerItemInfo>();
    ASSERT_NE(popup, nullptr);
    // The popup gets the row's own link to its item, the same object the list shows, and not a
    // copy looked up by name.
    EXPECT_EQ(popup->dto().aiWithOptions, f.controller->flattenedAreaItemCollection()[row]->itemLink);
    EXPECT_FALSE(popup->dto().isAllowRecommendation);
    const int fills = f.view.areaRowFills;
    f.Done(popup);
    // Done rebuilds the area list once, as Cancel does, and the selection stays on the row.
    EXPECT_EQ(f.view.areaRowFills, fills + 1);
    EXPECT_EQ(f.view.areaItemIndex, row);
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);
}

TEST(ControllerAddItemsActions, OriginalItemInfoOpensTheFlattenedOriginal)
{
    Fixture f;
    // The menu entry for the original item depends on this flag of the stage, so it is set before
    // the screen is entered.
    f.EditStage([](JSONModel_FileConfigItem& stage) { stage.IsFlattenedFile = true; });
    TIBF_AreaItem* item = f.Item(0, 1);
    // The original is kept with the present item, as a document in its additional note. The
    // popup's item text and note are expected to come from there unchanged.
    JSONModel_AdditionalNote note;
    note.Name = QStringLiteral("Old lamp");
    note.OriginalItem = ItemJSON(QStringLiteral("Old lamp"));
    note.OriginalNote = QStringLiteral("was here");
    item->SetAdditionalNote(qern::dto::WriteDocument(note));
    f.Enter();
    const int row = f.Row(TKind::isExisting, item->Name());
    // AddItemsMenu works on the selected row, so the row is set here, before the menu is asked
    // for.
    f.view.areaItemIndex = row;
    const auto menu = f.controller->AddItemsMenu();
    EXPECT_TRUE(std::any_of(menu.begin(), menu.end(), [](const TAddItemsMenuEntry& e) {
        return e.title == QStringLiteral("Original Item Info");
    }));
    f.Menu(row, A::OriginalItemInfo);
    ASSERT_TRUE(f.popups.recommendedInfo);
    EXPECT_EQ(f.popups.recommendedInfo->jsonString, note.OriginalItem);
    EXPECT_TRUE(f.popups.recommendedInfo->isFlattened);
    EXPECT_EQ(f.popups.recommendedInfo->originalNote, QStringLiteral("was here"));
    // The original item belongs to no measure, so the request carries no id and Done has nothing
    // to write back to.
    EXPECT_TRUE(f.popups.recommendedInfo->measureID.isEmpty());
    f.Done(f.view.presented.back()); // finds no transformation and only frees the popup
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);
}

TEST(ControllerAddItemsActions, PhotosOpenForTheItemsHash)
{
    Fixture f;
    f.Enter();
    TIBF_AreaItem* item = f.Item(0, 1);
    f.Menu(f.Row(TKind::isExisting, item->Name()), A::Photos);
    EXPECT_EQ(f.popups.photosHash, item->AreaItemHashID());
    EXPECT_EQ(f.popups.photosTitle, item->Name());
    // The photos popup is held apart from the other popups, so it is looked for in HeldPhotosPopup
    // and must be let go there after closing.
    ASSERT_NE(f.controller->HeldPhotosPopup(), nullptr);
    f.controller->HeldPhotosPopup()->Cancel();
    f.kit.scheduler.RunAll();
    EXPECT_EQ(f.controller->HeldPhotosPopup(), nullptr);
}

TEST(ControllerAddItemsActions, ControlledItemsPopupsGetTheRowsControl)
{
    Fixture f;
    const Recommendations r = f.Recommend();
    f.Enter();
    f.Menu(f.Row(TKind::isExisting), A::ControlledItems);
    auto* existing = f.view.Last<TSubControllerControlledItemsExisting>();
    ASSERT_NE(existing, nullptr);
    EXPECT_EQ(existing->dto().currentFile, f.made.file);
    // The popup gets the area item itself, taken from the row's link.
    EXPECT_EQ(existing->dto().currentControlItem,
              f.controller->flattenedAreaItemCollection()[f.Row(TKind::isExisting)]->itemLink->areaItem);
    f.Done(existing);

    struct Case {
        TKind kind;
        QString name, measure, transformation;
    };
    // For a recommendation the control is named by its measure, transformation and area, as it is
    // not an item of the area yet. The three names are those given by Recommend.
    for (const Case& c : {Case{TKind::isExistingWithRecommendation, "LED", r.measure, r.exchange},
                          Case{TKind::isAssociated, "Sensor", r.measure, r.associated},
                          Case{TKind::isAdded, "Added", r.otherMeasure, r.added}}) {
        f.Menu(f.Row(c.kind), A::RecommendedControlledItems);
        auto* popup = f.view.Last<TSubControllerControlledItemsRecommended>();
        ASSERT_NE(popup, nullptr);
        // A reference into the popup, so all of it is compared before Done closes the popup.
        const TSubControllerControlledItemsRecommendedDTO& dto = popup->dto();
        EXPECT_EQ(dto.controlname, c.name);
        EXPECT_EQ(dto.controlMeasureID, c.measure);
        EXPECT_EQ(dto.controlTransformationID, c.transformation);
        EXPECT_EQ(dto.controlAreaID, f.AreaID(0));
        EXPECT_EQ(dto.controlAreaName, f.Area(0)->Name());
        EXPECT_EQ(dto.measureEngine, f.controller->measureEngine());
        EXPECT_EQ(dto.controlClassIdentifier, QStringLiteral("Lighting"));
        f.Done(popup);
    }
}

TEST(ControllerAddItemsActions, AddAssociatedRecommendationStartsThePickAndHidesTheMenu)
{
    Fixture f;
    f.Recommend();
    f.Enter();
    const int row = f.Row(TKind::isExistingWithRecommendation);
    const int hides = f.view.moreMenuHides;
    f.Menu(row, A::AddAssociatedRecommendation);
    EXPECT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeAssociatedRecommendation);
    // The row is remembered in the mode data, as the pick from the search list comes later and has
    // to know which recommendation it belongs to.
    EXPECT_EQ(f.controller->addItemModeData().lvIndexSelected, row);
    EXPECT_TRUE(f.controller->modeAddItemAddAdditionalRecommendation());
    EXPECT_EQ(f.view.addMeasureCaption, QStringLiteral("Cancel"));
    // While the pick is under way the area and the way back are blocked, so the recommendation it
    // is meant for cannot be left behind. The add button turns into "Cancel" as the way out.
    EXPECT_FALSE(f.view.areaControlsEnabled);
    EXPECT_FALSE(f.view.headerBackEnabled);
    EXPECT_FALSE(f.view.addItemsBackVisible);
    EXPECT_EQ(f.view.moreMenuHides, hides + 1);
    EXPECT_EQ(f.view.areaItemIndex, row);

    // "Cancel" leaves the mode.
    f.controller->DoAddMeasureClick();
    EXPECT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeAddExisting);
    EXPECT_TRUE(f.view.areaControlsEnabled);
}
