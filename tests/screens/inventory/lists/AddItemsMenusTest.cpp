// The More... menus of the add-items page's area rows as plain data: the
// entries of each row kind in order, and the entries the program, the file
// kind and the row leave out.

#include "screens/inventory/lists/AddItemsMenus.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using TKind = TFlattenedAreaItemsAndOptionsType;

// "icon title" per entry, headers as "[title]".
QStringList Shown(const std::vector<TAddItemsMenuEntry>& menu)
{
    // Flattens each entry to one string, so a single list comparison checks texts, icons and order
    // together. A header keeps only its title, so "Lamp" becomes "[Lamp]" and its icon is lost
    // here; a test that cares about a header's icon must read the entry itself.
    QStringList shown;
    for (const TAddItemsMenuEntry& entry : menu)
        shown << (entry.isTitle ? QStringLiteral("[%1]").arg(entry.title)
                                : entry.icon + QLatin1Char(' ') + entry.title);
    return shown;
}

} // namespace

// Builds the menu of each row kind under default conditions and checks it twice: as rendered
// lines, then as the sequence of actions. Both are needed because different actions share a
// caption: "t Remove" stands for RemoveItem, RemoveAssociatedRecommended or
// RemoveAdditionalRecommended, depending on the row kind.
TEST(AddItemsMenus, EachRowKindListsItsEntriesInOrderWithTheirActions)
{
    using A = TAddItemsAction;
    struct Case {
        TKind kind;
        QString text;
        QStringList shown;
        // Headers carry no action, so this list is shorter than the shown one by the number of
        // headers: the row with a recommendation shows ten lines, two of them headers, and has
        // eight actions.
        std::vector<A> actions;
    };
    // No flag is set, which gives the baseline: schedule entries present, but no installation
    // time, original item info or controlled items.
    const TAddItemsMenuConditions plain;
    const Case cases[] = {
        {TKind::isExisting,
         QStringLiteral("Lamp"),
         {"[Lamp]", "D Change Operating Schedule", "q Item Info", "t Remove", "z Photos..."},
         {A::ChangeOperatingSchedule, A::ItemInfo, A::RemoveItem, A::Photos}},
        {TKind::isExistingWithRecommendation,
         QStringLiteral("Lamp"),
         {"[Lamp]", "D Change Operating Schedule", "q Item Info", "t Remove", "z Photos...", "[--> LED]",
          "q Recommended Info", "D Change Recommended Operating Schedule", "t Remove Recommendation",
          "c Add Associated Recommendation"},
         {A::ChangeOperatingSchedule, A::ItemInfo, A::RemoveItem, A::Photos, A::RecommendedInfo,
          A::ChangeRecommendedSchedule, A::RemoveRecommended, A::AddAssociatedRecommendation}},
        {TKind::isAssociated,
         QStringLiteral("      --Associated Measure--"),
         {"[      --Associated Measure--]", "q Recommended Info", "D Change Operating Schedule", "t Remove"},
         {A::AssociatedRecommendedInfo, A::ChangeAssociatedSchedule, A::RemoveAssociatedRecommended}},
        {TKind::isAdded,
         QStringLiteral("--Additional Measure--"),
         {"[--Additional Measure--]", "q Recommended Info", "D Change Operating Schedule", "t Remove"},
         {A::AdditionalRecommendedInfo, A::ChangeRecommendedSchedule, A::RemoveAdditionalRecommended}},
    };
    for (const Case& c : cases) {
        // The recommendation's title is passed for every kind, yet only the existing row with a
        // recommendation may show it, as "[--> LED]".
        const auto menu = AddItemsRowMenu(c.kind, c.text, QStringLiteral("LED"), plain);
        EXPECT_EQ(Shown(menu), c.shown) << c.text.toStdString();
        std::vector<A> actions;
        for (const TAddItemsMenuEntry& entry : menu) {
            // An entry is either a header or something to act on, so exactly one of the title flag
            // and the action must be set.
            EXPECT_EQ(entry.isTitle, !entry.action.has_value());
            if (entry.action)
                actions.push_back(*entry.action);
        }
        EXPECT_EQ(actions, c.actions) << c.text.toStdString();
        // The rendered lines drop a header's icon, so the first header's icon is checked on the
        // entry itself.
        EXPECT_EQ(menu.front().icon, QStringLiteral("c"));
    }
}

