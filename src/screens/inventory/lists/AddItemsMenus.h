#pragma once

// The More... menus of the area list's rows on the add-items page, as plain
// data: for each row kind the entries in order (glyph, title, the action a
// tap runs), with the entries the file, the program and the row leave out
// already dropped. The controller turns the entries into the screen's menu.

#include "proposal/ItemsAndOptions.h"

#include <QString>
#include <optional>
#include <vector>

// What an entry of an area row's menu does (see the controller's handlers).
enum class TAddItemsAction {
    ItemInfo,
    OriginalItemInfo,
    Photos,
    ChangeOperatingSchedule,
    ChangeInstallationTime,
    ControlledItems,
    RemoveItem,
    RecommendedInfo,
    AdditionalRecommendedInfo,
    AssociatedRecommendedInfo,
    ChangeRecommendedSchedule,
    ChangeAssociatedSchedule,
    RemoveRecommended,
    RemoveAdditionalRecommended,
    RemoveAssociatedRecommended,
    AddAssociatedRecommendation,
    RecommendedControlledItems,
};

struct TAddItemsMenuEntry {
    bool isTitle = false;
    QString icon;
    QString title;
    std::optional<TAddItemsAction> action; // unset for a header
    bool operator==(const TAddItemsMenuEntry&) const = default;
};

// What decides which entries a row's menu shows.
struct TAddItemsMenuConditions {
    bool hideOperatingSchedules = false; // the program hides schedule editing
    bool recommendationProgress = false;
    bool itemProgress = false;
    bool isFlatFile = false;
    bool hasAdditionalNote = false; // the row's item carries its original item
    bool itemIsControl = false; // the row's existing item is a control
    bool classIsControl = false; // the row's class is a control class
};

// The menu of a row of that kind; rowText heads it, and an existing row
// with recommendation gets a second header naming the recommendation.
std::vector<TAddItemsMenuEntry> AddItemsRowMenu(TFlattenedAreaItemsAndOptionsType kind, const QString& rowText,
                                                const QString& recommendationName,
                                                const TAddItemsMenuConditions& conditions);
