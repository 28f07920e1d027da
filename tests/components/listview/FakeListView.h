#pragma once

// A list view without the widget: rows, appearance slots and style as the
// control has them, a width and item-spaces margins a test sets, and records of
// what the control would be told.

#include "components/listview/ListViewHost.h"
#include "components/listview/ListViewItems.h"

#include <vector>

class FakeListView : public TQXListViewHost {
public:
    // Published: the slots take the registered default appearances.
    explicit FakeListView(bool published = true) : m_published(published) { InitializeAppearances(); }

    void ChooseDefaultAppearance(TQXItemAppearanceProperties& slot) override
    {
        if (m_published)
            ChooseRegisteredAppearance(slot);
        else
            TQXListViewHost::ChooseDefaultAppearance(slot);
    }

    double ListWidth() const override { return Width; }
    QMarginsF GetItemSpacesRect(bool) const override { return Spaces; }
    double GetAbsoluteOpacity() const override { return 1; }
    void RepaintParent() override { ++Repaints; }

    double GetEditModeTransitionAlpha() const override { return EditMode() ? 1 : 0; }
    double GetDeleteModeTransitionAlpha() const override { return 0; }
    bool HasDeleteEditMode() const override { return true; }
    void RequestDeleteButton(TQXListItem*, bool) override { }
    double GetItemEditOffset(const TQXListItem*) const override { return 0; }
    double GetItemDeleteCutoff(const TQXListItem*) const override { return 0; }
    double GetItemSelectionAlpha(const TQXListItem*) const override { return 0; }
    QRectF GetClientRect() const override { return QRectF(0, 0, Width, 400); }

    void SetItemIndex(int value) override
    {
        if (value != ItemIndex())
            ++SelectionChanges;
        TQXListViewHost::SetItemIndex(value);
    }
    void SelectIndex(int index, bool notifySelect, bool fades) override
    {
        ++Reselections;
        TQXListViewHost::SelectIndex(index, notifySelect, fades);
    }
    void NotifyChange() override { ++Changes; }
    void NotifyItemChange(TQXListViewItem* item) override { ItemChanges.push_back(item); }
    void NotifyButtonClick(TQXListItemSimpleControl* control) override { ButtonClicks.push_back(control); }
    void SetEditModeForTest(bool value)
    {
        m_editMode = value;
        RebuildObjects(0);
    }
    // Runs the style change again from inside a row rebuild (re-entry).
    void ApplyStyleAgain() { ApplyStyle(); }

    double Width = 320;
    QMarginsF Spaces{10, 0, 10, 0};
    int Repaints = 0;
    int SelectionChanges = 0;
    int Reselections = 0;
    int Changes = 0;
    std::vector<TQXListViewItem*> ItemChanges;
    std::vector<TQXListItemSimpleControl*> ButtonClicks;

private:
    bool m_published;
};
