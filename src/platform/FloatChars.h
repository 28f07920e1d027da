#pragma once

// FloatToStr's text without a QString, for writers that build UTF-8 or
// Latin-1 text in a buffer of their own.

#include <cstddef>

namespace qern {

constexpr std::size_t kFloatToCharsSize = 32;
// Writes FloatToStr(value) as Latin-1 bytes into out, which holds at least
// kFloatToCharsSize characters; returns the length (no terminating zero).
std::size_t FloatToChars(double value, char* out);

} // namespace qern
