/*
 * Renders each attribute's arguments as constructor-like text, such as DisplayGroupAttribute(name,
 * image), and picks the name under which a class is shown. The Describe overrides read only the
 * fields of their own object, so they can be called in any order. They list the arguments in the
 * order in which the constructors take them.
 */
#include "model/BOAttributes.h"

#include "platform/rtti/Reflection.h"

using qern::rtti::BoolArg;
using qern::rtti::Quoted;

QString DisplayNameAttribute::Describe() const { return QStringLiteral("DisplayNameAttribute(%1)").arg(Quoted(name)); }

QString ClassDisplayName(const qern::rtti::ClassInfo& cls)
{
    // A missing attribute and one with an empty name both fall back to the class name: for a class
    // named "TFoo", DisplayNameAttribute("Item") gives "Item" and DisplayNameAttribute("") gives
    // "TFoo".
    const auto* display = qern::rtti::ClassAttribute<DisplayNameAttribute>(cls);
    return display && !display->name.isEmpty() ? display->name : cls.name;
}

QString DisplayGroupAttribute::Describe() const
{
    // One arg() call with both texts fills the places in a single pass, so a "%2" inside name
    // stays as it is; chained calls would replace it.
    return QStringLiteral("DisplayGroupAttribute(%1, %2)").arg(Quoted(name), Quoted(image));
}

QString DisplayGroupOrderAttribute::Describe() const
{
    return QStringLiteral("DisplayGroupOrderAttribute(%1)").arg(Quoted(order));
}

QString VisibleInDetailViewAttribute::Describe() const
{
    return QStringLiteral("VisibleInDetailViewAttribute(%1)").arg(BoolArg(visible));
}

QString VisibleInListViewAttribute::Describe() const
{
    return QStringLiteral("VisibleInListViewAttribute(%1)").arg(BoolArg(visible));
}

QString ObjectDetailAttribute::Describe() const { return QStringLiteral("ObjectDetailAttribute(%1)").arg(index); }

QString ValueListAttribute::Describe() const
{
    return QStringLiteral("ValueListAttribute(%1, %2)").arg(Quoted(typeName), BoolArg(allowManualEntries));
}

QString RuleRequiredFieldAttribute::Describe() const
{
    return QStringLiteral("RuleRequiredFieldAttribute(%1, %2, %3)")
        .arg(Quoted(customMessageTemplate), RuleResultTypeName(resultType), Quoted(analysisFunctionName));
}

QString RuleAppearanceAttribute::Describe() const
{
    return QStringLiteral("RuleAppearanceAttribute(%1, %2, %3, %4)")
        .arg(BoolArg(isInverted), RuleAppearanceTypeName(appearanceType), Quoted(newValue),
             Quoted(analysisFunctionName));
}
