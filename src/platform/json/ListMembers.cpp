/*
 * Holds a document's own members against a form of its class, so that a list member found as a
 * string or number, say, raises; absent and null members pass.
 */
#include "platform/json/ListMembers.h"

namespace qern::json {

void RequireListMembers(const Json& object, const Json& form)
{
    if (!object.is_object() || !form.is_object())
        return;
    for (auto it = form.begin(); it != form.end(); ++it) {
        if (!it->is_array())
            continue;
        const auto member = object.find(it.key());
        if (member != object.end() && !member->is_array() && !member->is_null())
            throw EJsonParseError(QStringLiteral("Member \"%1\" is not a list").arg(QString::fromStdString(it.key())));
    }
}

} // namespace qern::json
