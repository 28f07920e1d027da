/*
 * Evaluates the appearance rules of a property and applies them to the line around its editor. For
 * each rule the object's method is called by name, its answer is combined with the rule's
 * inversion, and the result decides whether the line takes the rule's value or the opposite. The
 * line is found through its validation marker, and an editor without such a line is left as it is.
 */
#include "shell/detailview/ConditionalAppearanceEngine.h"

#include "model/BOAttributes.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"
#include "platform/rtti/Reflection.h"
#include "shell/detailview/DetailViewBOEditorAdapter.h"

#include <QWidget>

namespace {

// The text in what brings its own spaces on both sides, as it stands between the method and class
// names.
QString RuleError(const char* what, const QString& method, const TObject* object,
                  const qern::rtti::PropertyInfo& aProperty)
{
    return QStringLiteral("RuleAppearanceAttribute: method \"%1\"%2%3 for property %4")
        .arg(method, QLatin1String(what), object ? object->ClassName() : QString(), aProperty.name);
}

// Direct children only: a recursive search would also find the parent's marker from the
// grandparent and take the wrong widget for the line.
bool HoldsMarker(const QWidget* widget)
{
    return widget && widget->findChild<QWidget*>(QLatin1String(kValidationMarkerName), Qt::FindDirectChildrenOnly);
}

} // namespace

bool EvaluateAppearanceRule(TObject* object, const qern::rtti::PropertyInfo& aProperty,
                            const RuleAppearanceAttribute& rule)
{
    if (rule.analysisFunctionName.isEmpty())
        return true;
    const qern::rtti::MethodInfo* method = qern::rtti::GetMethod(object, rule.analysisFunctionName);
    if (!method || method->parameterCount != 0 || !method->invoke)
        throw qern::Exception(RuleError(" not found in class ", rule.analysisFunctionName, object, aProperty));
    // The conversion to Boolean is inside the try as well, so a result it rejects is reported as a
    // failed call, with the rule's method and property named.
    try {
        return method->invoke(object).ToBool();
    } catch (const std::exception&) {
        throw qern::Exception(RuleError(" call failed in class ", rule.analysisFunctionName, object, aProperty));
    }
}

bool AppearanceState(bool apply, const QString& newValue)
{
    bool state = false;
    if (!qern::TryStrToBool(newValue, state))
        throw qern::EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(newValue));
    // "True" gives true when applied and false when not; "False" gives the reverse.
    return apply ? state : !state;
}

QWidget* TAppearance::GetLineLayout(const TDetailViewBOEditorAdapterItem* adapterItem)
{
    QWidget* editor = adapterItem ? adapterItem->editor.data() : nullptr;
    QWidget* parent = editor ? editor->parentWidget() : nullptr;
    QWidget* grandparent = parent ? parent->parentWidget() : nullptr;
    if (HoldsMarker(grandparent))
        return grandparent;
    if (HoldsMarker(parent))
        return parent;
    return nullptr;
}

void TAppearanceVisibility::ApplyAppearance(const TDetailViewBOEditorAdapterItem* adapterItem, bool apply,
                                            const QString& newValue)
{
    // Worked out before the line is looked up, so a text that is not a Boolean raises even when
    // there is no line to change.
    const bool state = AppearanceState(apply, newValue);
    if (QWidget* line = GetLineLayout(adapterItem))
        line->setVisible(state);
}

void TAppearanceEnabled::ApplyAppearance(const TDetailViewBOEditorAdapterItem* adapterItem, bool apply,
                                         const QString& newValue)
{
    const bool state = AppearanceState(apply, newValue);
    if (QWidget* line = GetLineLayout(adapterItem))
        line->setEnabled(state);
}

void TConditionalAppearance::ApplyAppearanceRules(TObject* boInstance, const qern::rtti::PropertyInfo& aProperty,
                                                  const TDetailViewBOEditorAdapterItem* adapterItem)
{
    for (const RuleAppearanceAttribute* rule :
         qern::rtti::GetPropertyAttributesOfType<RuleAppearanceAttribute>(aProperty)) {
        // Unequal means exactly one of the two is true: a method answering true on an inverted
        // rule is not applied, and with the value "True" the line is hidden. A rule not applied
        // still sets the opposite state, so of several rules of one type the last decides.
        const bool apply = EvaluateAppearanceRule(boInstance, aProperty, *rule) != rule->isInverted;
        switch (rule->appearanceType) {
        case TRuleAppearanceType::Visible:
            m_appearanceVisibility.ApplyAppearance(adapterItem, apply, rule->newValue);
            break;
        case TRuleAppearanceType::Enabled:
            m_appearanceEnabled.ApplyAppearance(adapterItem, apply, rule->newValue);
            break;
        }
    }
}
