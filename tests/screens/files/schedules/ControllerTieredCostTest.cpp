// The two tiered-cost screens, presented with the application's current
// utility or tiered cost set: the default name, optional numbers from any
// text, the write-back on leaving and the way out without a current object.

#include "screens/files/home/HomeFixture.h"
#include "screens/files/schedules/ControllerNewTieredCost.h"
#include "screens/files/schedules/ControllerViewEditTieredCost.h"
#include "screens/files/schedules/OperatingScheduleFixture.h"

#include <gtest/gtest.h>

namespace {

// One set of texts serves as both what the controller showed and what the user typed. It starts as
// "not set yet", so blank fields after entry show that the controller wrote them.
class TFakeTieredCostView : public ITieredCostView {
public:
    void InitializeToolHeader() override { }
    void ShowTieredCost(const TTieredCostTexts& value) override { texts = value; }
    TTieredCostTexts TieredCost() const override { return texts; }
    TTieredCostTexts texts{"not", "set", "yet"};
};

// Sets up a saved file with one Electricity utility and the two tiered-cost screens, registered
// behind a stub for the building screen. The application's current utility and cost are left for
// the test to set.
struct TieredCosts {
    TieredCosts()
    {
        auto* manager = kit.database.ObjectManager();
        kit.application.settings = manager->Save(std::make_unique<TQXSettings>());
        manager->Flush();
        // Has to run before the anchor is used below to take the new file.
        kit.application.CheckAnchorObject();
        file = new TIBF_File;
        kit.application.anchor->TransferFiles().Add(file);
        utility = new TIBF_Utility;
        utility->SetFuelType("Electricity");
        // The link is set in both directions: the utility knows its file and the file lists the
        // utility.
        utility->SetFile(file);
        file->Utilities().Add(utility);
        // The one save of the setup; the last test counts on it being exactly one.
        kit.application.SaveAnchor();
        kit.application.currentFile = file;
        kit.presentation.RegisterViewController(TViewEnum::BuildingInfo, &stub);
        kit.presentation.RegisterViewController(TViewEnum::NewTieredCost, &create);
        kit.presentation.RegisterViewController(TViewEnum::ViewEditTieredCost, &edit);
        // Presented first, so that the screens under test have somewhere to go back to.
        kit.presentation.PresentView(TViewEnum::BuildingInfo);
    }
    int CostsInDatabase() const { return int(kit.database.ObjectManager()->FindAll<TIBF_TieredCost>().size()); }

