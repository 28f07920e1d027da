/*
 * Fixes the contract between the code that builds a detail view and the strategy that gives it its
 * look. A concrete strategy passes its adapter to the protected constructor and implements the
 * pure virtual methods; callers use CreateEditor and UpdateEditorValue, which choose the method
 * for the property's kind. The object being edited travels through the shared member boInstance,
 * not through the parameters of the Create methods. Changes reported by the adapter come out
 * through OnBOChanged.
 */
#pragma once

// How a generated detail view looks: the groups, lines and editors, and how
// an editor is reloaded from its object. The editor factory and the reload
// dispatcher choose among seventeen editor kinds, which a concrete strategy
// builds.

#include "shell/detailview/DetailViewBOEditorAdapter.h"
#include "shell/detailview/DetailViewPlanning.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TBOBaseObject;
class TAreaItemPropertyMappingAccessor;

// Abstract, with the two dispatchers already implemented. They are virtual as well, so a strategy
// can wrap them, but an override of CreateEditor has to set boInstance itself or call this one.
class TLayoutStrategyBase {
public:
    virtual ~TLayoutStrategyBase();
    // The adapter's callback holds the address of this object, so a copy would leave it pointing
    // at the wrong strategy. Deleting the copy operations also keeps the compiler from generating
    // moves.
    TLayoutStrategyBase(const TLayoutStrategyBase&) = delete;
    TLayoutStrategyBase& operator=(const TLayoutStrategyBase&) = delete;

    // Makes the property's editor in the cell for the object (remembered as
    // boInstance); null when the kind cannot make one. Raises the texts of
    // ChooseEditorKind for a type no editor handles.
    virtual QWidget* CreateEditor(const TAreaItemPropertyMappingAccessor* property, TBOBaseObject* businessObject,
                                  QWidget* editorCell, double& editorHeight);
    // The contract of all the Create methods: CreateEditor calls them after setting boInstance,
    // takes the returned widget as its own result, null included, and passes editorHeight through
    // by reference for the method to set.
    virtual QWidget* CreateStringEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                        double& editorHeight)
        = 0;
    virtual QWidget* CreateIntegerEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                         double& editorHeight)
        = 0;
    virtual QWidget* CreateDoubleEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                        double& editorHeight)
        = 0;
    virtual QWidget* CreateBooleanEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                         double& editorHeight)
        = 0;
    virtual QWidget* CreateDateEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                      double& editorHeight)
        = 0;
    virtual QWidget* CreateStringListEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                            double& editorHeight)
        = 0;
    // A property with a value list gets a kind of its own, so this method and CreateStringEditor
    // serve the same data type. IsValueListKind tells the two groups apart.
    virtual QWidget* CreateStringValueListEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                                 double& editorHeight)
        = 0;
    virtual QWidget* CreateIntegerValueListEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                                  double& editorHeight)
        = 0;
    virtual QWidget* CreateDoubleValueListEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                                 double& editorHeight)
        = 0;
    // ChooseEditorKind settles on this kind for the two schedule properties before it looks at the
    // data type.
    virtual QWidget* CreateOperatingScheduleEditor(const TAreaItemPropertyMappingAccessor* property,
                                                   QWidget* editorCell, double& editorHeight)
        = 0;
    // The nullable kinds must keep "no value" apart from 0. NullableIntegerTextWrite does so by
    // returning a null Value for empty text.
    virtual QWidget* CreateNullableIntegerEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                                 double& editorHeight)
        = 0;
    virtual QWidget* CreateNullableDoubleEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                                double& editorHeight)
        = 0;
    // Unlisted text differs from the plain kind here: NullableIntegerValueListValue turns text
    // that is no number into no value, where IntegerValueListValue gives 0.
    virtual QWidget* CreateNullableIntegerValueListEditor(const TAreaItemPropertyMappingAccessor* property,
                                                          QWidget* editorCell, double& editorHeight)
        = 0;
    virtual QWidget* CreateNullableDoubleValueListEditor(const TAreaItemPropertyMappingAccessor* property,
                                                         QWidget* editorCell, double& editorHeight)
        = 0;
    // Has three states to show: true, false and no value.
    virtual QWidget* CreateNullableBooleanEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                                 double& editorHeight)
        = 0;
    virtual QWidget* CreateNullableStringEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                                double& editorHeight)
        = 0;
    virtual QWidget* CreateNullableStringValueListEditor(const TAreaItemPropertyMappingAccessor* property,
                                                         QWidget* editorCell, double& editorHeight)
        = 0;

    // Reloads the item's editor from its object; nothing without item or property.
    virtual void UpdateEditorValue(TDetailViewBOEditorAdapterItem* adapterItem);
    // The contract of all the Update methods: UpdateEditorValue calls them with an item that is
    // not null and has a property. A direct caller must ensure both. Nothing is returned, and
    // boInstance is not set for them.
    virtual void UpdateStringEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateIntegerEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateDoubleEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateBooleanEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateDateEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateStringListEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateStringValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateIntegerValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateDoubleValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    // Reached through ChooseRefreshKind, whose rule for schedules is narrower than that of
    // ChooseEditorKind: a data type of "operatingschedule" leads here only without a value list.
    virtual void UpdateOperatingScheduleEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateNullableIntegerEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateNullableDoubleEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateNullableBooleanEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateNullableIntegerValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateNullableDoubleValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateNullableStringEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;
    virtual void UpdateNullableStringValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem) = 0;

    virtual QWidget* GenerateDisplayGroup(const QString& groupname, const QString& groupImage, QWidget* parentLayout)
        = 0;
    // The three widgets are handed back through references to pointers, so the caller's variables
    // are overwritten: the line, its name cell and its editor cell. The last is the kind of widget
    // CreateEditor expects as editorCell.
    virtual void GenerateLayoutLine(QWidget* parentLayout, QWidget*& lineLayout, QWidget*& nameLayout,
                                    QWidget*& editorLayout)
        = 0;
    // The parameter boInstance hides the member of the same name. Inside an implementation the
    // bare name means the parameter, while CreateEditor sets the member. The holder is passed by
    // non-const reference, so an implementation may change it.
    virtual void GenerateControls(TNodeHolder& nodeHolder, TBOBaseObject* boInstance, QWidget* layout) = 0;
    virtual void AdjustGroupSize(QWidget* layout) = 0;
    virtual void ReorderGroupContent(QWidget* layout) = 0;
    virtual void UpdateGroupStatus() = 0;

    // The strategy keeps ownership; the pointer is valid as long as the strategy lives and is null
    // when it was built without an adapter.
    TDetailViewBOEditorAdapter* BOEditorAdapter() const { return boEditorAdapter.get(); }

    // Raised with the adapter's sender whenever the adapter reports a change.
    std::function<void(TBOBaseObject* sender)> OnBOChanged;
    // The object of the editor being made.
    TBOBaseObject* boInstance = nullptr;
    // Every validation of the view uses the rules for recommended items.
    bool isForRecommendedItem = false;

protected:
    // Takes the adapter and routes its change reports.
    explicit TLayoutStrategyBase(std::unique_ptr<TDetailViewBOEditorAdapter> adapter);

    // Declared last and so destroyed first: OnBOChanged, which the adapter's callback reads, still
    // exists while the adapter is being torn down. Keep that order when adding members.
    std::unique_ptr<TDetailViewBOEditorAdapter> boEditorAdapter;
};
