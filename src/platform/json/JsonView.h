#pragma once

// A value of a text parsed by simdjson, read where it lies: a document class
// reads its fields from it (JsonFieldMap) without the DOM being built first,
// which for a large document costs several times the parse. A view lives only
// as long as the ReadObjectView call that handed it out.
//
// The names follow the DOM's (is_object, range-for over a list) so that one
// field reader serves both.

#include "platform/json/JsonText.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace qern::json {

class JsonView {
public:
    JsonView() = default;

    bool is_null() const;
    bool is_object() const;
    bool is_array() const;
    bool is_string() const;

    // A string's text (UTF-8); empty for any other kind.
    std::string_view Utf8() const;
    // A scalar as the DOM holds it, its kind included; a list or an object as
    // an empty one of its kind.
    Json Scalar() const;
    // The whole value as the DOM builds it from the same text.
    Json ToJson() const;

    // An object's members in text order. A name given twice makes the read
    // stop and go to the DOM, which folds the names (see ReadObjectView).
    using Member = std::pair<std::string_view, JsonView>;
    void Members(std::vector<Member>& out) const;

    // A list's items; a view of any other kind has none.
    class Iterator {
    public:
        JsonView operator*() const;
        Iterator& operator++();
        bool operator!=(const Iterator& other) const;

    private:
        friend struct JsonViewAccess;
        alignas(8) unsigned char m_state[16] = {};
    };
    Iterator begin() const;
    Iterator end() const;

private:
    friend struct JsonViewAccess;
    // simdjson's element, kept opaque so this header stays light.
    alignas(8) unsigned char m_element[16] = {};
};

// Parses text and hands its root object to read, with no DOM in between.
// Returns false, with read having been stopped or never called, where the
// DOM must decide what the text holds: text simdjson refuses, a root that is
// no object, nesting near the limit, the number "-0", or a name given twice
// in an object read; the caller then reads the text through ParseJsonObject
// into a fresh document. Whatever read raises (a list member of another kind,
// say) is raised to the caller as it is.
bool ReadObjectView(const QString& text, const std::function<void(const JsonView&)>& read,
                    int maxDepth = kDefaultMaxDepth);

// Thrown inside ReadObjectView's read to leave the text to the DOM.
struct TJsonViewFallback { };

// The field readers' value rules (JsonFieldMap.h) for a view: each gives
// what its namesake gives for the DOM of the same text.
QString ReadString(const JsonView& v);
bool ReadBool(const JsonView& v);
double ReadDouble(const JsonView& v);
qint64 ReadInt(const JsonView& v);
double ReadDateTime(const JsonView& v);

} // namespace qern::json
