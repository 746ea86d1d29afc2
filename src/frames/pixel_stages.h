#pragma once
// The per-pixel stages of the frame path over packed 3-byte pixels
// (blue, green, red), in place. Integer lookups only; nothing allocated.

#include <cstddef>
#include <cstdint>

#include "frames/curve_set.h"
#include "frames/hsl_tables.h"

// Set to 1, the channel curves run one pixel at a time even where the
// processor has the wide path (read once, at the first frame), so the scalar
// loop can be tested and measured on any machine.
inline constexpr const char* kScalarCurvesVariable = "VEXMIRA_SCALAR_CURVES";

// Whether the wide path runs: the processor has it and it is not turned off.
bool WideChannelCurvesChosen();

// The gain and tone curves, composed per channel: 64 pixels at a time
// where the processor allows, else one by one.
void ApplyChannelCurves(const CurveSet& curves, std::uint8_t* pixels, std::size_t pixelCount);
// The same, one pixel at a time on any processor.
void ApplyChannelCurvesScalar(const CurveSet& curves, std::uint8_t* pixels, std::size_t pixelCount);

// The saturation stage, preceded by the channel curves when any is on.
void ApplySaturationStage(const CurveSet& curves, const HslTables& tables, std::uint8_t* pixels,
                          std::size_t pixelCount);

// Runs the stages that `curves` switches on; none at all when every flag is off.
void ApplyStages(const CurveSet& curves, const HslTables& tables, std::uint8_t* pixels, std::size_t pixelCount);