    // The order of the members matters: the fake application and the controllers are built from
    // the context and the views, so those must be declared before them.
    TScreenTestContext kit;
    TFakeFileScreenApplication files{kit};
    TStubScreen stub;
    TFakeTieredCostView createView;
    TFakeTieredCostView editView;
    TControllerNewTieredCost create{createView, kit.Context(), files};
    TControllerViewEditTieredCost edit{editView, kit.Context(), files};
    TIBF_File* file = nullptr;
    TIBF_Utility* utility = nullptr;
};

// Number texts that cannot be read do not block this dialog, unlike the one for schedules. "1.2.3"
// and "." are stored as no value, and a blank name becomes "Unnamed Tiered Cost".
TEST(NewTieredCost, CreateTakesAnyTextAndAddsToTheCurrentUtility)
{
    struct Case {
        TTieredCostTexts typed;
        QString name;
        std::optional<double> maxUnit;
        std::optional<double> costPerUnit;
    };
    const Case cases[] = {
        {{"", "", ""}, "Unnamed Tiered Cost", std::nullopt, std::nullopt},
        {{"Tier 1", "500", "0.12"}, "Tier 1", 500, 0.12},
        {{"Tier 2", "1.2.3", "."}, "Tier 2", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TieredCosts f;
        // Set before the screen is presented, because without a current utility the screen goes
        // back by itself.
        f.files.utility = f.utility;
        f.kit.presentation.PresentView(TViewEnum::NewTieredCost);
        EXPECT_EQ(f.createView.texts, TTieredCostTexts());
        f.createView.texts = c.typed;
        const int saves = f.kit.application.saveAnchorCalls;

        f.create.DoCreateClick();
        FinishWaitSwitch(f.kit.presentation);

        ASSERT_EQ(f.utility->TieredCosts().Count(), 1);
        const TIBF_TieredCost* cost = f.utility->TieredCosts()[0];
        EXPECT_EQ(cost->Name(), c.name);
        EXPECT_EQ(cost->MaxUnit(), c.maxUnit);
        EXPECT_EQ(cost->CostPerUnit(), c.costPerUnit);
        EXPECT_EQ(cost->Utility(), f.utility);
        EXPECT_EQ(f.kit.application.saveAnchorCalls, saves + 1);
        // Adding a cost saves the anchor but does not update the hash.
        EXPECT_EQ(f.kit.application.updateHashCalls, 0);
        EXPECT_EQ(f.CostsInDatabase(), 1);
        EXPECT_EQ(f.kit.presentation.CurrentView(), TViewEnum::BuildingInfo);
    }
}

// The fields are filled in first, so the test shows that Cancel drops typed values and not merely
// that an empty dialog adds nothing.
TEST(NewTieredCost, CancelAddsNothing)
{
    TieredCosts f;
    f.files.utility = f.utility;
    f.kit.presentation.PresentView(TViewEnum::NewTieredCost);
    f.createView.texts = {"Tier 1", "500", "0.12"};
    f.create.DoCancelClick();
    FinishWaitSwitch(f.kit.presentation);
    EXPECT_EQ(f.kit.presentation.CurrentView(), TViewEnum::BuildingInfo);
    EXPECT_TRUE(f.utility->TieredCosts().IsEmpty());
}

// Leaving is what saves; there is no separate save button to press. A cost without a price per
// unit shows an empty field, not "0".
TEST(ViewEditTieredCost, ShowsTheCostAndWritesItBackOnLeaving)
{
    TieredCosts f;
    auto* cost = new TIBF_TieredCost;
    cost->SetName("Tier 1");
    cost->SetMaxUnit(500);
    cost->SetUtility(f.utility);
    f.utility->TieredCosts().Add(cost);
    f.kit.application.SaveAnchor();
    f.files.tieredCost = cost;

    f.kit.presentation.PresentView(TViewEnum::ViewEditTieredCost);
    EXPECT_EQ(f.editView.texts, TTieredCostTexts({"Tier 1", "500", ""}));

    // Each field takes another path: the blank name falls back to the default, the unreadable
    // number clears the stored 500, and 0.15 fills a value that was unset.
    f.editView.texts = {"", "1.2.3", "0.15"};
    const int saves = f.kit.application.saveAnchorCalls;
    f.edit.DoBackClick();
    FinishWaitSwitch(f.kit.presentation);

    EXPECT_EQ(f.kit.presentation.CurrentView(), TViewEnum::BuildingInfo);
    EXPECT_EQ(cost->Name(), "Unnamed Tiered Cost");
    EXPECT_FALSE(cost->MaxUnit().has_value());
    EXPECT_EQ(cost->CostPerUnit(), 0.15);
    EXPECT_EQ(f.kit.application.saveAnchorCalls, saves + 1);
}

// The file does have a utility, but none is set as current, and the screens go by the current
// object alone.
TEST(TieredCostScreens, WithoutTheirCurrentObjectGoBackAtOnce)
{
    for (const TViewEnum view : {TViewEnum::NewTieredCost, TViewEnum::ViewEditTieredCost}) {
        SCOPED_TRACE(int(view));
        TieredCosts f;
        f.kit.presentation.PresentView(view);
        // The way back is scheduled and not taken inside PresentView, so the screen is still
        // current until the scheduler runs.
        EXPECT_EQ(f.kit.presentation.CurrentView(), view);
        f.kit.scheduler.RunAll();
        EXPECT_EQ(f.kit.presentation.CurrentView(), TViewEnum::BuildingInfo);
        EXPECT_TRUE(f.utility->TieredCosts().IsEmpty());
        EXPECT_EQ(f.kit.application.saveAnchorCalls, 1); // the fixture's own
    }
}

} // namespace
