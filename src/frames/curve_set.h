#pragma once
// One complete set of the adjustment state that Update rebuilds: the four
// curves, the six flags and the saturation percentage, plus the per-channel
// curves the pixel loop applies (gain then tone, composed). A frame always
// works with one whole set.

#include <array>
#include <cstdint>

#include "frames/adjustment_settings.h"

using Curve = std::array<std::uint8_t, 256>;

struct CurveSet {
  Curve toneCurve{};
  Curve redCurve{};
  Curve greenCurve{};
  Curve blueCurve{};
  bool redOn = false;
  bool greenOn = false;
  bool blueOn = false;
  bool saturationOn = false;
  bool brightnessOn = false;
  bool contrastOn = false;
  std::int32_t saturationPercent = 50;

  // Byte order of a pixel: [0] blue, [1] green, [2] red. Each is the
  // channel's gain curve (when on) followed by the tone curve (when on).
  std::array<Curve, 3> channelCurves{};

  bool AnyOn() const { return redOn || greenOn || blueOn || saturationOn || brightnessOn || contrastOn; }
  bool CurvesOn() const { return redOn || greenOn || blueOn || brightnessOn || contrastOn; }
};

// The state after construction: zero curves, every flag off, percentage 50.
CurveSet InitialCurveSet();

// Builds the whole set from the adjustment record and whether a still image
// is the source (which alone switches the saturation stage on).
CurveSet BuildCurveSet(const AdjustmentSettings& settings, bool imageShown);

// The pieces of BuildCurveSet, for checking each on its own.
std::int32_t SaturationPercentOf(const AdjustmentControl& saturation);
std::int32_t BrightnessOffsetOf(const AdjustmentControl& brightness);
double ContrastFactorOf(const AdjustmentControl& contrast);
Curve ToneCurveOf(std::int32_t offset, double factor);
Curve GainCurveOf(std::int32_t gain);
