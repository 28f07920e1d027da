#pragma once

// The list view as its rows, row appearances and appearance slots see it: the
// rows, the four appearance slots and their batches, the style lookup and the
// selection index. The control (TQXCustomListView) derives from it and adds
// the widget; tests derive a small host to check rows and layouts alone.

#include "components/listview/ListItemStyleResources.h"
#include "components/listview/ListSelectionObserver.h"
#include "components/listview/appearances/ItemAppearances.h"
#include "components/listview/items/ListItemObject.h"

#include <QMarginsF>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TQXListViewItem;
class TQXListViewItems;
class TQXListItemGlyphButton;

// A set of row purposes, one bit per purpose.
using TQXPurposes = unsigned;
constexpr TQXPurposes PurposeBit(TQXListItemPurpose purpose) { return 1u << static_cast<unsigned>(purpose); }

class TQXListViewHost : public IQXListItemParent, public IQXListViewController, public IQXListItemStyleResources {
public:
    using TAppearanceType = TQXItemAppearanceProperties::TAppearanceType;

    TQXListViewHost();
    ~TQXListViewHost() override;
    TQXListViewHost(const TQXListViewHost&) = delete;
    TQXListViewHost& operator=(const TQXListViewHost&) = delete;

    // Creates the four slots (item, item edit, header, footer), each followed by
    // ChooseDefaultAppearance. Called once, after construction.
    void InitializeAppearances();
    // The bare control takes the null appearance; the published list view the registered default.
    virtual void ChooseDefaultAppearance(TQXItemAppearanceProperties& slot);

    TQXListViewItems& Items() const { return *m_items; }

    TQXItemAppearanceProperties& ItemAppearanceProperties() const { return *m_slots[0]; }
    TQXItemAppearanceProperties& ItemEditAppearanceProperties() const { return *m_slots[1]; }
    TQXItemAppearanceProperties& HeaderAppearanceProperties() const { return *m_slots[2]; }
    TQXItemAppearanceProperties& FooterAppearanceProperties() const { return *m_slots[3]; }
    // The four slots in the order item edit, item, header, footer.
    std::array<TQXItemAppearanceProperties*, 4> GetAppearanceProperties() const;
    // The slot's current appearance, typed for the screens (ItemObjects ...).
    TQXItemAppearanceObjects* ItemObjects() const { return ItemAppearanceProperties().Objects(); }
    TQXItemAppearanceObjects* ItemEditObjects() const { return ItemEditAppearanceProperties().Objects(); }
    TQXItemAppearanceObjects* HeaderObjects() const { return HeaderAppearanceProperties().Objects(); }
    TQXItemAppearanceObjects* FooterObjects() const { return FooterAppearanceProperties().Objects(); }
    // The slots by class name, as forms store them ("TListItemAppearance", ...).
    QString ItemAppearanceClassName() const { return ItemAppearanceProperties().AppearanceClassName(); }
    void SetItemAppearanceClassName(const QString& value) { ItemAppearanceProperties().SetAppearanceClassName(value); }
    QString ItemEditAppearanceClassName() const { return ItemEditAppearanceProperties().AppearanceClassName(); }
    void SetItemEditAppearanceClassName(const QString& value)
    {
        ItemEditAppearanceProperties().SetAppearanceClassName(value);
    }
    QString HeaderAppearanceClassName() const { return HeaderAppearanceProperties().AppearanceClassName(); }
    void SetHeaderAppearanceClassName(const QString& value)
    {
        HeaderAppearanceProperties().SetAppearanceClassName(value);
    }
    QString FooterAppearanceClassName() const { return FooterAppearanceProperties().AppearanceClassName(); }
    void SetFooterAppearanceClassName(const QString& value)
    {
        FooterAppearanceProperties().SetAppearanceClassName(value);
    }

    int ItemHeight() const { return ItemAppearanceProperties().Height(); }
    void SetItemHeight(int value) { ItemAppearanceProperties().SetHeight(value); }
    int ItemEditHeight() const { return ItemEditAppearanceProperties().Height(); }
    void SetItemEditHeight(int value) { ItemEditAppearanceProperties().SetHeight(value); }
    int HeaderHeight() const { return HeaderAppearanceProperties().Height(); }
    void SetHeaderHeight(int value) { HeaderAppearanceProperties().SetHeight(value); }
    int FooterHeight() const { return FooterAppearanceProperties().Height(); }
    void SetFooterHeight(int value) { FooterAppearanceProperties().SetHeight(value); }
    QString ItemAppearanceName() const { return ItemAppearanceProperties().Name(); }
    void SetItemAppearanceName(const QString& value) { ItemAppearanceProperties().SetName(value); }
    QString ItemEditAppearanceName() const { return ItemEditAppearanceProperties().Name(); }
    virtual void SetItemEditAppearanceName(const QString& value) { ItemEditAppearanceProperties().SetName(value); }
    QString HeaderAppearanceName() const { return HeaderAppearanceProperties().Name(); }
    void SetHeaderAppearanceName(const QString& value) { HeaderAppearanceProperties().SetName(value); }
    QString FooterAppearanceName() const { return FooterAppearanceProperties().Name(); }
    void SetFooterAppearanceName(const QString& value) { FooterAppearanceProperties().SetName(value); }

    bool EditMode() const { return m_editMode; }

