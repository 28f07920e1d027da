/*
 * Keeps one item per editor and uses the list of items for everything else: lookups, writing
 * values to the business object, focus order and the layout of the groups. A write through
 * SetBOProperty only marks its item; UpdateChangedEditors later gathers the marks into
 * isBOChanged, lays the groups out again and tells the owner. The order in which items are added
 * matters, since the first one supplies the sender of the report and leads to the widget that
 * holds the groups. Objects and adapter point at each other, so the links are cut before the items
 * go.
 */
#include "shell/detailview/DetailViewBOEditorAdapter.h"

#include "components/controls/QuendraEdit.h"
#include "components/controls/QuendraExpander.h"
#include "components/controls/QuendraNumberBox.h"
#include "model/BOBaseObject.h"
#include "platform/rtti/TypeInfo.h"
#include "services/ClassMappingHelpers.h"
#include "shell/detailview/ConditionalAppearanceEngine.h"

#include <algorithm>

TDetailViewBOEditorAdapter::TDetailViewBOEditorAdapter() = default;

TDetailViewBOEditorAdapter::~TDetailViewBOEditorAdapter() { Clear(); }

// Only links equal to this adapter are cut, so an object that has meanwhile been given to another
// adapter keeps its new link.
void TDetailViewBOEditorAdapter::Clear()
{
    // An object that outlives its view must not call into a freed adapter.
    for (const auto& item : m_adapterItems)
        if (item->boInstance && item->boInstance->Adapter() == this)
            item->boInstance->SetAdapter(nullptr);
    m_adapterItems.clear();
}

// Items stay in the order they are added; FocusOnNextItem walks them in that order. A null item is
// ignored, so the loops over the list can use each entry without testing it.
void TDetailViewBOEditorAdapter::AddItem(std::unique_ptr<TDetailViewBOEditorAdapterItem> adapterItem)
{
    if (!adapterItem)
        return;
    if (adapterItem->boInstance)
        adapterItem->boInstance->SetAdapter(this);
    m_adapterItems.push_back(std::move(adapterItem));
}

TDetailViewBOEditorAdapterItem* TDetailViewBOEditorAdapter::FindByEditor(const QObject* editor) const
{
    for (const auto& item : m_adapterItems)
        if (editor && item->editor == editor)
            return item.get();
    return nullptr;
}

TDetailViewBOEditorAdapterItem*
TDetailViewBOEditorAdapter::FindByProperty(const qern::rtti::PropertyInfo* property) const
{
    for (const auto& item : m_adapterItems)
        if (property && item->boProperty && item->boProperty->RTTIProperty() == property)
            return item.get();
    return nullptr;
}

TBOEditorAdpaterItem* TDetailViewBOEditorAdapter::FindByPropertyName(const QString& propertyName)
{
    for (const auto& item : m_adapterItems)
        if (item->boProperty && item->boProperty->Name() == propertyName)
            return item.get();
    return nullptr;
}

// The mark set here does not raise OnBOChanged; that takes a later call of UpdateChangedEditors.
void TDetailViewBOEditorAdapter::SetBOProperty(TDetailViewBOEditorAdapterItem* adapterItem,
                                               const qern::rtti::Value& newValue)
{
    if (!adapterItem || !adapterItem->boProperty)
        return;
    adapterItem->boProperty->SetValue(adapterItem->boInstance, newValue);
    adapterItem->isChanged = true;
}

bool TDetailViewBOEditorAdapter::GetBOProperty(const TDetailViewBOEditorAdapterItem* adapterItem,
                                               qern::rtti::Value& currentValue) const
{
    // Emptied first, so a caller that ignores a false result does not go on with an old value.
    currentValue = qern::rtti::Value();
    if (!adapterItem || !adapterItem->boProperty)
        return false;
    currentValue = adapterItem->boProperty->GetValue(adapterItem->boInstance);
    return true;
}

void TDetailViewBOEditorAdapter::ExecuteAction(const TDetailViewBOEditorAdapterItem* adapterItem)
{
    if (adapterItem && adapterItem->boMethod && adapterItem->boMethod->invoke && adapterItem->boInstance)
        adapterItem->boMethod->invoke(adapterItem->boInstance);
}

