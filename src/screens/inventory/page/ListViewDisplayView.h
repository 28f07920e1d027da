#pragma once

// What the inventory screen's controller says to its frame. Texts set here
// never raise the edits' change events: the controller runs its own
// follow-up where one is due.

#include "screens/inventory/lists/AddItemsRows.h"
#include "screens/inventory/lists/AllItemsRows.h"
#include "screens/inventory/page/InventoryFileKind.h"
#include "screens/inventory/page/ItemCountDialog.h"
#include "screens/inventory/page/MoreMenuEntry.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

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
    // The More... overlay over the whole screen. ShowMoreMenu shows the
    // entries (at least one, the header first) growing up from the bottom and
    // frees the previous menu's; ShowConfirmationPanel shows the confirmation
    // over it, whose Ok and Cancel run the handlers given; HideMoreMenu hides
    // the overlay with its menu and confirmation panel.
    virtual void ShowMoreMenu(const TMoreMenuEntries& entries) = 0;
    virtual void ShowConfirmationPanel(const QString& title, const QString& text, std::function<void()> onOk,
                                       std::function<void()> onCancel)
        = 0;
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
    // The all-items list's selected row (-1: none); a rebuild clears it.
    virtual int AllItemsItemIndex() const = 0;
    virtual void SetAllItemsItemIndex(int index) = 0;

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

    // The add-items page's two lists and the parts around them.
    virtual void ShowAreaItemRows(const std::vector<TAddItemsRow>& rows) = 0;
    // Scrolls the area list back to its first row.
    virtual void ScrollAreaItemsToTop() = 0;
    virtual void ShowSearchRows(const std::vector<TAddItemsRow>& rows) = 0;
    // The text over the area list while no area is named.
    virtual void SetNoAreaMessage(const QString& text, bool visible) = 0;
    // The search list, Add Measure and the area info button.
    virtual void SetAddingEnabled(bool enabled) = 0;
    virtual void SetCatalogSearchHeaderColor(TAlphaColor color) = 0;
    virtual void SetCatalogSearchPrompt(const QString& prompt) = 0;
    virtual QString CatalogSearchText() const = 0;
    // Replaces the suggestion box's names (kept in the order given) and sets its height.
    virtual void SetAreaSuggestions(const QStringList& names, int height) = 0;
    virtual int AreaItemsHeight() const = 0;
    virtual void SetAreaItemsHeight(int height, const QString& upDownCaption) = 0;
    // The heights the Down/Up split is measured against.
    virtual int AddItemsTabHeight() const = 0;
    virtual int CatalogSearchHeaderHeight() const = 0;

    // The area list's selected row (-1: none); a press on a row's button selects the row first.
    virtual int AreaItemsSelectedIndex() const = 0;
    virtual void SetAreaItemsSelectedIndex(int index) = 0;
    // Gives one row of the area list new looks in place (an armed Replace, a check box).
    virtual void UpdateAreaItemRow(int index, const TAddItemsRow& row) = 0;
    // Opens the popup over the More... menu's entries instead of the frame.
    virtual void PresentPopupOverMoreMenu(TPopupHost& popup) = 0;

    // The item count dialog over the list at the row, as wide as the row,
    // below it when the list has room, else above; dropping the handle removes it.
    virtual std::unique_ptr<IItemCountDialog> ShowItemCountDialog(const TItemCountDialogRequest& request) = 0;

    // Opens the popup over the frame.
    virtual void PresentPopup(TPopupHost& popup) = 0;
};
