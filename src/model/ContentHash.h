#pragma once

// The content hash of an area item: identical items (same catalog class, name
// and energy figures, whatever their ids, costs, counts or dates) share it.
// Stored in AreaItemHashID, exchanged with the server, and used by notes and
// transformations to refer to items, so its input must stay bit-exact.

#include "platform/rtti/TypeInfo.h"

#include <string>

class TBOBaseObject;

// Upper-case MD5 hex of the values of every property that carries
// VisibleInDetailViewAttribute (whatever its flag) and no
// ExcludeFromHashAttribute, in declaration order (own class first, then the
// bases), limited to strings, numbers, Booleans, enumerations and date-times.
// Texts are taken one byte per UTF-16 code unit, '?' for any unit >= 128.
// For an area, the sorted hashes and counts of its items come first.
QString ComputeContentHash(const TBOBaseObject* obj);

// The text one property value contributes, by the property's declared type.
QString FormatHashValue(const qern::rtti::PropertyInfo& property, const qern::rtti::Value& value);

// Appends the bytes that value contributes to the hash input: FormatHashValue's
// text, one byte per UTF-16 code unit ('?' for any unit >= 128).
void AppendHashValue(std::string& input, const qern::rtti::PropertyInfo& property, const qern::rtti::Value& value);

// The properties of a class that contribute to its hash, in hashing order.
const std::vector<const qern::rtti::PropertyInfo*>& HashProperties(const qern::rtti::ClassInfo& type);
