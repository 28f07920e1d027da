#pragma once

// Value types whose text and JSON forms differ from a plain double.

#include <compare>
#include <optional>

// A date-time: days since 1899-12-30, the time of day as fraction.
struct TDateTime {
    double value = 0;
    friend auto operator<=>(const TDateTime&, const TDateTime&) = default;
};
struct TDate {
    double value = 0;
    friend auto operator<=>(const TDate&, const TDate&) = default;
};
struct TTime {
    double value = 0;
    friend auto operator<=>(const TTime&, const TTime&) = default;
};

// The ORM's nullable wrapper: a value or null.
template <typename T>
using Nullable = std::optional<T>;
