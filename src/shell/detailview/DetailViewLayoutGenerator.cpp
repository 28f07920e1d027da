/*
 * Turns a plan of groups into widgets, then keeps those widgets, the business object and the
 * optional combo box in step. GenerateLayout plans the groups, has the strategy build each one,
 * links the object to the strategy's adapter and finally sizes, folds and scrolls the result.
 * UpdateLayout reuses the existing editors for another object, while ClearLayout deletes the
 * widgets and forgets the cached states. Changes travel the other way, from the adapter's marks
 * and the strategy's callback to OnBOChanged. The folding and position caches are keyed by class
 * identifier, so objects of one class share them.
 */
#include "shell/detailview/DetailViewLayoutGenerator.h"

#include "components/controls/QuendraExpander.h"
#include "model/ApplicationContext.h"
#include "model/BOBaseObject.h"
#include "platform/Exception.h"
#include "services/ClassMappingHelpers.h"
#include "shell/detailview/DetailViewWidgets.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The scroll box holding the layout: the layout's grandparent (a scroll
// area's viewport is the parent of its content).
QScrollArea* ScrollBoxAbove(QWidget* layout)
{
    QWidget* parent = layout ? layout->parentWidget() : nullptr;
    return parent ? qobject_cast<QScrollArea*>(parent->parentWidget()) : nullptr;
}

// Suspends repainting of a widget for the length of a scope, also when the scope is left by an
// exception. Updates come back on only if they were on before, so a block inside another does not
// end the outer one early. The guarded pointer covers a widget deleted in between.
class TUpdateBlock {
public:
    explicit TUpdateBlock(QWidget* widget) : m_widget(widget), m_wasEnabled(widget && widget->updatesEnabled())
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(false);
    }
    ~TUpdateBlock()
    {
        if (m_widget && m_wasEnabled)
            m_widget->setUpdatesEnabled(true);
    }

private:
    QPointer<QWidget> m_widget;
    bool m_wasEnabled;
};

} // namespace

// The parameter hides the member of the same name and is empty after the move, so the body has to
// go through this->strategy. OnBOChanged is looked up when a report arrives, so the owner may set
// it after construction.
TLayoutGenerator::TLayoutGenerator(std::unique_ptr<TLayoutStrategyBase> strategy) : strategy(std::move(strategy))
{
    if (this->strategy)
        this->strategy->OnBOChanged = [this](TBOBaseObject* sender) {
            if (OnBOChanged)
                OnBOChanged(sender);
        };
}

// The connected lambda holds a raw pointer to this generator, and the combo box may live longer
// than the generator does.
TLayoutGenerator::~TLayoutGenerator() { DetachInventoryCombo(); }

// The combo box is also the context object, so the connection ends with it but not with the
// generator; that end is up to DetachInventoryCombo.
void TLayoutGenerator::AttachInventoryCombo()
{
    if (inventoryComboBox)
        m_inventoryConnection = QObject::connect(inventoryComboBox.data(), &QComboBox::currentIndexChanged,
                                                 inventoryComboBox.data(), [this] { DoInventoryComboChange(); });
}

void TLayoutGenerator::DetachInventoryCombo()
{
    QObject::disconnect(m_inventoryConnection);
    m_inventoryConnection = {};
}

