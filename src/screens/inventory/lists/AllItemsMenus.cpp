/*
 * Builds the entries of a row's More... menu by list kind. The header always comes first, and the
 * handlers are passed through without being run here.
 */
#include "screens/inventory/lists/AllItemsMenus.h"

namespace {

// The glyph and title are read as Latin-1, so a character outside that set would come out garbled.
TMoreMenuEntry Entry(const char* glyph, const char* title, const std::function<void()>& handler)
{
    // The leading false marks an ordinary entry; the header sets it to true.
    return {false, QString::fromLatin1(glyph), QString::fromLatin1(title), handler};
}

} // namespace

TMoreMenuEntries AllItemsMoreMenu(TAllItemsListKind kind, const QString& rowText, bool existingRow,
                                  const TAllItemsMenuHandlers& handlers)
{
    // The header carries an empty handler, as there is nothing for it to run.
    TMoreMenuEntries menu{{true, QStringLiteral("c"), rowText, {}}};
    switch (kind) {
    case TAllItemsListKind::byArea:
        menu.push_back(Entry("q", "Area Info", handlers.areaInfo));
        menu.push_back(Entry("t", "Remove", handlers.removeArea));
        break;
    case TAllItemsListKind::existing:
        menu.push_back(Entry("q", "Item Info", handlers.itemInfo));
        menu.push_back(Entry("t", "Remove", handlers.removeItem));
        menu.push_back(Entry("z", "Photos...", handlers.photos));
        break;
    case TAllItemsListKind::recommended:
        menu.push_back(Entry("q", "Recommended Info", handlers.recommendedInfo));
        menu.push_back(Entry("t", "Remove", handlers.removeRecommendedItem));
        break;
    case TAllItemsListKind::combined:
        if (existingRow)
            menu.push_back(Entry("q", "Item Info", handlers.itemInfo));
        else
            menu.push_back(Entry("W", "Recommended Info", handlers.combinedRecommendedInfo));
        break;
    }
    return menu;
}
