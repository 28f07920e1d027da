#pragma once

// What the inventory screen's controller says to its frame. Texts set here
// never raise the edits' change events: the controller runs its own
// follow-up where one is due.

#include "screens/inventory/AllItemsRows.h"
#include "screens/inventory/InventoryFileKind.h"

#include <QString>

class TPopupHost;

enum class TListViewDisplayPage { taAllItems, taAddItems };
enum class TAllItemsSwitch { swAllShowArea, swAllShowExisting, swAllShowRecommended };

class IListViewDisplayView {
public:
    virtual ~IListViewDisplayView() = default;

    // The navigation header.
    virtual void SetTitle(const QString& title) = 0;
    virtual void SetSubTitle(const QString& subTitle) = 0;
    virtual void SetHeaderBackEnabled(bool enabled) = 0;

    virtual void ShowPage(TListViewDisplayPage page) = 0;
    // Hides the More... overlay with its menu and confirmation panel.
    virtual void HideMoreMenu() = 0;

    // The all-items page.
    virtual void ClearSearchText() = 0;
    virtual void SetSwitchChecked(TAllItemsSwitch which, bool checked) = 0;
    virtual void SetExistingAndRecommendedSwitchesEnabled(bool enabled) = 0;
    virtual void ApplyControlsByFileKind(const TInventoryControlsByFileKind& controls) = 0;
    virtual void ClearLists() = 0;
    // The text filter of the all-items list and its "hide completed" check box.
    virtual QString SearchText() const = 0;
    virtual bool HideCompletedChecked() const = 0;
    // Replaces the all-items list's rows (set up first when the list asks),
    // its count, empty text and, when given, the progress label.
    virtual void ShowAllItems(const TAllItemsList& list) = 0;

    // The add-items page.
    virtual QString AreaNameText() const = 0;
    virtual void SetAreaNameText(const QString& text) = 0;
    virtual void SetCatalogSearchText(const QString& text) = 0;
    virtual void SetAddMeasureCaption(const QString& caption) = 0;
    // The area's item list, the area name and its info button.
    virtual void SetAreaControlsEnabled(bool enabled) = 0;
    virtual void SetAddItemsBackVisible(bool visible) = 0;
    virtual void ShowAreaSuggestions() = 0;
    virtual void HideAreaSuggestions() = 0;
    virtual bool AreaSuggestionsHaveFocus() const = 0;

    // Opens the popup over the frame.
    virtual void PresentPopup(TPopupHost& popup) = 0;
};
