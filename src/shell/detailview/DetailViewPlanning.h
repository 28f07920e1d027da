#pragma once

// What a generated detail view shows, decided without widgets: which mapped
// properties, grouped how and in which order, which editor each property
// gets, and the heights the layout works with.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TBOBaseObject;
class TAreaItemClassMappingAccessor;
class TAreaItemPropertyMappingAccessor;
class TAreaItemPermissions;
namespace qern::rtti {
struct MethodInfo;
struct PropertyInfo;
} // namespace qern::rtti

// One display group while a view is built.
class TNodeHolder {
public:
    TNodeHolder(int groupIndex, const QString& groupName, const QString& groupImageName);

    void Add(const TAreaItemPropertyMappingAccessor* uiProperty);
    void Add(const qern::rtti::MethodInfo* uiAction);
    bool IsEmpty() const { return allEditors.empty() && actions.empty(); }

    int groupIndex;
    QString groupName;
    QString groupImageName; // always empty
    bool showCaption = true;
    bool isExpanded = false;
    std::vector<const TAreaItemPropertyMappingAccessor*> allEditors;
    std::vector<const qern::rtti::PropertyInfo*> listEditors; // never filled
    std::vector<const TAreaItemPropertyMappingAccessor*> simpleEditors;
    std::vector<const qern::rtti::PropertyInfo*> complexEditors; // never filled
    std::vector<const qern::rtti::MethodInfo*> actions; // never filled
};

inline const QString kGeneralGroupName = QStringLiteral("General");

// The groups of a view: every holder in creation order, and the ones shown.
struct TDisplayGroupPlan {
    std::vector<std::unique_ptr<TNodeHolder>> holders;
    std::vector<TNodeHolder*> ordered;
};

// The properties of the view in display order: the program's list for the
// class (names the mapping does not know are skipped), or, when the program
// lists none, the mapping's properties the program allows. Null permissions
// allow everything.
std::vector<const TAreaItemPropertyMappingAccessor*>
ChooseDetailProperties(const TAreaItemClassMappingAccessor& classMapping, const QString& classIdentifier,
                       const TAreaItemPermissions* permissions);

// Groups the properties by DisplayGroup ("General" first, the others in the
// order met) and orders the groups: by the mapping's DisplayGroups when the
// mapping is valid and names any (unnamed groups are not shown), else in
// creation order; empty groups are never shown.
TDisplayGroupPlan GroupDetailProperties(const std::vector<const TAreaItemPropertyMappingAccessor*>& properties,
                                        bool isMappingValid, const QStringList& displayGroups);

// Both steps for one object; any failure becomes "Error in collect groups".
TDisplayGroupPlan PlanDisplayGroups(const TBOBaseObject* businessObject,
                                    const TAreaItemClassMappingAccessor& classMapping,
                                    const TAreaItemPermissions* permissions);

// The height of a property's line: 1.1 x the larger of caption and editor, each with 10 to spare.
double DetailLineHeight(double captionHeight, double editorHeight);

// Room left below the last group of a view.
inline constexpr double kLayoutParentSpare = 550;

// ---- Editors

enum class TDetailEditorKind {
    String,
    Integer,
    Double,
    Boolean,
    Date,
    StringList,
    StringValueList,
    IntegerValueList,
    DoubleValueList,
    OperatingSchedule,
    NullableInteger,
    NullableDouble,
    NullableIntegerValueList,
    NullableDoubleValueList,
    NullableBoolean,
    NullableString,
    NullableStringValueList,
};

// The editor a property gets: the operating-schedule composite for the two
// schedule properties, else by the lower-cased DataType and whether it has
// a value list. Raises "Unsupported value list property type: " or
// "Unkown property type: " followed by the property's Name.
TDetailEditorKind ChooseEditorKind(const TAreaItemPropertyMappingAccessor& property);
// The same choice from its parts.
TDetailEditorKind ChooseEditorKind(const QString& name, const QString& dataType, bool hasValueList);
// How an existing editor of the property is reloaded (the same kinds; the
// schedule editor for "operatingschedule" only without value list).
TDetailEditorKind ChooseRefreshKind(const QString& name, const QString& dataType, bool hasValueList);
// The editor kinds of value lists.
bool IsValueListKind(TDetailEditorKind kind);
// The plain editor a value-list kind falls back to when manual entries are
// allowed and the list is empty.
TDetailEditorKind PlainKindOf(TDetailEditorKind valueListKind);
