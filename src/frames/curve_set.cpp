#include "frames/curve_set.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frames/rounding.h"

namespace {

Curve IdentityCurve() {
  Curve curve{};
  for (int i = 0; i < 256; ++i) curve[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  return curve;
}

Curve ComposeChannel(const Curve& gain, bool gainOn, const Curve& tone, bool toneOn) {
  Curve curve = IdentityCurve();
  for (auto& value : curve) {
    if (gainOn) value = gain[value];
    if (toneOn) value = tone[value];
  }
  return curve;
}

}  // namespace

CurveSet InitialCurveSet() {
  CurveSet set;
  set.channelCurves = {IdentityCurve(), IdentityCurve(), IdentityCurve()};
  return set;
}

// value / (maximum - minimum) as a percentage; the minimum is not subtracted
// from the value, so the software range 0..100 gives the value itself. A
// device range could give a value outside 0..100 or an empty range: the
// percentage is held to 0..100, and an empty range leaves saturation as is.
std::int32_t SaturationPercentOf(const AdjustmentControl& saturation) {
  const double span = static_cast<double>(saturation.maximum) - saturation.minimum;
  if (span == 0) return 50;
  const double percent = std::clamp(saturation.value / span * 100, -1.0, 101.0);
  return std::clamp(Nearest(percent), 0, 100);
}

// A floor of A x 127 in single precision, A being the value's fraction of
// the way from the default to the end of the range on its side.
std::int32_t BrightnessOffsetOf(const AdjustmentControl& brightness) {
  if (brightness.byDevice) return 0;
  const double delta = static_cast<double>(brightness.value) - brightness.defaultValue;
  const double side = brightness.value > brightness.defaultValue
                          ? static_cast<double>(brightness.maximum) - brightness.defaultValue
                          : static_cast<double>(brightness.defaultValue) - brightness.minimum;
  if (side == 0) return 0;
  const float fraction = std::clamp(static_cast<float>(delta / side), -1.0f, 1.0f);
  return static_cast<std::int32_t>(std::floor(fraction * 127.0f));
}

// The value is held within 90% of the range on each side of the default,
// then mapped to a factor 0.1..1.9 (exactly 1 at the software default).
double ContrastFactorOf(const AdjustmentControl& contrast) {
  if (contrast.byDevice) return 1;
  const double span = static_cast<double>(contrast.maximum) - contrast.minimum;
  if (span == 0) return 1;
  const double lower = std::round(-0.9 * (static_cast<double>(contrast.defaultValue) - contrast.minimum));
  const double upper = std::round(0.9 * (static_cast<double>(contrast.maximum) - contrast.defaultValue));
  double limited = contrast.value;
  if (limited < lower) limited = lower;
  if (limited > upper) limited = upper;
  const float scaled = static_cast<float>(200 * (limited - contrast.minimum) / span);
  return static_cast<double>(scaled) * 0.01;
}

Curve ToneCurveOf(std::int32_t offset, double factor) {
  Curve curve{};
  for (int i = 0; i < 256; ++i) {
    const double toned = std::floor(factor * (i + offset - 127)) + 127;
    curve[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(toned, 0.0, 255.0));
  }
  return curve;
}

// Moves each level |gain|% of the way towards 255 (positive gain) or 0.
Curve GainCurveOf(std::int32_t gain) {
  const std::int32_t limited = std::clamp(gain, -100, 100);
  const double fraction = std::abs(limited) / 100.0;
  const int target = limited > 0 ? 255 : 0;
  Curve curve{};
  for (int i = 0; i < 256; ++i) {
    curve[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + static_cast<int>(std::trunc((target - i) * fraction)));
  }
  return curve;
}

CurveSet BuildCurveSet(const AdjustmentSettings& settings, bool imageShown) {
  CurveSet set;
  set.saturationPercent = SaturationPercentOf(settings.saturation);
  set.toneCurve = ToneCurveOf(BrightnessOffsetOf(settings.brightness), ContrastFactorOf(settings.contrast));
  set.redCurve = GainCurveOf(settings.red);
  set.greenCurve = GainCurveOf(settings.green);
  set.blueCurve = GainCurveOf(settings.blue);
  set.redOn = settings.red != 0;
  set.greenOn = settings.green != 0;
  set.blueOn = settings.blue != 0;
  set.brightnessOn = settings.brightness.value != settings.brightness.defaultValue && !settings.brightness.byDevice;
  set.contrastOn = settings.contrast.value != settings.contrast.defaultValue && !settings.contrast.byDevice;
  set.saturationOn = imageShown;

  const bool toneOn = set.brightnessOn || set.contrastOn;
  set.channelCurves = {ComposeChannel(set.blueCurve, set.blueOn, set.toneCurve, toneOn),
                       ComposeChannel(set.greenCurve, set.greenOn, set.toneCurve, toneOn),
                       ComposeChannel(set.redCurve, set.redOn, set.toneCurve, toneOn)};
  return set;
}
