#pragma once
// The channel curves over 64 pixels at a time with AVX-512 byte permutes
// (VBMI), for processors that have them; the scalar loop handles the rest.

#include <cstddef>
#include <cstdint>

#include "frames/curve_set.h"

// True when this processor runs ApplyChannelCurvesWide.
bool WideChannelCurvesAvailable();

// Same result as the scalar loop, byte for byte. Only call when
// WideChannelCurvesAvailable().
void ApplyChannelCurvesWide(const CurveSet& curves, std::uint8_t* pixels, std::size_t pixelCount);
