#pragma once
// The rounding every adjustment table uses: nearest(x) is exactly
// trunc(x + 0.5), so halves go up and values just below -0.5 go to 0.

#include <cstdint>

inline std::int32_t Nearest(double x) { return static_cast<std::int32_t>(x + 0.5); }
