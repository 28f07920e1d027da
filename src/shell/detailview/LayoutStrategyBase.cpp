/*
 * Picks the editor kind of a property and passes the work to the matching virtual method of the
 * concrete strategy, once for making an editor and once for reloading it. Creation goes from
 * CreateEditor through ChooseEditorKind to one Create method; reloading goes from
 * UpdateEditorValue through ChooseRefreshKind to one Update method. The constructor connects the
 * adapter's change reports to the strategy's own OnBOChanged. A new editor kind needs a case in
 * both switches.
 */
#include "shell/detailview/LayoutStrategyBase.h"

#include "services/ClassMappingHelpers.h"

TLayoutStrategyBase::TLayoutStrategyBase(std::unique_ptr<TDetailViewBOEditorAdapter> adapter)
    : boEditorAdapter(std::move(adapter))
{
    // Tests the member, since the parameter was emptied by the move. A strategy without an adapter
    // is accepted and simply gets no change reports.
    if (boEditorAdapter)
        boEditorAdapter->OnBOChanged = [this](TBOBaseObject* sender) {
            // Looked up at the time of the report, so OnBOChanged may be set or exchanged after
            // construction, or left empty.
            if (OnBOChanged)
                OnBOChanged(sender);
        };
}

TLayoutStrategyBase::~TLayoutStrategyBase() = default;

QWidget* TLayoutStrategyBase::CreateEditor(const TAreaItemPropertyMappingAccessor* property,
                                           TBOBaseObject* businessObject, QWidget* editorCell, double& editorHeight)
{
    // Must precede the dispatch: the Create methods do not receive the object and can find it only
    // in boInstance. It keeps this value after the call, also when ChooseEditorKind raises.
    boInstance = businessObject;
    // The property must not be null, as it is dereferenced unchecked. The switch has no default,
    // which lets compilers warn when an enumerator is not handled.
    switch (ChooseEditorKind(*property)) {
    case TDetailEditorKind::String: return CreateStringEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::Integer: return CreateIntegerEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::Double: return CreateDoubleEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::Boolean: return CreateBooleanEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::Date: return CreateDateEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::StringList: return CreateStringListEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::StringValueList: return CreateStringValueListEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::IntegerValueList: return CreateIntegerValueListEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::DoubleValueList: return CreateDoubleValueListEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::OperatingSchedule: return CreateOperatingScheduleEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::NullableInteger: return CreateNullableIntegerEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::NullableDouble: return CreateNullableDoubleEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::NullableIntegerValueList:
        return CreateNullableIntegerValueListEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::NullableDoubleValueList:
        return CreateNullableDoubleValueListEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::NullableBoolean: return CreateNullableBooleanEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::NullableString: return CreateNullableStringEditor(property, editorCell, editorHeight);
    case TDetailEditorKind::NullableStringValueList:
        return CreateNullableStringValueListEditor(property, editorCell, editorHeight);
    }
    // Reached only for a value outside the enumeration; editorHeight then keeps what the caller
    // put in.
    return nullptr;
}

// Leaves boInstance alone, so during a reload it may still name the object of the editor made
// last. The Update methods have to work from the item they are given.
void TLayoutStrategyBase::UpdateEditorValue(TDetailViewBOEditorAdapterItem* adapterItem)
{
    if (!adapterItem || !adapterItem->boProperty)
        return;
    const TAreaItemPropertyMappingAccessor& property = *adapterItem->boProperty;
    // The kind is worked out again from the mapping on each reload and is not remembered from
    // creation. Name, data type and value list must therefore still lead to the kind of editor
    // that the item holds.
    switch (ChooseRefreshKind(property.Name(), property.DataType(), property.HasValueList())) {
    case TDetailEditorKind::String: UpdateStringEditor(adapterItem); break;
    case TDetailEditorKind::Integer: UpdateIntegerEditor(adapterItem); break;
    case TDetailEditorKind::Double: UpdateDoubleEditor(adapterItem); break;
    case TDetailEditorKind::Boolean: UpdateBooleanEditor(adapterItem); break;
    case TDetailEditorKind::Date: UpdateDateEditor(adapterItem); break;
    case TDetailEditorKind::StringList: UpdateStringListEditor(adapterItem); break;
    case TDetailEditorKind::StringValueList: UpdateStringValueListEditor(adapterItem); break;
    case TDetailEditorKind::IntegerValueList: UpdateIntegerValueListEditor(adapterItem); break;
    case TDetailEditorKind::DoubleValueList: UpdateDoubleValueListEditor(adapterItem); break;
    case TDetailEditorKind::OperatingSchedule: UpdateOperatingScheduleEditor(adapterItem); break;
    case TDetailEditorKind::NullableInteger: UpdateNullableIntegerEditor(adapterItem); break;
    case TDetailEditorKind::NullableDouble: UpdateNullableDoubleEditor(adapterItem); break;
    case TDetailEditorKind::NullableBoolean: UpdateNullableBooleanEditor(adapterItem); break;
    case TDetailEditorKind::NullableIntegerValueList: UpdateNullableIntegerValueListEditor(adapterItem); break;
    case TDetailEditorKind::NullableDoubleValueList: UpdateNullableDoubleValueListEditor(adapterItem); break;
    case TDetailEditorKind::NullableString: UpdateNullableStringEditor(adapterItem); break;
    case TDetailEditorKind::NullableStringValueList: UpdateNullableStringValueListEditor(adapterItem); break;
    }
}
