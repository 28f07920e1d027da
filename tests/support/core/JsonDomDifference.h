#pragma once

// A strict comparison of two DOMs for tests: the same kinds (signed,
// unsigned and floating numbers apart, which the DOM's own == mixes), the
// same member order, doubles bit for bit (so 0.0 and -0.0 differ).

#include "platform/json/JsonText.h"

#include <bit>
#include <cstdint>
#include <string>

// The path of the first difference ("$.a[2]: kind"), empty when there is none.
inline std::string JsonDomDifference(const qern::json::Json& a, const qern::json::Json& b,
                                     const std::string& path = "$")
{
    using qern::json::Json;
    if (a.type() != b.type())
        return path + ": kind " + a.type_name() + " / " + b.type_name()
            + (a.is_number() && b.is_number() ? " (signed, unsigned or float)" : "");
    switch (a.type()) {
    case Json::value_t::number_float:
        if (std::bit_cast<std::uint64_t>(a.get<double>()) != std::bit_cast<std::uint64_t>(b.get<double>()))
            return path + ": " + a.dump() + " / " + b.dump();
        return {};
    case Json::value_t::array:
        if (a.size() != b.size())
            return path + ": " + std::to_string(a.size()) + " / " + std::to_string(b.size()) + " items";
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::string d = JsonDomDifference(a[i], b[i], path + "[" + std::to_string(i) + "]"); !d.empty())
                return d;
        return {};
    case Json::value_t::object: {
        if (a.size() != b.size())
            return path + ": " + std::to_string(a.size()) + " / " + std::to_string(b.size()) + " members";
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (i.key() != j.key())
                return path + ": member " + i.key() + " / " + j.key();
            if (std::string d = JsonDomDifference(i.value(), j.value(), path + "." + i.key()); !d.empty())
                return d;
        }
        return {};
    }
    default: return a == b ? std::string() : path + ": " + a.dump() + " / " + b.dump();
    }
}
