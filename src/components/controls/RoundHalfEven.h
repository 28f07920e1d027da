#pragma once

// The components' rounding of positions and sizes: to the nearest whole
// number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).

#include <cmath>

inline double RoundHalfEven(double value) { return std::nearbyint(value); }
inline int RoundHalfEvenInt(double value) { return static_cast<int>(std::nearbyint(value)); }
