#pragma once

// The link between the editors of a generated detail view and the business
// object they edit: one item per editor, values written and read through the
// property's mapping accessor, the object's changed flag, and the report of
// changes to the view's owner. The objects point back at the adapter
// (TBOBaseObject::SetAdapter), so changes made by code mark their editor too.

#include "model/EditorAdapter.h"
#include "platform/rtti/Value.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class TBOBaseObject;
class TAreaItemPropertyMappingAccessor;
class TAreaItemClassMapping;
namespace qern::rtti {
struct MethodInfo;
struct PropertyInfo;
} // namespace qern::rtti

// One editor of the view.
class TDetailViewBOEditorAdapterItem : public TBOEditorAdpaterItem {
public:
    QPointer<QWidget> editor;
    TBOBaseObject* boInstance = nullptr;
    const TAreaItemPropertyMappingAccessor* boProperty = nullptr;
    // Keeps boProperty readable after the mappings are rebuilt.
    std::shared_ptr<const TAreaItemClassMapping> mapping;
    const qern::rtti::MethodInfo* boMethod = nullptr; // action buttons (none are generated)
    QPointer<QWidget> groupControl;
};

class TDetailViewBOEditorAdapter : public TDetailViewBOEditorAdapterBase {
public:
    TDetailViewBOEditorAdapter();
    // Detaches every object still pointing at this adapter.
    ~TDetailViewBOEditorAdapter() override;
    TDetailViewBOEditorAdapter(const TDetailViewBOEditorAdapter&) = delete;
    TDetailViewBOEditorAdapter& operator=(const TDetailViewBOEditorAdapter&) = delete;

    TDetailViewBOEditorAdapterItem* FindByEditor(const QObject* editor) const;
    TDetailViewBOEditorAdapterItem* FindByProperty(const qern::rtti::PropertyInfo* property) const;
    // Exact, case-sensitive name; the first item in display order wins.
    TBOEditorAdpaterItem* FindByPropertyName(const QString& propertyName) override;

    // Writes the value through the accessor and marks the item; a refused
    // value raises and leaves the mark unset. Nothing without item or property.
    void SetBOProperty(TDetailViewBOEditorAdapterItem* adapterItem, const qern::rtti::Value& newValue);
    bool GetBOProperty(const TDetailViewBOEditorAdapterItem* adapterItem, qern::rtti::Value& currentValue) const;
    void ExecuteAction(const TDetailViewBOEditorAdapterItem* adapterItem);

    // Takes ownership; the item's object is linked back to this adapter.
    void AddItem(std::unique_ptr<TDetailViewBOEditorAdapterItem> adapterItem);
    void Clear();
    const std::vector<std::unique_ptr<TDetailViewBOEditorAdapterItem>>& GetItems() const { return m_adapterItems; }

    // Collects the items' change marks into isBOChanged, re-lays out the
    // groups and raises OnBOChanged with the first item's object.
    void UpdateChangedEditors();
    // Re-lays out the groups (no appearance rule is applied here).
    void ApplyConditionalAppearance();
    // Each group's height becomes that of its visible lines (plus the
    // header), in its expanded or collapsed state.
    void RelayoutGroups();
    // Each group's visible lines are stacked from the top, so hidden lines leave no gap.
    void RestackGroups();
    // Moves the focus to the next visible, enabled text or number editor
    // after currentItem, expanding its group when collapsed; false when there is none.
    bool FocusOnNextItem(const TDetailViewBOEditorAdapterItem* currentItem);

    std::function<void(TBOBaseObject* sender)> OnBOChanged;

private:
    // The widget holding the groups: the parent of the first editor's group.
    QWidget* GroupLayoutParent() const;

    std::vector<std::unique_ptr<TDetailViewBOEditorAdapterItem>> m_adapterItems;
};