// The steps depend on each other: the combo box is disconnected before it is refilled, the groups
// exist before the adapter lays them out, and scrolling comes last.
void TLayoutGenerator::GenerateLayout(TBOBaseObject* businessObject, QWidget* layoutParent, bool viewMode)
{
    if (!businessObject)
        throw qern::Exception(QStringLiteral("Error in collect groups"));
    // Clearing the combo box and adding its first entry both change the current index, which would
    // otherwise scroll and highlight while the view is half built.
    DetachInventoryCombo();
    layoutParentForInventory = layoutParent;
    KeepTopAligned(layoutParent);

    const QString classIdentifier = businessObject->GetClassIdentifier();
    if (!groupFoldingStateCache.contains(classIdentifier)) {
        groupFoldingStateCache.insert(classIdentifier, {});
        currentLayoutPositionCache.insert(classIdentifier, 0);
    }
    classMapping = std::make_unique<TAreaItemClassMappingAccessor>(businessObject);
    TDisplayGroupPlan plan = PlanDisplayGroups(businessObject, *classMapping, AppContext()->Permissions());

    editorIndex = 0;
    if (inventoryComboBox) {
        inventoryComboBox->setUpdatesEnabled(false);
        inventoryComboBox->clear();
    }
    std::vector<QWidget*> orderedControls;
    // A reference into the outer cache; inserting into or clearing groupFoldingStateCache inside
    // the loop would make it invalid.
    QHash<QString, bool>& foldingStates = groupFoldingStateCache[classIdentifier];
    for (TNodeHolder* holder : plan.ordered) {
        auto state = foldingStates.find(holder->groupName);
        // A group seen for the first time is remembered as open.
        if (state == foldingStates.end())
            state = foldingStates.insert(holder->groupName, true);
        // viewMode overrides the remembered state without changing it: a group stored as false is
        // opened, and the cache still says false.
        QWidget* group = AddGroup(*holder, businessObject, layoutParent, *state || viewMode);
        // The entry carries its group as a QObject pointer, the exact type DoInventoryComboChange
        // reads back.
        if (inventoryComboBox)
            inventoryComboBox->addItem(holder->groupName, QVariant::fromValue(static_cast<QObject*>(group)));
        // Added even if null, so that index i means the same group here and in plan.ordered when
        // SetGroupFoldingStates pairs them.
        orderedControls.push_back(group);
    }
    if (inventoryComboBox) {
        inventoryComboBox->setUpdatesEnabled(true);
        if (inventoryComboBox->count() > 0) {
            // Selected before the signal is connected, so opening a view does not scroll to the
            // first group or highlight it.
            inventoryComboBox->setCurrentIndex(0);
            AttachInventoryCombo();
        }
    }

    TDetailViewBOEditorAdapter* adapter = strategy->BOEditorAdapter();
    // Links the object even if no item was added for it; AddItem makes the link only for objects
    // that come with an item.
    businessObject->SetAdapter(adapter);

    try {
        if (adapter)
            adapter->ApplyConditionalAppearance();
        // The scroll bar limits a value to its current range, and that range depends on the height
        // of the layout, so the height is set before the position is restored.
        AdjustLayoutParent(layoutParent);
        SetGroupFoldingStates(plan.ordered, orderedControls);
        StackTopAligned(layoutParent);
        if (currentLayoutPositionCache.contains(classIdentifier))
            if (QScrollArea* scrollBox = ScrollBoxAbove(layoutParent))
                scrollBox->verticalScrollBar()->setValue(int(currentLayoutPositionCache.value(classIdentifier)));
    } catch (const std::exception&) {
        throw qern::Exception(QStringLiteral("Error in after processing"));
    }
}

// Each guarded stage replaces a failure with a text naming the stage and the group.
// GenerateControls stands outside the try blocks, so its own message reaches the caller unchanged.
QWidget* TLayoutGenerator::AddGroup(TNodeHolder& nodeHolder, TBOBaseObject* businessObject, QWidget* layoutParent,
                                    bool isExpanded)
{
    if (nodeHolder.IsEmpty())
        return nullptr;
    // Only noted in the holder here; SetGroupFoldingStates applies it once all groups are built.
    nodeHolder.isExpanded = isExpanded;
    QWidget* group = nullptr;
    try {
        group = strategy->GenerateDisplayGroup(nodeHolder.groupName, nodeHolder.groupImageName, layoutParent);
    } catch (const std::exception&) {
        throw qern::Exception(QStringLiteral("Error in addgroup/generate display group: ") + nodeHolder.groupName);
    }
    strategy->GenerateControls(nodeHolder, businessObject, group);
    try {
        strategy->AdjustGroupSize(group);
    } catch (const std::exception&) {
        throw qern::Exception(QStringLiteral("Error in addgroup/adjust groupsize: ") + nodeHolder.groupName);
    }
    try {
        strategy->ReorderGroupContent(group);
    } catch (const std::exception&) {
        throw qern::Exception(QStringLiteral("Error in addgroup/reorder content: ") + nodeHolder.groupName);
    }
    return group;
}

void TLayoutGenerator::AdjustLayoutParent(QWidget* layout)
{
    if (!layout)
        return;
    // Two groups of 200 and 100, each with margins of 5 above and below, give 210 + 110 = 320, to
    // which the padding and the spare room are added. Hidden children and those aligned as
    // Contents take no part.
    int height = 0;
    for (QObject* child : layout->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isHidden() || AlignOf(widget) == TAlignLayout::Contents)
            continue;
        const QMargins margins = AlignMarginsOf(widget);
        height += widget->height() + margins.top() + margins.bottom();
    }
    const QMargins padding = layout->contentsMargins();
    height += padding.top() + padding.bottom() + int(kLayoutParentSpare);
    // A scroll area that resizes its content could undo the resize alone; the minimum height is a
    // floor it respects.
    layout->setMinimumHeight(height);
    layout->resize(layout->width(), height);
}

