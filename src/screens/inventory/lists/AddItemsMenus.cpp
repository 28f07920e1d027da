/*
 * Builds a row's menu as an ordered list of plain entries, headed by the row's text. Associated
 * and added rows get a short menu and return early. The other kinds get the item entries, and a
 * row with a recommendation then gets a second titled section. Nothing runs here: an entry only
 * carries the action value that a tap stands for.
 */
#include "screens/inventory/lists/AddItemsMenus.h"

namespace {

using TKind = TFlattenedAreaItemsAndOptionsType;
using A = TAddItemsAction;

// A header has no action, so a caller must check the optional before reading it.
TAddItemsMenuEntry Header(const QString& title) { return {true, QStringLiteral("c"), title, std::nullopt}; }

// Icon and title are read as Latin-1, so literals passed here must stay within that set.
TAddItemsMenuEntry Entry(const char* icon, const char* title, TAddItemsAction action)
{
    return {false, QString::fromLatin1(icon), QString::fromLatin1(title), action};
}

// The recommendation mode wins when both flags are set: an isExisting row then gets no entry, even
// though itemProgress is true.
bool ShowsInstallationTime(TKind kind, const TAddItemsMenuConditions& c)
{
    if (c.recommendationProgress)
        return kind == TKind::isExistingWithRecommendation;
    return c.itemProgress && kind == TKind::isExisting;
}

} // namespace

std::vector<TAddItemsMenuEntry> AddItemsRowMenu(TFlattenedAreaItemsAndOptionsType kind, const QString& rowText,
                                                const QString& recommendationName,
                                                const TAddItemsMenuConditions& conditions)
{
    const bool schedules = !conditions.hideOperatingSchedules;
    std::vector<TAddItemsMenuEntry> menu{Header(rowText)};
    // Both kinds share one layout and differ only in the actions, so a tap reaches the handler for
    // the right kind of recommendation.
    if (kind == TKind::isAssociated || kind == TKind::isAdded) {
        const bool associated = kind == TKind::isAssociated;
        menu.push_back(
            Entry("q", "Recommended Info", associated ? A::AssociatedRecommendedInfo : A::AdditionalRecommendedInfo));
        if (schedules)
            menu.push_back(Entry("D", "Change Operating Schedule",
                                 associated ? A::ChangeAssociatedSchedule : A::ChangeRecommendedSchedule));
        menu.push_back(
            Entry("t", "Remove", associated ? A::RemoveAssociatedRecommended : A::RemoveAdditionalRecommended));
        // These rows test classIsControl, while the item rows below test itemIsControl.
        if (conditions.classIsControl)
            menu.push_back(Entry("M", "Controlled Items...", A::RecommendedControlledItems));
        return menu;
    }

    if (schedules)
        menu.push_back(Entry("D", "Change Operating Schedule", A::ChangeOperatingSchedule));
    menu.push_back(Entry("q", "Item Info", A::ItemInfo));
    menu.push_back(Entry("t", "Remove", A::RemoveItem));
    menu.push_back(Entry("z", "Photos...", A::Photos));
    if (ShowsInstallationTime(kind, conditions))
        menu.push_back(Entry("D", "Change Installation Time", A::ChangeInstallationTime));
    if (conditions.isFlatFile && conditions.hasAdditionalNote)
        menu.push_back(Entry("q", "Original Item Info", A::OriginalItemInfo));
    if (conditions.itemIsControl)
        menu.push_back(Entry("M", "Controlled Items...", A::ControlledItems));
    // With default conditions an isExisting row ends here with five entries: the header, schedule,
    // info, remove and photos. A row with a recommendation goes on to ten.
    if (kind != TKind::isExistingWithRecommendation)
        return menu;

    menu.push_back(Header(QStringLiteral("--> ") + recommendationName));
    menu.push_back(Entry("q", "Recommended Info", A::RecommendedInfo));
    if (schedules)
        menu.push_back(Entry("D", "Change Recommended Operating Schedule", A::ChangeRecommendedSchedule));
    menu.push_back(Entry("t", "Remove Recommendation", A::RemoveRecommended));
    menu.push_back(Entry("c", "Add Associated Recommendation", A::AddAssociatedRecommendation));
    if (conditions.itemIsControl)
        menu.push_back(Entry("M", "Controlled Items...", A::RecommendedControlledItems));
    return menu;
}