// The owner is told on each call with at least one item, even when no item was marked. isBOChanged
// is only ever raised here; TLayoutGenerator::ClearBoChanged takes it back.
void TDetailViewBOEditorAdapter::UpdateChangedEditors()
{
    if (m_adapterItems.empty())
        return;
    TBOBaseObject* sender = m_adapterItems.front()->boInstance;
    for (const auto& item : m_adapterItems) {
        if (item->isChanged) {
            item->isChanged = false;
            isBOChanged = true;
        }
    }
    // Runs before the report, so the owner's handler finds the groups already laid out.
    ApplyConditionalAppearance();
    if (OnBOChanged)
        OnBOChanged(sender);
}

void TDetailViewBOEditorAdapter::ApplyConditionalAppearance()
{
    if (m_adapterItems.empty())
        return;
    // The rules are not applied here; only the groups are laid out again.
    TConditionalAppearance appearance;
    RelayoutGroups();
    RestackGroups();
}

namespace {

TQuendraExpander* GroupOf(QWidget* widget)
{
    // Starts at the parent, so an expander is not its own group; with nested expanders the
    // innermost one wins.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* expander = dynamic_cast<TQuendraExpander*>(w))
            return expander;
    return nullptr;
}

std::vector<TQuendraExpander*> GroupsIn(QWidget* parent)
{
    std::vector<TQuendraExpander*> groups;
    if (!parent)
        return groups;
    for (QObject* child : parent->children())
        if (auto* expander = dynamic_cast<TQuendraExpander*>(child))
            groups.push_back(expander);
    return groups;
}

// isHidden() tells whether the line itself is hidden, not whether an ancestor is, so the lines of
// a collapsed group still count. The result follows children(), which is creation order unless a
// widget was raised or lowered.
std::vector<QWidget*> VisibleLines(QWidget* container)
{
    std::vector<QWidget*> lines;
    for (QObject* child : container->children())
        if (auto* line = qobject_cast<QWidget*>(child); line && !line->isHidden())
            lines.push_back(line);
    return lines;
}

} // namespace

// Null without items or when the first editor lies outside a group; GroupsIn then returns an empty
// list and both layout passes do nothing.
QWidget* TDetailViewBOEditorAdapter::GroupLayoutParent() const
{
    if (m_adapterItems.empty())
        return nullptr;
    TQuendraExpander* group = GroupOf(m_adapterItems.front()->editor);
    return group ? group->parentWidget() : nullptr;
}

void TDetailViewBOEditorAdapter::RelayoutGroups()
{
    for (TQuendraExpander* group : GroupsIn(GroupLayoutParent())) {
        QWidget* content = group->Content();
        if (!content)
            continue;
        // Lines of 30 and 40 give kContentTop + 70. This is the height of the open group, set
        // before RestoreExpanded brings back its folded or open state.
        int height = TQuendraExpander::kContentTop;
        for (QWidget* line : VisibleLines(content))
            height += line->height();
        group->resize(group->width(), height);
        group->RestoreExpanded();
    }
}

void TDetailViewBOEditorAdapter::RestackGroups()
{
    for (TQuendraExpander* group : GroupsIn(GroupLayoutParent())) {
        QWidget* container = group->Content() ? group->Content() : group;
        // Positions count from the top of the container: visible lines of 30, 40 and 30 land at 0,
        // 30 and 70.
        int y = 0;
        for (QWidget* line : VisibleLines(container)) {
            line->move(0, y);
            y += line->height();
        }
    }
}

// The search starts after the current item and does not wrap round, so the last editor yields
// false. A null or unknown current item also yields false.
bool TDetailViewBOEditorAdapter::FocusOnNextItem(const TDetailViewBOEditorAdapterItem* currentItem)
{
    auto it = std::find_if(m_adapterItems.begin(), m_adapterItems.end(),
                           [&](const auto& item) { return currentItem && item.get() == currentItem; });
    if (it == m_adapterItems.end())
        return false;
    for (++it; it != m_adapterItems.end(); ++it) {
        QWidget* editor = (*it)->editor;
        if (!editor || editor->isHidden() || !editor->isEnabled())
            continue;
        if (!dynamic_cast<TQuendraEdit*>(editor) && !dynamic_cast<TQuendraNumberBox*>(editor))
            continue;
        // The group is opened before setFocus(), because a widget inside a hidden parent cannot
        // take the focus at once.
        if (TQuendraExpander* group = GroupOf(editor); group && !group->IsExpanded())
            group->SetIsExpanded(true);
        editor->setFocus();
        return true;
    }
    return false;
}
