/*
 * Gives typed, in-place access to a text simdjson has already parsed. A JsonView carries one
 * element as opaque bytes, which JsonViewAccess turns back into simdjson's type for each question
 * asked of it. Callers test the kind, then walk an object through Members or a list through begin
 * and end, and each step yields further views; the Read functions at the end turn a view into a
 * field's value, mostly by way of a small DOM scalar. Views and the string_views taken from them
 * own nothing.
 */
#include "platform/json/JsonView.h"

#include "platform/json/JsonFieldMap.h"
#include "platform/json/JsonViewAccess.h"

namespace qern::json {

using simdjson::dom::element_type;

namespace {

element_type TypeOf(const JsonView& v) { return JsonViewAccess::Element(v).type(); }

// The QString is a copy, so unlike the result of Utf8 it may outlive the view.
QString StringOf(const JsonView& v)
{
    const std::string_view text = v.Utf8();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

bool JsonView::is_null() const { return TypeOf(*this) == element_type::NULL_VALUE; }
bool JsonView::is_object() const { return TypeOf(*this) == element_type::OBJECT; }
bool JsonView::is_array() const { return TypeOf(*this) == element_type::ARRAY; }
bool JsonView::is_string() const { return TypeOf(*this) == element_type::STRING; }

// An empty string and a value of another kind both give an empty result; test is_string first
// where the difference matters.
std::string_view JsonView::Utf8() const
{
    std::string_view text;
    if (JsonViewAccess::Element(*this).get_string().get(text) != simdjson::SUCCESS)
        return {};
    return text;
}

// Containers are answered without converting their contents, so asking a large list for its scalar
// stays cheap while its kind is still right.
Json JsonView::Scalar() const
{
    switch (TypeOf(*this)) {
    case element_type::OBJECT: return Json::object();
    case element_type::ARRAY: return Json::array();
    default: return DomOfElement(JsonViewAccess::Element(*this));
    }
}

Json JsonView::ToJson() const { return DomOfElement(JsonViewAccess::Element(*this)); }

// out is cleared before the kind is tested, so a vector reused from an earlier object holds no
// stale members when this value is not an object.
void JsonView::Members(std::vector<Member>& out) const
{
    out.clear();
    simdjson::dom::object object;
    if (JsonViewAccess::Element(*this).get_object().get(object) != simdjson::SUCCESS)
        return;
    // simdjson caps the size it reports for very large objects, so this is only a reservation; the
    // loop finds the real count.
    out.reserve(object.size());
    for (const simdjson::dom::key_value_pair member : object)
        out.emplace_back(member.key, JsonViewAccess::Make(member.value));
    // The DOM folds a name given twice (first place, last value): leave such
    // a text to it.
    if (NameGivenTwice(out))
        throw TJsonViewFallback();
}

JsonView JsonView::Iterator::operator*() const { return JsonViewAccess::Make(*JsonViewAccess::At(*this)); }

JsonView::Iterator& JsonView::Iterator::operator++()
{
    // The iterator keeps its position as raw bytes, so a simdjson copy is advanced and then stored
    // back.
    auto at = JsonViewAccess::At(*this);
    ++at;
    *this = JsonViewAccess::MakeIterator(at);
    return *this;
}

bool JsonView::Iterator::operator!=(const Iterator& other) const
{
    return JsonViewAccess::At(*this) != JsonViewAccess::At(other);
}

// For a value that is not a list, begin and end both return a default Iterator with the same
// zeroed state, so a range-for runs no rounds.
JsonView::Iterator JsonView::begin() const
{
    simdjson::dom::array array;
    if (JsonViewAccess::Element(*this).get_array().get(array) != simdjson::SUCCESS)
        return Iterator();
    return JsonViewAccess::MakeIterator(array.begin());
}

JsonView::Iterator JsonView::end() const
{
    simdjson::dom::array array;
    if (JsonViewAccess::Element(*this).get_array().get(array) != simdjson::SUCCESS)
        return Iterator();
    return JsonViewAccess::MakeIterator(array.end());
}

// A scalar's value rules are the DOM's: a string is handed over as its text,
// any other kind as the DOM's scalar.
QString ReadString(const JsonView& v) { return v.is_string() ? StringOf(v) : ReadString(v.Scalar()); }

bool ReadBool(const JsonView& v) { return ReadBool(v.Scalar()); }

double ReadDouble(const JsonView& v) { return ReadDouble(v.Scalar()); }

qint64 ReadInt(const JsonView& v) { return ReadInt(v.Scalar()); }

// Does not go through Scalar: a number such as 45000 gives 0, as does a string that
// ParseDateTimeISO cannot read.
double ReadDateTime(const JsonView& v) { return v.is_string() ? ParseDateTimeISO(StringOf(v)).value_or(0) : 0; }

} // namespace qern::json
