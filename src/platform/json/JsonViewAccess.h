#pragma once

// Between JsonView and simdjson: the view keeps simdjson's element in opaque
// bytes so that its header does not pull in simdjson's. For the json folder's
// own sources only.

#include "platform/json/JsonView.h"

#include <cstddef>
#include <cstring>
#include <simdjson.h>
#include <string_view>
#include <type_traits>
#include <unordered_set>

namespace qern::json {

struct JsonViewAccess {
    static_assert(sizeof(simdjson::dom::element) == sizeof(JsonView::m_element));
    static_assert(std::is_trivially_copyable_v<simdjson::dom::element>);
    static_assert(sizeof(simdjson::dom::array::iterator) == sizeof(JsonView::Iterator::m_state));
    static_assert(std::is_trivially_copyable_v<simdjson::dom::array::iterator>);

    static JsonView Make(simdjson::dom::element element)
    {
        JsonView view;
        std::memcpy(view.m_element, &element, sizeof element);
        return view;
    }
    static simdjson::dom::element Element(const JsonView& view)
    {
        simdjson::dom::element element;
        std::memcpy(&element, view.m_element, sizeof element);
        return element;
    }
    static JsonView::Iterator MakeIterator(simdjson::dom::array::iterator at)
    {
        JsonView::Iterator iterator;
        std::memcpy(iterator.m_state, &at, sizeof at);
        return iterator;
    }
    static simdjson::dom::array::iterator At(const JsonView::Iterator& iterator)
    {
        simdjson::dom::array::iterator at;
        std::memcpy(&at, iterator.m_state, sizeof at);
        return at;
    }
};

// Whether two of an object's members (pairs whose first is the name) share a
// name. Most objects are small enough that comparing every pair (names of
// other lengths differ at once) is cheaper than a set.
template <typename Pairs>
bool NameGivenTwice(const Pairs& pairs)
{
    if (pairs.size() <= 32) {
        for (std::size_t i = 0; i < pairs.size(); ++i)
            for (std::size_t j = i + 1; j < pairs.size(); ++j)
                if (pairs[i].first == pairs[j].first)
                    return true;
        return false;
    }
    std::unordered_set<std::string_view> seen;
    seen.reserve(pairs.size());
    for (const auto& p : pairs)
        if (!seen.insert(std::string_view(p.first)).second)
            return true;
    return false;
}

// The DOM of one parsed value, kinds as the streaming parser gives them
// (JsonParse.cpp). The text it comes from was checked for what the DOM
// builder would leave to the streaming parser.
Json DomOfElement(simdjson::dom::element element);

} // namespace qern::json
