#pragma once

// Builds the generated detail view of a catalog-mapped business object inside
// a layout the screen provides: one collapsible group per display group, one
// line per mapped property the program allows, each with an editor wired to
// the object. What is shown is planned without widgets (DetailViewPlanning);
// how it looks is the strategy's.

#include "shell/detailview/LayoutStrategyBase.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QWidget;
class TBOBaseObject;
class TAreaItemClassMappingAccessor;

class TLayoutGenerator {
public:
    // Takes the strategy and routes its change reports.
    explicit TLayoutGenerator(std::unique_ptr<TLayoutStrategyBase> strategy);
    ~TLayoutGenerator();
    TLayoutGenerator(const TLayoutGenerator&) = delete;
    TLayoutGenerator& operator=(const TLayoutGenerator&) = delete;

    // Builds the view of the object in the layout parent; viewMode opens every
    // group. Raises "Error in collect groups", the texts of AddGroup,
    // "Error in GenerateControls: " + caption and "Error in after processing".
    void GenerateLayout(TBOBaseObject* businessObject, QWidget* layoutParent, bool viewMode);
    // One group; null for a holder without properties and actions.
    QWidget* AddGroup(TNodeHolder& nodeHolder, TBOBaseObject* businessObject, QWidget* layoutParent, bool isExpanded);
    // The layout parent's height: its groups with their margins, its padding and 550 to spare.
    void AdjustLayoutParent(QWidget* layout);
    void SetGroupFoldingStates(const std::vector<TNodeHolder*>& orderedGroups,
                               const std::vector<QWidget*>& orderedGroupControls);
    // Points the existing editors at the object and reloads them.
    void UpdateLayout(TBOBaseObject* businessObject, QWidget* layoutParent);
    // Frees the view (children aligned as Contents stay) and forgets every
    // remembered group state and position.
    void ClearLayout(TBOBaseObject* businessObject, QWidget* layoutParent);

    TDetailViewBOEditorAdapter* GetBOEditorAdapter() const;
    bool IsBOChanged() const;
    void ClearBoChanged();
    void UpdateGroupStatus();

    std::function<void(TBOBaseObject* sender)> OnBOChanged;
    std::unique_ptr<TLayoutStrategyBase> strategy;
    // Optional; lists the groups and brings the one chosen to the top.
    QPointer<QComboBox> inventoryComboBox;

private:
    void DoInventoryComboChange();
    void AttachInventoryCombo();
    void DetachInventoryCombo();

    int editorIndex = 0;
    QHash<QString, QHash<QString, bool>> groupFoldingStateCache;
    QHash<QString, double> currentLayoutPositionCache;
    QPointer<QWidget> layoutParentForInventory;
    std::unique_ptr<TAreaItemClassMappingAccessor> classMapping;
    QMetaObject::Connection m_inventoryConnection;
};