    // Appearance batches: changes are collected per purpose and applied at the outermost end.
    void BeginAppearanceUpdate();
    void EndAppearanceUpdate(TQXPurposes purposes = 0);
    void AppearanceObjectsChanged(TQXItemAppearanceProperties* slot);
    void AppearanceHeightChanged(TQXItemAppearanceProperties* slot);
    void RebuildRowObjects(TQXListViewItem& row);
    void ApplyItemEditAppearance(TQXListViewItem& row);
    // Every row of the purposes (every row for the empty set) builds its drawables again.
    void RebuildObjects(TQXPurposes purposes);
    void RebuildObjectsOfPurposes(TQXPurposes purposes);
    void RelayoutPurposes(TQXPurposes purposes);
    void UpdateEditObjects();
    // How often rows were rebuilt or re-laid out for an appearance change (observable batching).
    int AppearanceRebuilds() const { return m_appearanceRebuilds; }

    std::function<void(TQXListViewHost* sender, TQXListViewItem* item, bool& handled)> OnUpdatingObjects;
    std::function<void(TQXListViewHost* sender, TQXListViewItem* item)> OnUpdateObjects;

    // Style: the lookups that fill the style resources and the control's own colours.
    void SetStyle(const TQXListStyle* style);
    const TQXListStyle& Style() const { return *m_style; }
    void ApplyStyle();
    TQXListItemStyleResources* GetStyleResources() override;
    bool IsUpdatingStyleResources() const { return m_updateStyleResources; }
    TAlphaColor BackgroundStyleColor() const { return m_backgroundStyleColor; }
    TAlphaColor SelectionStyleColor() const { return m_selectionStyleColor; }
    TAlphaColor ItemStyleFillColor() const { return m_itemStyleFillColor; }
    TAlphaColor ItemStyleFillAltColor() const { return m_itemStyleFillAltColor; }
    TAlphaColor ItemStyleFrameColor() const { return m_itemStyleFrameColor; }
    const TQXStyleObject* SelectionStyleImage() const { return m_selectionStyleImage; }
    const TQXStyleObject* HeaderStyleImage() const { return m_headerStyleImage; }

    // Selection as the rows see it; the control adds scrolling, fades and events.
    int ItemIndex() const { return m_itemIndex; }
    virtual void SetItemIndex(int value)
    {
        m_itemIndex = value;
        ReportSelectionChange();
    }
    // Stores the index without scrolling, fades or events.
    void SetItemIndexDirect(int value) { m_itemIndex = value; }
    virtual void SelectIndex(int index, bool notifySelect, bool fades);

    // Selection observers (not owned; an observer removes itself before it goes).
    void AddSelectionObserver(IQXListSelectionObserver* observer);
    void RemoveSelectionObserver(IQXListSelectionObserver* observer);
    // Tells the observers when the selected row differs from the one they were
    // last told about. Every path that moves the selection ends here, so a
    // change that passes through "nothing selected" on its way is told once.
    void ReportSelectionChange();

    // Painting batches of the control (the row collection forwards its own).
    virtual void BeginUpdate() { }
    virtual void EndUpdate() { }

    // What the control does on row and collection changes (nothing here).
    virtual void InvalidateRowTops() { }
    virtual void SyncScrollLimits() { }
    virtual void NotifyChange() { }
    virtual void NotifyItemChange(TQXListViewItem* item) { Q_UNUSED(item); }
    virtual void NotifyButtonClick(TQXListItemSimpleControl* control) { Q_UNUSED(control); }
    virtual void NotifyButtonChange(TQXListItemGlyphButton* button) { Q_UNUSED(button); }
    // A shown row was inserted or deleted at Index (of the active rows).
    virtual void ItemsInsertedOrDeleted(int index) { Q_UNUSED(index); }
    virtual bool IsDesigning() const { return false; }

    // The control's width and its item-spaces margins (Force: count the scroll bar).
    virtual double ListWidth() const = 0;
    virtual QMarginsF GetItemSpacesRect(bool force) const = 0;

protected:
    // Called after the style was applied (rows rebuild their drawables).
    virtual void StyleResourcesChanged();
    // The registered class holding the slot's Default option (the published list view's choice).
    static void ChooseRegisteredAppearance(TQXItemAppearanceProperties& slot);
    bool m_editMode = false;

private:
    bool SlotHasRealAppearance(const TQXItemAppearanceProperties& slot) const;

    std::unique_ptr<TQXListViewItems> m_items;
    std::array<std::unique_ptr<TQXItemAppearanceProperties>, 4> m_slots;
    int m_itemIndex = -1;
    std::vector<IQXListSelectionObserver*> m_selectionObservers;
    // Only compared, never used: the row may be gone already.
    const TQXListViewItem* m_reportedRow = nullptr;

    bool m_resettingObjects = false;
    int m_updatingAppearance = 0;
    TQXPurposes m_changedAppearanceObjects = 0;
    TQXPurposes m_changedAppearanceHeights = 0;
    int m_appearanceRebuilds = 0;

    const TQXListStyle* m_style;
    TQXListItemStyleResources m_styleResources;
    bool m_styleApplied = false;
    bool m_updateStyleResources = false;
    TAlphaColor m_backgroundStyleColor = 0xFFFFFFFF;
    TAlphaColor m_selectionStyleColor = 0xFF0000FF;
    TAlphaColor m_itemStyleFillColor = 0xFFFFFFFF;
    TAlphaColor m_itemStyleFillAltColor = 0xFFFFFFFF;
    TAlphaColor m_itemStyleFrameColor = 0xFF000000;
    const TQXStyleObject* m_selectionStyleImage = nullptr;
    const TQXStyleObject* m_headerStyleImage = nullptr;
};

// The list view showing a row (EAssertionFailed when its parent is not one).
TQXListViewHost& ListViewOf(const TQXListItem& row);
