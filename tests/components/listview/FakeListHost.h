/*
 * Answers the questions a row and its objects put to their surroundings from public members, so a
 * test can set a value, run one layout or input call and compare the result. FakeListHost plays
 * parent, controller and resource provider at once, while BareParent is a parent and nothing more,
 * which exercises the fallbacks for rows outside a list view. Rows are given a pointer to the
 * host, so a host is declared before its rows and outlives them.
 */
#pragma once

// A stand-in for the list view as its rows' objects see it: the controller
// answers and style resources are plain fields a test sets; repaints are counted.

#include "components/listview/ListItemStyleResources.h"
#include "components/listview/items/ListItemObject.h"

#include <map>

class FakeListHost : public IQXListItemParent, public IQXListViewController, public IQXListItemStyleResources {
public:
    // Passing null makes GetStyleResources answer null for the life of the host, while controller
    // and parent answers keep working.
    explicit FakeListHost(const TQXListStyle* style = &DefaultListStyle())
    {
        if (style)
            Resources.ApplyStyle(*style);
        m_hasResources = style != nullptr;
    }

    double GetAbsoluteOpacity() const override { return Opacity; }
    void RepaintParent() override { ++Repaints; }

    double GetEditModeTransitionAlpha() const override { return EditAlpha; }
    double GetDeleteModeTransitionAlpha() const override { return DeleteAlpha; }
    bool HasDeleteEditMode() const override { return DeleteEditMode; }
    // Records the request in call order and changes nothing else, so DeleteAlpha stays as the test
    // set it.
    void RequestDeleteButton(TQXListItem* item, bool show) override { DeleteRequests.push_back({item, show}); }
    double GetItemEditOffset(const TQXListItem*) const override { return EditOffset; }
    double GetItemDeleteCutoff(const TQXListItem*) const override { return DeleteCutoff; }
    double GetItemSelectionAlpha(const TQXListItem* item) const override
    {
        // A row without an entry counts as unselected, and the lookup adds no entry to the map.
        auto it = SelectionAlpha.find(item);
        return it == SelectionAlpha.end() ? 0 : it->second;
    }
    QRectF GetClientRect() const override { return ClientRect; }

    TQXListItemStyleResources* GetStyleResources() override { return m_hasResources ? &Resources : nullptr; }

    double Opacity = 1;
    int Repaints = 0;
    double EditAlpha = 0;
    double DeleteAlpha = 0;
    bool DeleteEditMode = true;
    double EditOffset = 0;
    double DeleteCutoff = 0;
    std::map<const TQXListItem*, double> SelectionAlpha;
    QRectF ClientRect{0, 0, 320, 480};
    std::vector<std::pair<TQXListItem*, bool>> DeleteRequests;
    TQXListItemStyleResources Resources;

private:
    bool m_hasResources = true;
};

// A row whose parent is a bare control (no controller, no style resources).
class BareParent : public IQXListItemParent {
public:
    double GetAbsoluteOpacity() const override { return 0.5; }
    void RepaintParent() override { ++Repaints; }
    int Repaints = 0;
};
