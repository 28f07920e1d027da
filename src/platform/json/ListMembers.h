#pragma once

// The lists of a stored document are its data: a document whose list member
// holds another kind of value is not read as an empty list (which the next
// write would store), but refused like text that is no JSON.

#include "platform/json/JsonText.h"

namespace qern::json {

// Raises EJsonParseError naming the first member that form (a document of the
// class as written) holds as a list and object holds as anything but a list
// or null.
void RequireListMembers(const Json& object, const Json& form);

} // namespace qern::json