void TLayoutGenerator::SetGroupFoldingStates(const std::vector<TNodeHolder*>& orderedGroups,
                                             const std::vector<QWidget*>& orderedGroupControls)
{
    // Stops at the shorter list; a null control fails the cast and is passed over.
    for (std::size_t i = 0; i < orderedGroups.size() && i < orderedGroupControls.size(); ++i)
        if (auto* expander = dynamic_cast<TQuendraExpander*>(orderedGroupControls[i]))
            expander->SetIsExpanded(orderedGroups[i]->isExpanded);
}

void TLayoutGenerator::UpdateLayout(TBOBaseObject* businessObject, QWidget* layoutParent)
{
    const TUpdateBlock block(layoutParent);
    TDetailViewBOEditorAdapter* adapter = strategy ? strategy->BOEditorAdapter() : nullptr;
    if (!adapter)
        return;
    // The objects shown so far must not keep pointing at the adapter.
    for (const auto& item : adapter->GetItems())
        if (item->boInstance && item->boInstance != businessObject && item->boInstance->Adapter() == adapter)
            item->boInstance->SetAdapter(nullptr);
    if (businessObject)
        businessObject->SetAdapter(adapter);
    // The new object must be in the item before UpdateEditorValue, which receives nothing but the
    // item. Old marks are dropped, as they belong to the previous object; isBOChanged is left as
    // it is.
    for (const auto& item : adapter->GetItems()) {
        item->isChanged = false;
        item->boInstance = businessObject;
        strategy->UpdateEditorValue(item.get());
    }
    strategy->UpdateGroupStatus();
}

void TLayoutGenerator::ClearLayout(TBOBaseObject* businessObject, QWidget* layoutParent)
{
    TDetailViewBOEditorAdapter* adapter = strategy ? strategy->BOEditorAdapter() : nullptr;
    if (businessObject && businessObject->Adapter() == adapter)
        businessObject->SetAdapter(nullptr);
    groupFoldingStateCache.clear();
    currentLayoutPositionCache.clear();
    DetachInventoryCombo();
    if (inventoryComboBox)
        inventoryComboBox->clear();
    // The combo box itself is not deleted, only forgotten, so it must be assigned again before the
    // next GenerateLayout if it is to list the groups.
    inventoryComboBox = nullptr;
    if (!layoutParent)
        return;
    const TUpdateBlock block(layoutParent);
    // Works on a copy, because deleting a child removes it from the parent's own list.
    const QObjectList children = layoutParent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* widget = qobject_cast<QWidget*>(*it);
        if (widget && AlignOf(widget) != TAlignLayout::Contents)
            delete widget;
    }
    // The items hold guarded pointers to their editors, so these have turned null rather than
    // dangling by the time the items are released.
    if (adapter)
        adapter->Clear();
}

TDetailViewBOEditorAdapter* TLayoutGenerator::GetBOEditorAdapter() const
{
    return strategy ? strategy->BOEditorAdapter() : nullptr;
}

// Reads only the collected flag; a mark still sitting on an item counts after the next
// UpdateChangedEditors.
bool TLayoutGenerator::IsBOChanged() const
{
    TDetailViewBOEditorAdapter* adapter = GetBOEditorAdapter();
    return adapter && adapter->isBOChanged;
}

void TLayoutGenerator::ClearBoChanged()
{
    TDetailViewBOEditorAdapter* adapter = GetBOEditorAdapter();
    if (!adapter)
        return;
    // Flag and marks are cleared together, since a mark left behind would raise the flag again at
    // the next UpdateChangedEditors.
    adapter->isBOChanged = false;
    for (const auto& item : adapter->GetItems())
        item->isChanged = false;
}

void TLayoutGenerator::UpdateGroupStatus()
{
    if (strategy)
        strategy->UpdateGroupStatus();
}

void TLayoutGenerator::DoInventoryComboChange()
{
    if (!inventoryComboBox)
        return;
    // Without a current entry the data is empty and the cast yields null, so nothing scrolls.
    auto* group = qobject_cast<QWidget*>(inventoryComboBox->currentData().value<QObject*>());
    if (!group)
        return;
    QWidget* parent = layoutParentForInventory ? layoutParentForInventory->parentWidget() : nullptr;
    // group->y() is relative to the group's parent, so it serves as the scroll position when the
    // group sits directly in the layout.
    if (QScrollArea* scrollBox = parent ? qobject_cast<QScrollArea*>(parent->parentWidget()) : nullptr)
        scrollBox->verticalScrollBar()->setValue(group->y());
    if (auto* expander = dynamic_cast<TQuendraExpander*>(group))
        expander->HighlightExpander();
}
