/*
 * Drives an expander through its setters and through clicks on its own child widgets, then reads
 * the result back from its size, flags and children. Each test builds a fresh expander, so no
 * state passes between them. Qt needs a QApplication to exist before any of these widgets is made.
 */
#include "components/QuendraExpander.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(QuendraExpander, NewExpanderHasItsContentBelowTheHeader)
{
    TQuendraExpander expander;
    EXPECT_EQ(expander.size(), QSize(200, 200));
    EXPECT_EQ(expander.Content()->geometry(), QRect(0, 60, 200, 140));
    EXPECT_TRUE(expander.IsExpanded());
    EXPECT_TRUE(expander.IsChecked());
    // The expander is never shown, so isVisible() would be false for every child; isVisibleTo()
    // tells whether the badge would appear if the expander did.
    EXPECT_FALSE(expander.ValidationBadge()->isVisibleTo(&expander));
    EXPECT_FALSE(expander.ListBadge()->isVisibleTo(&expander));
}

TEST(QuendraExpander, CollapsesToItsButtonRowAndExpandsBack)
{
    TQuendraExpander expander;
    // Differs from the 200 by 200 default, so getting 240 back below proves the earlier height is
    // restored, not the default.
    expander.resize(300, 240);
    expander.ExpandButton()->click();
    EXPECT_FALSE(expander.IsExpanded());
    EXPECT_EQ(expander.height(), 50); // button 40 high, 10 below the top
    EXPECT_TRUE(expander.Content()->isHidden());
    expander.SetIsExpanded(true);
    EXPECT_EQ(expander.height(), 240);
    EXPECT_FALSE(expander.Content()->isHidden());
}

TEST(QuendraExpander, CheckBoxEnablesTheContent)
{
    TQuendraExpander expander;
    expander.SetShowCheck(true);
    int changes = 0;
    expander.SetOnCheckChange([&](QObject*) { ++changes; });
    // The expander starts checked, so one click clears it.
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
