#pragma once

// Rules that show or hide, enable or disable a property's line in a generated
// detail view, decided by a parameterless Boolean method of the object
// (RuleAppearanceAttribute on the property).

#include <QString>

class QWidget;
class TObject;
class TDetailViewBOEditorAdapterItem;
class RuleAppearanceAttribute;
namespace qern::rtti {
struct PropertyInfo;
}

// The object name of a line's validation marker; a line is the editor's
// ancestor that holds one.
inline constexpr const char* kValidationMarkerName = "ValidationMarker";

// The rule's answer: true without a method name, else the method's result.
// Raises when the object's class has no such method or the call fails.
bool EvaluateAppearanceRule(TObject* object, const qern::rtti::PropertyInfo& aProperty,
                            const RuleAppearanceAttribute& rule);
// The state a rule sets: newValue as a Boolean, negated when not applied.
// Raises EConvertError for text that is not a Boolean.
bool AppearanceState(bool apply, const QString& newValue);

class TAppearance {
public:
    virtual ~TAppearance() = default;
    // The line of the item's editor: its grandparent or parent that holds the
    // validation marker; null when neither does.
    static QWidget* GetLineLayout(const TDetailViewBOEditorAdapterItem* adapterItem);
    virtual void ApplyAppearance(const TDetailViewBOEditorAdapterItem* adapterItem, bool apply, const QString& newValue)
        = 0;
};

class TAppearanceVisibility : public TAppearance {
public:
    void ApplyAppearance(const TDetailViewBOEditorAdapterItem* adapterItem, bool apply,
                         const QString& newValue) override;
};

class TAppearanceEnabled : public TAppearance {
public:
    void ApplyAppearance(const TDetailViewBOEditorAdapterItem* adapterItem, bool apply,
                         const QString& newValue) override;
};

class TConditionalAppearance {
public:
    // Applies every appearance rule of the property, in declaration order, to the item's line.
    void ApplyAppearanceRules(TObject* boInstance, const qern::rtti::PropertyInfo& aProperty,
                              const TDetailViewBOEditorAdapterItem* adapterItem);

private:
    TAppearanceVisibility m_appearanceVisibility;
    TAppearanceEnabled m_appearanceEnabled;
};
