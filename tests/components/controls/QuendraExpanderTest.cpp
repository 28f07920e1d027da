#include "components/controls/QuendraExpander.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

TEST(QuendraExpander, NewExpanderHasItsContentBelowTheHeader)
{
    TQuendraExpander expander;
    EXPECT_EQ(expander.size(), QSize(200, 200));
    EXPECT_EQ(expander.Content()->geometry(), QRect(0, 60, 200, 140));
    EXPECT_TRUE(expander.IsExpanded());
    EXPECT_TRUE(expander.IsChecked());
    EXPECT_FALSE(expander.ValidationBadge()->isVisibleTo(&expander));
    EXPECT_FALSE(expander.ListBadge()->isVisibleTo(&expander));
}

TEST(QuendraExpander, CollapsesToItsButtonRowAndExpandsBack)
{
    TQuendraExpander expander;
    expander.resize(300, 240);
    expander.ExpandButton()->click();
    EXPECT_FALSE(expander.IsExpanded());
    EXPECT_EQ(expander.height(), 50); // button 40 high, 10 below the top
    EXPECT_TRUE(expander.Content()->isHidden());
    expander.SetIsExpanded(true);
    EXPECT_EQ(expander.height(), 240);
    EXPECT_FALSE(expander.Content()->isHidden());
}

// Whoever lays the group out (the business-object editor adapter sizes each
// group to its visible lines, then applies the expanded state again) sets
// the height the group expands to; a height remembered earlier must not win.
TEST(QuendraExpander, ExpandsToTheHeightSetLast)
{
    struct Step {
        const char* name;
        std::function<void(TQuendraExpander&)> run;
        int height;
        bool expanded;
    };
    const auto relayout = [](int h) {
        return [h](TQuendraExpander& e) {
            e.resize(e.width(), h);
            e.RestoreExpanded();
        };
    };
    const auto setExpanded = [](bool value) { return [value](TQuendraExpander& e) { e.SetIsExpanded(value); }; };
    const std::vector<std::vector<Step>> cases = {
        // collapse + expand, then the adapter gives a new height
        {{"collapse", setExpanded(false), 50, false},
         {"expand", setExpanded(true), 240, true},
         {"relayout 300", relayout(300), 300, true},
         {"collapse again", setExpanded(false), 50, false},
         {"expand again", setExpanded(true), 300, true}},
        // the adapter gives a height while the group is collapsed
        {{"collapse", setExpanded(false), 50, false},
         {"relayout 320", relayout(320), 50, false},
         {"expand", setExpanded(true), 320, true}},
        // applying the collapsed state twice keeps the height to expand to
        {{"collapse", setExpanded(false), 50, false},
         {"restore", [](TQuendraExpander& e) { e.RestoreExpanded(); }, 50, false},
         {"restore", [](TQuendraExpander& e) { e.RestoreExpanded(); }, 50, false},
         {"expand", setExpanded(true), 240, true}},
    };
    for (bool shown : {false, true})
        for (const auto& steps : cases) {
            TQuendraExpander expander;
            expander.resize(300, 240);
            if (shown)
                expander.show();
            for (const Step& step : steps) {
                step.run(expander);
                SCOPED_TRACE(testing::Message() << step.name << (shown ? " (shown)" : ""));
                EXPECT_EQ(expander.height(), step.height);
                EXPECT_EQ(expander.IsExpanded(), step.expanded);
                EXPECT_EQ(expander.Content()->isHidden(), !step.expanded);
            }
        }
}

// In a layout the collapsed group keeps its button row's height.
TEST(QuendraExpander, CollapsedGroupKeepsItsHeightInALayout)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* expander = new TQuendraExpander;
    layout->addWidget(expander);
    host.resize(300, 600);
    host.show();
    expander->SetIsExpanded(false);
    layout->activate();
    EXPECT_EQ(expander->height(), 50);
    expander->SetIsExpanded(true);
    layout->activate();
    EXPECT_GT(expander->height(), 50);
}

TEST(QuendraExpander, CheckBoxEnablesTheContent)
{
    TQuendraExpander expander;
    expander.SetShowCheck(true);
    int changes = 0;
    expander.SetOnCheckChange([&](QObject*) { ++changes; });
    expander.CheckBox()->click();
    EXPECT_FALSE(expander.IsChecked());
    EXPECT_FALSE(expander.Content()->isEnabled());
    EXPECT_EQ(changes, 1);
    expander.SetIsChecked(true); // in code: reported through the check box too
    EXPECT_TRUE(expander.Content()->isEnabled());
    EXPECT_TRUE(expander.CheckBox()->isChecked());
    EXPECT_EQ(changes, 2);
}

TEST(QuendraExpander, BadgesShowTheirValues)
{
    TQuendraExpander expander;
    expander.SetShowValidation(true);
    expander.SetValidationColor(0xFFFF0000);
    expander.SetValidationCount(7);
    expander.SetShowListCount(true);
    expander.SetListBadgeText(QStringLiteral("3 items"));
    EXPECT_EQ(expander.ValidationBadge()->text(), QStringLiteral("7"));
    EXPECT_TRUE(expander.ValidationBadge()->isVisibleTo(&expander));
    EXPECT_EQ(expander.ListBadge()->text(), QStringLiteral("3 items"));
}
