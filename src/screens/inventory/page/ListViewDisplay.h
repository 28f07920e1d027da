#pragma once

// The inventory screen's frame: the navigation header over two pages, all
// items and adding items, and the More... overlay. It builds the widgets,
// forwards the assessor's actions to its controller and decides nothing. It
// owns its controller and the services the controller is given.

#include "screens/inventory/InventoryScreenApplication.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "screens/inventory/page/FrmItemCount.h"
#include "screens/inventory/page/ListViewDisplayView.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class TInventorySwitch;
class TNavigationHeader;
class TQuendraButton;
class TQuendraImageButton;
class TQXListView;
class TSearchHeader;
class TSearchInfoHeader;
class TQXCustomListView;

class TListViewDisplay : public QWidget, public IListViewDisplayView {
public:
    TListViewDisplay(TScreenContext context, std::unique_ptr<IInventoryScreenApplication> app,
                     std::unique_ptr<IInventoryPopupFactory> popups, QWidget* parent = nullptr);
    ~TListViewDisplay() override;

    TControllerListViewDisplay& Controller() const { return *m_controller; }
    // What the More... overlay shows now.
    TMoreMenuState MoreMenuState() const;

    // ---- IListViewDisplayView
    void SetTitle(const QString& title) override;
    void SetSubTitle(const QString& subTitle) override;
    void SetHeaderBackEnabled(bool enabled) override;
    void ShowPage(TListViewDisplayPage page) override;
    void ShowMoreMenu(const TMoreMenuEntries& entries) override;
    void ShowConfirmationPanel(const QString& title, const QString& text, std::function<void()> onOk,
                               std::function<void()> onCancel) override;
    void HideMoreMenu() override;
    void ClearSearchText() override;
    void SetSwitchChecked(TAllItemsSwitch which, bool checked) override;
    void SetExistingAndRecommendedSwitchesEnabled(bool enabled) override;
    void ApplyControlsByFileKind(const TInventoryControlsByFileKind& controls) override;
    void ClearLists() override;
    QString SearchText() const override;
    bool HideCompletedChecked() const override;
    void ShowAllItems(const TAllItemsList& list) override;
    int AllItemsItemIndex() const override;
    void SetAllItemsItemIndex(int index) override;
    QString AreaNameText() const override;
    void SetAreaNameText(const QString& text) override;
    void SetCatalogSearchText(const QString& text) override;
    void SetAddMeasureCaption(const QString& caption) override;
    void SetAreaControlsEnabled(bool enabled) override;
    void SetAddItemsBackVisible(bool visible) override;
    void ShowAreaSuggestions() override;
    void HideAreaSuggestions() override;
    bool AreaSuggestionsHaveFocus() const override;
    void ShowAreaItemRows(const std::vector<TAddItemsRow>& rows) override;
    void ScrollAreaItemsToTop() override;
    void ShowSearchRows(const std::vector<TAddItemsRow>& rows) override;
    void SetNoAreaMessage(const QString& text, bool visible) override;
    void SetAddingEnabled(bool enabled) override;
    void SetCatalogSearchHeaderColor(TAlphaColor color) override;
    void SetCatalogSearchPrompt(const QString& prompt) override;
    QString CatalogSearchText() const override;
    void SetAreaSuggestions(const QStringList& names, int height) override;
    int AreaItemsHeight() const override;
    void SetAreaItemsHeight(int height, const QString& upDownCaption) override;
    int AddItemsTabHeight() const override;
    int CatalogSearchHeaderHeight() const override;
    int AreaItemsSelectedIndex() const override;
    void SetAreaItemsSelectedIndex(int index) override;
    void UpdateAreaItemRow(int index, const TAddItemsRow& row) override;
    void PresentPopupOverMoreMenu(TPopupHost& popup) override;
    std::unique_ptr<IItemCountDialog> ShowItemCountDialog(const TItemCountDialogRequest& request) override;
    void PresentPopup(TPopupHost& popup) override;

    // ---- the controls, by their design names
    TNavigationHeader* NavigationHeader1;
    QStackedWidget* tcMode;
    QWidget* taAllItems;
    QWidget* taAddItems;
    TSearchInfoHeader* SearchInfoHeader1;
    TSearchHeader* SearchHeader1;
    QCheckBox* chbAdditional;
    TQXListView* lvAllItems;
    QLabel* lblAllItemsNoItems;
    TQuendraImageButton* btnAllItemsAdd;
    QLabel* lblAllItemCount;
    QLabel* Text3;
    TInventorySwitch* swAllShowArea;
    QLabel* lblExistingItems;
    TInventorySwitch* swAllShowExisting;
    QLabel* lblRecommendedItems;
    TInventorySwitch* swAllShowRecommended;
    QLabel* lblInstallationProgress;
    TQuendraButton* btnAllItemsChecklist;
    QLineEdit* edtAddAdrea;
    TQuendraImageButton* btnAddAreaMore;
    TQuendraButton* btnAddItemChecklist;
    TQuendraButton* btnAddAdditionalItem;
    QWidget* layAddItemsAreaItems;
    TQXListView* lvAddItemsInArea;
    QLabel* lblNoArea;
    QWidget* rectAddItemSearchCatalogHeader;
    QLineEdit* edtAddSearchCatalog;
    TQuendraButton* btnUpDown;
    TQXListView* lvAddItemsSearch;
    TQuendraImageButton* btnAddItemsBack;
    QListWidget* lbAreas;
    QWidget* rectMoreMenu;
    QWidget* layMoreMenuItems;
    QWidget* rectDialog;
    QLabel* lblDialogTitle;
    QLabel* lblDialogText;
    TQuendraButton* btnDialogCancel;
    TQuendraButton* btnDialogOk;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildAllItemsPage();
    QWidget* BuildAddItemsPage();
    void BuildMoreMenu();
    void PlaceOverlays();
    TInventorySwitch* SwitchOf(TAllItemsSwitch which) const;
    // The count dialog over the list moves with its row as the list
    // scrolls, and goes when the row has left the list's view.
    void FollowItemCountDialog(TQXCustomListView* list);

    std::unique_ptr<IInventoryScreenApplication> m_app;
    std::unique_ptr<IInventoryPopupFactory> m_popups;
    std::unique_ptr<TControllerListViewDisplay> m_controller;
    // Set while the controller sets a text: its change is no user's.
    bool m_settingText = false;
    // What the confirmation panel's buttons run.
    std::function<void()> m_dialogOk;
    std::function<void()> m_dialogCancel;
    // Where the keyboard was before the More... overlay took it.
    QPointer<QWidget> m_focusBeforeMoreMenu;
    // The count dialog shown, its row and its top less the row's top.
    QPointer<TfrmItemCount> m_itemCountDialog;
    int m_itemCountDialogRow = -1;
    double m_itemCountDialogOffset = 0;
};
