/*
 * Decides, without creating a widget, which properties of an object are shown, in which groups and
 * order, and with which kind of editor. PlanDisplayGroups chains the first two steps: it picks the
 * properties by permission, then sorts them into holders and lists the non-empty ones in display
 * order. The editor kind is chosen separately, from a property's name, its data type and whether
 * it has a value list. The functions keep no state between calls; failures are raised as
 * exceptions, and planning replaces them with one common text.
 */
#include "shell/detailview/DetailViewPlanning.h"

#include "model/BOBaseObject.h"
#include "platform/Exception.h"
#include "platform/TextLists.h"
#include "services/AreaItemPermissions.h"
#include "services/ClassMappingHelpers.h"

#include <QHash>
#include <algorithm>

TNodeHolder::TNodeHolder(int groupIndex, const QString& groupName, const QString& groupImageName)
    : groupIndex(groupIndex), groupName(groupName), groupImageName(groupImageName)
{ }

void TNodeHolder::Add(const TAreaItemPropertyMappingAccessor* uiProperty)
{
    // Every property goes into both lists, so the two hold the same entries in the same order.
    allEditors.push_back(uiProperty);
    simpleEditors.push_back(uiProperty);
}

void TNodeHolder::Add(const qern::rtti::MethodInfo* uiAction) { actions.push_back(uiAction); }

// A non-empty list from the permissions decides both the choice and the order, and its names are
// not checked again with IsAllowedAreaItemProperty. Names the mapping does not know are dropped.
// With no list, the properties come in mapping order, filtered one by one; without permissions all
// of them are taken. The result contains no null pointers, which GroupDetailProperties relies on.
std::vector<const TAreaItemPropertyMappingAccessor*>
ChooseDetailProperties(const TAreaItemClassMappingAccessor& classMapping, const QString& classIdentifier,
                       const TAreaItemPermissions* permissions)
{
    std::vector<const TAreaItemPropertyMappingAccessor*> chosen;
    const QStringList listed
        = permissions ? permissions->GetProgramPermissionProperties(classIdentifier) : QStringList();
    if (listed.isEmpty()) {
        for (int i = 0; i < classMapping.PropertyCount(); ++i) {
            const TAreaItemPropertyMappingAccessor* property = classMapping.GetPropertyAccessor(i);
            if (property && (!permissions || permissions->IsAllowedAreaItemProperty(classIdentifier, property->Name())))
                chosen.push_back(property);
        }
        return chosen;
    }
    for (const QString& name : listed)
        if (const TAreaItemPropertyMappingAccessor* property = classMapping.GetPropertyAccessorByString(name))
            chosen.push_back(property);
    return chosen;
}

// Properties with the groups "", "A", "", "B" give three holders: the general one with the first
// and third property, then A with index 1 and B with index 2. Inside a holder the properties keep
// their incoming order.
TDisplayGroupPlan GroupDetailProperties(const std::vector<const TAreaItemPropertyMappingAccessor*>& properties,
                                        bool isMappingValid, const QStringList& displayGroups)
{
    TDisplayGroupPlan plan;
    QHash<QString, TNodeHolder*> byName;
    // The general holder is created first and unconditionally, so properties without a group
    // always find it; if it stays empty it is left out of the ordered list.
    plan.holders.push_back(std::make_unique<TNodeHolder>(0, kGeneralGroupName, QString()));
    plan.holders.back()->showCaption = false;
    byName.insert(kGeneralGroupName, plan.holders.back().get());
    for (const TAreaItemPropertyMappingAccessor* property : properties) {
        const QString group = property->DisplayGroup();
        TNodeHolder* holder = group.isEmpty() ? byName.value(kGeneralGroupName) : byName.value(group, nullptr);
        if (!holder) {
            // The index is the number of holders before this one is added. The pointers in byName
            // survive growth of the vector, because each holder is allocated on its own.
            plan.holders.push_back(std::make_unique<TNodeHolder>(int(plan.holders.size()), group, QString()));
            holder = plan.holders.back().get();
            byName.insert(group, holder);
        }
        holder->Add(property);
    }
    // The mapping's list both orders and filters. With holders for the general group, A and B, the
    // list "B", "A" yields B then A, and the general properties are not shown, because their group
    // is not named. Names without a holder are skipped.
    if (isMappingValid && !displayGroups.isEmpty()) {
        for (const QString& name : displayGroups) {
            auto it = std::find_if(plan.holders.begin(), plan.holders.end(),
                                   [&](const auto& holder) { return holder->groupName == name; });
            if (it != plan.holders.end() && !(*it)->IsEmpty())
                plan.ordered.push_back(it->get());
        }
    } else {
        // With no usable list, groups appear in the order in which their first property turned up,
        // the general group leading.
        for (const auto& holder : plan.holders)
            if (!holder->IsEmpty())
                plan.ordered.push_back(holder.get());
    }
    // The ordered list points into plan.holders; moving the plan keeps these pointers valid, but
    // they must not be used after the plan is gone.
    return plan;
}

