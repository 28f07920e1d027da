// The More... menus of the all-items lists as plain data: the header and the
// entries of each list kind, and the handler each entry runs.

#include "screens/inventory/lists/AllItemsMenus.h"

#include <gtest/gtest.h>

// Each table row builds one menu with AllItemsMoreMenu and checks the header first, then runs the
// entries' click events in menu order. The handlers only log their names, so comparing the log
// with the expected names proves both the wiring and the order.
TEST(AllItemsMenus, EachListKindHasItsHeaderAndEntriesInOrder)
{
    // Declared before the handlers, which write to it by reference, so it outlives them.
    QStringList ran;
    TAllItemsMenuHandlers handlers;
    // The name is captured as a pointer, which is fine for string literals because they live as
    // long as the program.
    const auto record = [&ran](const char* name) { return [&ran, name] { ran << QString::fromLatin1(name); }; };
    handlers.areaInfo = record("areaInfo");
    handlers.removeArea = record("removeArea");
    handlers.itemInfo = record("itemInfo");
    handlers.removeItem = record("removeItem");
    handlers.photos = record("photos");
    handlers.recommendedInfo = record("recommendedInfo");
    handlers.removeRecommendedItem = record("removeRecommendedItem");
    handlers.combinedRecommendedInfo = record("combinedRecommendedInfo");

    struct Case {
        TAllItemsListKind kind;
        bool existingRow;
        QStringList entries; // glyph and title
        QStringList handlers;
    };
    const Case cases[] = {
        {TAllItemsListKind::byArea, true, {"q Area Info", "t Remove"}, {"areaInfo", "removeArea"}},
        {TAllItemsListKind::existing,
         false, // not read for this kind
         {"q Item Info", "t Remove", "z Photos..."},
         {"itemInfo", "removeItem", "photos"}},
        {TAllItemsListKind::recommended,
         true,
         {"q Recommended Info", "t Remove"},
         {"recommendedInfo", "removeRecommendedItem"}},
        {TAllItemsListKind::combined, true, {"q Item Info"}, {"itemInfo"}},
        {TAllItemsListKind::combined, false, {"W Recommended Info"}, {"combinedRecommendedInfo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.join(u',').toStdString());
        const TMoreMenuEntries menu = AllItemsMoreMenu(c.kind, QStringLiteral("Row text"), c.existingRow, handlers);
        // One more than the expected entries, for the header at index 0. It is fatal because the
        // checks below index both lists.
        ASSERT_EQ(menu.size(), size_t(c.entries.size()) + 1);
        EXPECT_TRUE(menu[0].isTitle);
        EXPECT_EQ(menu[0].icon, QStringLiteral("c"));
        EXPECT_EQ(menu[0].title, QStringLiteral("Row text"));
        EXPECT_FALSE(menu[0].clickEvent);
        // The handlers are shared by the cases, so the log must start empty for each menu.
        ran.clear();
        for (size_t i = 1; i < menu.size(); ++i) {
            EXPECT_FALSE(menu[i].isTitle);
            EXPECT_EQ(menu[i].icon + u' ' + menu[i].title, c.entries[qsizetype(i) - 1]);
            ASSERT_TRUE(menu[i].clickEvent);
            menu[i].clickEvent();
        }
        EXPECT_EQ(ran, c.handlers);
    }
}
