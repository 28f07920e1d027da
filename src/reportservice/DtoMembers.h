#pragma once

// Strict reading of the members of a request body: the report page sends
// texts and lists of texts, and a body of another shape is refused rather
// than read as empty values.

#include "platform/json/JsonText.h"

#include <QStringList>

namespace qern::reportservice {

// The member as text; absent or null gives "". Raises EJsonParseError for
// any other kind of value.
QString TextMember(const json::Json& object, const char* key);
// The member as a list of texts; absent or null gives an empty list. Raises
// EJsonParseError for anything but an array of texts.
QStringList TextListMember(const json::Json& object, const char* key);

// The first member of body whose JSON kind differs from the one the same
// member has in form (a document of that class as written), as a message
// naming it ("Member \"title\" is not a text"); empty when every member fits.
// Null stands for no value and fits any member; members form does not hold,
// or holds as null, are not checked.
QString WrongMemberKind(const json::Json& body, const json::Json& form);

} // namespace qern::reportservice