TDisplayGroupPlan PlanDisplayGroups(const TBOBaseObject* businessObject,
                                    const TAreaItemClassMappingAccessor& classMapping,
                                    const TAreaItemPermissions* permissions)
{
    // Any standard exception, including the one for a missing object, leaves here as the same
    // text, so the original cause is not passed on.
    try {
        if (!businessObject)
            throw qern::Exception(QStringLiteral("No business object"));
        const QString classIdentifier = businessObject->GetClassIdentifier();
        const auto properties = ChooseDetailProperties(classMapping, classIdentifier, permissions);
        // An invalid mapping still produces a plan; only its group list is disregarded.
        const bool valid = classMapping.IsValidMapping();
        return GroupDetailProperties(properties, valid,
                                     valid && classMapping.Mapping() ? classMapping.Mapping()->DisplayGroups()
                                                                     : QStringList());
    } catch (const std::exception&) {
        throw qern::Exception(QStringLiteral("Error in collect groups"));
    }
}

// The taller of caption and editor decides, with 10 added before the factor: a caption of 16 and
// an editor of 24 give 1.1 * 34 = 37.4.
double DetailLineHeight(double captionHeight, double editorHeight)
{
    return 1.1 * std::max(captionHeight + 10, editorHeight + 10);
}

// ---- Editors

namespace {

// The comparison is exact and case-sensitive, unlike that of the data types, which are lowered
// first.
bool IsScheduleName(const QString& name)
{
    return name == QLatin1String("Default_Operating_Schedule") || name == QLatin1String("Operating_Schedule");
}

// Expects the type already in lower case. Booleans and dates have no value list kind, so a value
// list on such a property raises the exception.
TDetailEditorKind ValueListKind(const QString& name, const QString& type)
{
    if (type == QLatin1String("string"))
        return TDetailEditorKind::StringValueList;
    if (type == QLatin1String("integer"))
        return TDetailEditorKind::IntegerValueList;
    if (type == QLatin1String("double"))
        return TDetailEditorKind::DoubleValueList;
    if (type == QLatin1String("nullable<system.integer>"))
        return TDetailEditorKind::NullableIntegerValueList;
    if (type == QLatin1String("nullable<system.double>"))
        return TDetailEditorKind::NullableDoubleValueList;
    if (type == QLatin1String("nullable<system.string>"))
        return TDetailEditorKind::NullableStringValueList;
    throw qern::Exception(QStringLiteral("Unsupported value list property type: ") + name);
}

// The kinds without value list; "operatingschedule" only when asked for.
TDetailEditorKind PlainKind(const QString& name, const QString& type, bool withSchedule)
{
    if (type == QLatin1String("string"))
        return TDetailEditorKind::String;
    if (type == QLatin1String("integer"))
        return TDetailEditorKind::Integer;
    if (type == QLatin1String("double"))
        return TDetailEditorKind::Double;
    if (type == QLatin1String("boolean"))
        return TDetailEditorKind::Boolean;
    // Date-time properties are declared "TDateTime"; they take the date editor
    // instead of failing the whole view.
    if (type == QLatin1String("date") || type == QLatin1String("tdatetime"))
        return TDetailEditorKind::Date;
    if (type == QLatin1String("nullable<system.integer>"))
        return TDetailEditorKind::NullableInteger;
    if (type == QLatin1String("nullable<system.double>"))
        return TDetailEditorKind::NullableDouble;
    if (type == QLatin1String("nullable<system.boolean>"))
        return TDetailEditorKind::NullableBoolean;
    if (type == QLatin1String("nullable<system.string>"))
        return TDetailEditorKind::NullableString;
    if (withSchedule && type == QLatin1String("operatingschedule"))
        return TDetailEditorKind::OperatingSchedule;
    // The text carries the property's name, not the type that failed to match.
    throw qern::Exception(QStringLiteral("Unkown property type: ") + name);
}

} // namespace