// Each case sets only the flags it is about and compares the whole menu, so an entry that appears,
// vanishes or moves unexpectedly fails too. Actions are not compared here.
TEST(AddItemsMenus, ConditionsAddAndDropEntries)
{
    struct Case {
        const char* name;
        TKind kind;
        TAddItemsMenuConditions conditions;
        QStringList shown;
    };
    // Takes out the schedule entries of both sections: the row with a recommendation goes from ten
    // lines to eight.
    TAddItemsMenuConditions hidden;
    hidden.hideOperatingSchedules = true;
    // Adds the installation time only where the row has a recommendation, as the last entry before
    // the "[--> R]" header.
    TAddItemsMenuConditions recommendationProgress;
    recommendationProgress.recommendationProgress = true;
    TAddItemsMenuConditions itemProgress;
    itemProgress.itemProgress = true;
    // The original item info needs both flags; the next set keeps the note but not the flat file,
    // and the entry must stay away.
    TAddItemsMenuConditions flatWithNote;
    flatWithNote.isFlatFile = true;
    flatWithNote.hasAdditionalNote = true;
    TAddItemsMenuConditions noteNotFlat;
    noteNotFlat.hasAdditionalNote = true;
    // With both flags set, a row with a recommendation ends each of its two sections with "M
    // Controlled Items...", while an added row gets it once.
    TAddItemsMenuConditions control;
    control.itemIsControl = true;
    control.classIsControl = true;
    // Each case holds its own copy of the conditions, so flags must be set before this array is
    // built; a later change would not reach the cases.
    const Case cases[] = {
        {"schedules hidden, existing", TKind::isExisting, hidden, {"[A]", "q Item Info", "t Remove", "z Photos..."}},
        {"schedules hidden, recommended",
         TKind::isExistingWithRecommendation,
         hidden,
         {"[A]", "q Item Info", "t Remove", "z Photos...", "[--> R]", "q Recommended Info", "t Remove Recommendation",
          "c Add Associated Recommendation"}},
        {"schedules hidden, associated", TKind::isAssociated, hidden, {"[A]", "q Recommended Info", "t Remove"}},
        {"schedules hidden, added", TKind::isAdded, hidden, {"[A]", "q Recommended Info", "t Remove"}},
        {"installation time on a recommended row",
         TKind::isExistingWithRecommendation,
         recommendationProgress,
         {"[A]", "D Change Operating Schedule", "q Item Info", "t Remove", "z Photos...", "D Change Installation Time",
          "[--> R]", "q Recommended Info", "D Change Recommended Operating Schedule", "t Remove Recommendation",
          "c Add Associated Recommendation"}},
        {"no installation time on a plain row in recommendation progress",
         TKind::isExisting,
         recommendationProgress,
         {"[A]", "D Change Operating Schedule", "q Item Info", "t Remove", "z Photos..."}},
        {"installation time on a plain row in item progress",
         TKind::isExisting,
         itemProgress,
         {"[A]", "D Change Operating Schedule", "q Item Info", "t Remove", "z Photos...",
          "D Change Installation Time"}},
        {"original item info in a flat file",
         TKind::isExisting,
         flatWithNote,
         {"[A]", "D Change Operating Schedule", "q Item Info", "t Remove", "z Photos...", "q Original Item Info"}},
        {"no original item info outside a flat file",
         TKind::isExisting,
         noteNotFlat,
         {"[A]", "D Change Operating Schedule", "q Item Info", "t Remove", "z Photos..."}},
        {"a control and its recommendation",
         TKind::isExistingWithRecommendation,
         control,
         {"[A]", "D Change Operating Schedule", "q Item Info", "t Remove", "z Photos...", "M Controlled Items...",
          "[--> R]", "q Recommended Info", "D Change Recommended Operating Schedule", "t Remove Recommendation",
          "c Add Associated Recommendation", "M Controlled Items..."}},
        {"an added control",
         TKind::isAdded,
         control,
         {"[A]", "q Recommended Info", "D Change Operating Schedule", "t Remove", "M Controlled Items..."}},
    };
    // The fixed texts "A" and "R" give the headers "[A]" and "[--> R]"; the case's name is printed
    // on a mismatch, since the row text is the same throughout.
    for (const Case& c : cases)
        EXPECT_EQ(Shown(AddItemsRowMenu(c.kind, QStringLiteral("A"), QStringLiteral("R"), c.conditions)), c.shown)
            << c.name;
}
