#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qern::rtti {

// Base of every attribute placed on a class, field, property or method. Each
// attribute keeps its arguments as public fields; Describe() renders it for
// descriptor dumps, e.g. DisplayNameAttribute("File").
class TCustomAttribute {
public:
    virtual ~TCustomAttribute() = default;
    virtual QString ClassName() const = 0;
    virtual QString Describe() const { return ClassName(); }
};

using AttributePtr = std::shared_ptr<const TCustomAttribute>;
using AttributeList = std::vector<AttributePtr>;

// The attributes of a list that are an A or derive from A, in order.
template <typename A>
std::vector<const A*> AttributesOfType(const AttributeList& list)
{
    std::vector<const A*> out;
    for (const auto& a : list)
        if (auto* typed = dynamic_cast<const A*>(a.get()))
            out.push_back(typed);
    return out;
}

template <typename A>
const A* FirstAttributeOfType(const AttributeList& list)
{
    for (const auto& a : list)
        if (auto* typed = dynamic_cast<const A*>(a.get()))
            return typed;
    return nullptr;
}

// Shorthand for building attribute lists: Attr<DisplayNameAttribute>("File").
template <typename A, typename... Args>
AttributePtr Attr(Args&&... args)
{
    return std::make_shared<const A>(std::forward<Args>(args)...);
}

// Quotes a text argument for Describe().
inline QString Quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }
inline QString BoolArg(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace qern::rtti

// Declares ClassName() for an attribute class named like the class itself.
#define QERN_ATTRIBUTE_NAME(Name) \
    QString ClassName() const override { return QStringLiteral(#Name); }