TDetailEditorKind ChooseEditorKind(const TAreaItemPropertyMappingAccessor& property)
{
    return ChooseEditorKind(property.Name(), property.DataType(), property.HasValueList());
}

TDetailEditorKind ChooseEditorKind(const QString& name, const QString& dataType, bool hasValueList)
{
    // The name wins over type and value list, so a property with a schedule name never reaches the
    // type checks and cannot raise their exceptions.
    if (IsScheduleName(name))
        return TDetailEditorKind::OperatingSchedule;
    // Lowering lets "Nullable<System.Integer>" match the lower-case literals used in the
    // comparisons.
    const QString type = qern::FullLower(dataType);
    return hasValueList ? ValueListKind(name, type) : PlainKind(name, type, true);
}

// Gives the same answer as ChooseEditorKind for the same input; the schedule type is merely tested
// up front, so PlainKind is called without it. The two must be changed together, or an editor
// would be refreshed as a different kind from the one it was built as.
TDetailEditorKind ChooseRefreshKind(const QString& name, const QString& dataType, bool hasValueList)
{
    const QString type = qern::FullLower(dataType);
    if (IsScheduleName(name) || (!hasValueList && type == QLatin1String("operatingschedule")))
        return TDetailEditorKind::OperatingSchedule;
    return hasValueList ? ValueListKind(name, type) : PlainKind(name, type, false);
}

// A new value list kind has to be added here and in PlainKindOf; the default branches would
// otherwise treat it as a plain kind without any error.
bool IsValueListKind(TDetailEditorKind kind)
{
    switch (kind) {
    case TDetailEditorKind::StringValueList:
    case TDetailEditorKind::IntegerValueList:
    case TDetailEditorKind::DoubleValueList:
    case TDetailEditorKind::NullableIntegerValueList:
    case TDetailEditorKind::NullableDoubleValueList:
    case TDetailEditorKind::NullableStringValueList: return true;
    default: return false;
    }
}

// Kinds without a value list come back unchanged, so the function can be applied to any kind, or
// twice in a row.
TDetailEditorKind PlainKindOf(TDetailEditorKind valueListKind)
{
    switch (valueListKind) {
    case TDetailEditorKind::StringValueList: return TDetailEditorKind::String;
    case TDetailEditorKind::IntegerValueList: return TDetailEditorKind::Integer;
    case TDetailEditorKind::DoubleValueList: return TDetailEditorKind::Double;
    case TDetailEditorKind::NullableIntegerValueList: return TDetailEditorKind::NullableInteger;
    case TDetailEditorKind::NullableDoubleValueList: return TDetailEditorKind::NullableDouble;
    case TDetailEditorKind::NullableStringValueList: return TDetailEditorKind::NullableString;
    default: return valueListKind;
    }
}
