#pragma once

// One entry of a More... menu: the header (the menu's first entry, no icon,
// not pressable) or an action with its icon-font glyph. A menu is a list of
// entries, the header first.

#include <QString>
#include <functional>
#include <vector>

struct TMoreMenuEntry {
    bool isTitle = false;
    QString icon; // a glyph of the icon font
    QString title;
    std::function<void()> clickEvent; // empty for the header
};

using TMoreMenuEntries = std::vector<TMoreMenuEntry>;

// What the More... overlay shows.
enum class TMoreMenuState { hidden, menu, confirmation };

// The lists whose rows have a More... menu.
enum class TMoreMenuList { lvAllItems, lvAddItemsInArea };
