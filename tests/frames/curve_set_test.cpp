/*
 * Checks BuildCurveSet and its helpers against fixed numbers and against reference::Tables.
 * Parameterized suites pin single curve entries, brightness offsets and on-flags for chosen
 * settings. Direct tests cover gain saturation and clamping, the contrast factor, saturation
 * percentages for odd ranges, empty control ranges and how channelCurves combine gain and tone. A
 * randomized test then compares every curve, flag and percentage with the literal model for 2000
 * settings, in software and device-like ranges.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frames/curve_set.h"
#include "frames/support/random_bytes.h"
#include "frames/support/reference_frame_path.h"

namespace {

// Each helper changes one field of default settings, so a case exercises only one control.
AdjustmentSettings WithRed(int gain) {
  AdjustmentSettings s;
  s.red = gain;
  return s;
}
AdjustmentSettings WithGreen(int gain) {
  AdjustmentSettings s;
  s.green = gain;
  return s;
}
AdjustmentSettings WithBrightness(int value) {
  AdjustmentSettings s;
  s.brightness.value = value;
  return s;
}
AdjustmentSettings WithContrast(int value) {
  AdjustmentSettings s;
  s.contrast.value = value;
  return s;
}

enum class Which { Tone, Red, Green, Blue };

struct CurvePoint {
  std::string name;
  AdjustmentSettings settings;
  Which curve;
  int index;
  int expected;
};

// The return after the switch is reached only for a value outside the four enumerators.
const Curve& Pick(const CurveSet& set, Which which) {
  switch (which) {
    case Which::Tone: return set.toneCurve;
    case Which::Red: return set.redCurve;
    case Which::Green: return set.greenCurve;
    case Which::Blue: return set.blueCurve;
  }
  return set.toneCurve;
}

class CurvePoints : public testing::TestWithParam<CurvePoint> {};

TEST_P(CurvePoints, HoldTheirValue) {
  const CurvePoint& point = GetParam();
  const CurveSet set = BuildCurveSet(point.settings, false);
  EXPECT_EQ(Pick(set, point.curve)[static_cast<std::size_t>(point.index)], point.expected);
}

// Worked points: red +50 lifts 0 to 127 and 100 to 177 but clips 255 at 255. Green −50 takes 100
// to 50 and 255 to 128. Contrast +50 holds 127, pulls 100 down to 86 and pushes 160 up to 176.
// Contrast −100 squeezes the ends to 114..139, and −90 gives the same 114 at level 0.
INSTANTIATE_TEST_SUITE_P(
    Settings, CurvePoints,
    testing::Values(CurvePoint{"RedPlus50At0", WithRed(50), Which::Red, 0, 127},
                    CurvePoint{"RedPlus50At100", WithRed(50), Which::Red, 100, 177},
                    CurvePoint{"RedPlus50At255", WithRed(50), Which::Red, 255, 255},
                    CurvePoint{"GreenMinus50At1", WithGreen(-50), Which::Green, 1, 1},
                    CurvePoint{"GreenMinus50At100", WithGreen(-50), Which::Green, 100, 50},
                    CurvePoint{"GreenMinus50At255", WithGreen(-50), Which::Green, 255, 128},
                    CurvePoint{"BrightnessMinus100At128", WithBrightness(-100), Which::Tone, 128, 1},
                    CurvePoint{"ContrastPlus50At0", WithContrast(50), Which::Tone, 0, 0},
                    CurvePoint{"ContrastPlus50At100", WithContrast(50), Which::Tone, 100, 86},
                    CurvePoint{"ContrastPlus50At127", WithContrast(50), Which::Tone, 127, 127},
                    CurvePoint{"ContrastPlus50At160", WithContrast(50), Which::Tone, 160, 176},
                    CurvePoint{"ContrastPlus50At255", WithContrast(50), Which::Tone, 255, 255},
                    CurvePoint{"ContrastMinus100At0", WithContrast(-100), Which::Tone, 0, 114},
                    CurvePoint{"ContrastMinus100At255", WithContrast(-100), Which::Tone, 255, 139},
                    CurvePoint{"ContrastMinus90At0", WithContrast(-90), Which::Tone, 0, 114},
                    CurvePoint{"ContrastPlus100At255", WithContrast(100), Which::Tone, 255, 255},
                    CurvePoint{"ContrastPlus100At100", WithContrast(100), Which::Tone, 100, 75}),
    [](const auto& param) { return param.param.name; });

// Gain 100 sends every level to 255, −100 sends every level to 0, and 0 leaves each level as it
// is.
TEST(GainCurve, FullGainsSaturateTheCurve) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(GainCurveOf(100)[static_cast<std::size_t>(i)], 255) << i;
    EXPECT_EQ(GainCurveOf(-100)[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_EQ(GainCurveOf(0)[static_cast<std::size_t>(i)], i) << i;
  }
}

// Gains past ±100 give exactly the ±100 curves, so out-of-range values cannot push entries beyond
// 0..255.
TEST(GainCurve, GainsBeyondTheSliderRangeActAsTheEnds) {
  EXPECT_EQ(GainCurveOf(250), GainCurveOf(100));
  EXPECT_EQ(GainCurveOf(-1000), GainCurveOf(-100));
}

class BrightnessOffsets : public testing::TestWithParam<std::pair<int, int>> {};

// The pairs show flooring: 50 gives 63 rather than 64, −50 gives −64, and −1 gives −2 rather than
// −1.
TEST_P(BrightnessOffsets, AreFlooredNotRounded) {
  AdjustmentControl brightness;
  brightness.value = GetParam().first;
  EXPECT_EQ(BrightnessOffsetOf(brightness), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(SoftwareRange, BrightnessOffsets,
                         testing::Values(std::pair{-1, -2}, std::pair{-50, -64}, std::pair{50, 63},
                                         std::pair{100, 127}, std::pair{-100, -127}, std::pair{0, 0},
                                         std::pair{1, 1}));

// An offset of +127 with clipping: level 128 and every level above it map to 255.
TEST(ToneCurve, FullBrightnessShiftsEveryLevelUpBy127) {
  const CurveSet set = BuildCurveSet(WithBrightness(100), false);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(set.toneCurve[static_cast<std::size_t>(i)], std::min(255, i + 127)) << i;
}

// The factor runs from 0.1 at −100 through 1.0 at 0 to 1.9 at +100, and 50 gives 1.5.
TEST(ToneCurve, ContrastFactorIsHeldTo90PercentOfEachSide) {
  AdjustmentControl contrast;
  contrast.value = 50;
  EXPECT_DOUBLE_EQ(ContrastFactorOf(contrast), 1.5);
  contrast.value = -100;
  EXPECT_DOUBLE_EQ(ContrastFactorOf(contrast), 0.1);
  contrast.value = 100;
  EXPECT_DOUBLE_EQ(ContrastFactorOf(contrast), 1.9);
  contrast.value = 0;
  EXPECT_EQ(ContrastFactorOf(contrast), 1.0);
}

// The contrast initializer is {value, minimum, maximum, default, byDevice}, the order
// RandomControl uses. With contrast left to the device, brightness −50 becomes the offset −64, so
// the tone curve is i−64 floored at 0 and only brightnessOn is set.
TEST(ToneCurve, BrightnessAloneInSoftwareIsAShiftedIdentityWhenTheDeviceDoesContrast) {
  AdjustmentSettings settings = WithBrightness(-50);
  settings.contrast = {180, 0, 255, 128, true};
  const CurveSet set = BuildCurveSet(settings, false);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(set.toneCurve[static_cast<std::size_t>(i)], std::max(0, i - 64)) << i;
  EXPECT_TRUE(set.brightnessOn);
  EXPECT_FALSE(set.contrastOn);
}

struct FlagCase {
  std::string name;
  AdjustmentSettings settings;
  bool imageShown;
  bool red, green, blue, saturation, brightness, contrast;
};

class Flags : public testing::TestWithParam<FlagCase> {};

TEST_P(Flags, FollowTheSettings) {
  const FlagCase& c = GetParam();
  const CurveSet set = BuildCurveSet(c.settings, c.imageShown);
  EXPECT_EQ(set.redOn, c.red);
  EXPECT_EQ(set.greenOn, c.green);
  EXPECT_EQ(set.blueOn, c.blue);
  EXPECT_EQ(set.saturationOn, c.saturation);
  EXPECT_EQ(set.brightnessOn, c.brightness);
  EXPECT_EQ(set.contrastOn, c.contrast);
}

// Every tone and saturation control is moved off its default but marked byDevice, so none of them
// may turn a software flag on.
AdjustmentSettings DeviceDoesEverything() {
  AdjustmentSettings s;
  s.brightness = {200, 0, 255, 128, true};
  s.contrast = {10, 0, 255, 128, true};
  s.saturation = {255, 0, 255, 128, true};
  return s;
}

AdjustmentSettings Gains(int r, int g, int b) {
  AdjustmentSettings s;
  s.red = r;
  s.green = g;
  s.blue = b;
  return s;
}

// With an image shown, saturationOn is set even at default settings. Any non-zero gain, even ±1,
// turns on its channel. A brightness of −1 or a contrast of 3 in software turns on only that flag.
INSTANTIATE_TEST_SUITE_P(
    Settings, Flags,
    testing::Values(FlagCase{"DefaultsWithACamera", AdjustmentSettings{}, false, false, false, false, false, false, false},
                    FlagCase{"DefaultsWithAStillImage", AdjustmentSettings{}, true, false, false, false, true, false, false},
                    FlagCase{"DeviceAdjustsBrightnessContrastSaturation", DeviceDoesEverything(), false, false, false,
                             false, false, false, false},
                    FlagCase{"EachGain", Gains(1, -1, 100), false, true, true, true, false, false, false},
                    FlagCase{"SoftwareBrightness", WithBrightness(-1), false, false, false, false, false, true, false},
                    FlagCase{"SoftwareContrast", WithContrast(3), false, false, false, false, false, false, true}),
    [](const auto& param) { return param.param.name; });

// In the software range 0..100 the percentage is the value itself.
TEST(SaturationPercent, EqualsTheValueInTheSoftwareRange) {
  for (int v = 0; v <= 100; ++v) EXPECT_EQ(SaturationPercentOf({v, 0, 100, 50, false}), v);
}

// 128 in 0..255 gives 50, and 75 in 50..150 gives 75.
TEST(SaturationPercent, DoesNotSubtractTheMinimum) {
  EXPECT_EQ(SaturationPercentOf({128, 0, 255, 128, true}), 50);
  EXPECT_EQ(SaturationPercentOf({75, 50, 150, 100, true}), 75);
}

// Device ranges can give a value outside 0..100 or an empty range; the
// tables have exactly 101 columns, so the percentage stays within them.
TEST(SaturationPercent, StaysWithinTheTablesForAnyRange) {
  // The value 200 at the top of 100..200 gives 100, −30 in −50..50 gives 0, and the empty range
  // 7..7 gives 50. Every result stays in 0..100.
  EXPECT_EQ(SaturationPercentOf({200, 100, 200, 150, true}), 100);
  EXPECT_EQ(SaturationPercentOf({-30, -50, 50, 0, true}), 0);
  EXPECT_EQ(SaturationPercentOf({7, 7, 7, 7, true}), 50);
}

// Controls whose minimum equals their maximum must leave the tone curve as identity rather than
// divide by an empty range.
TEST(Degenerate, EmptyRangesGiveNeutralCurves) {
  AdjustmentSettings settings;
  settings.brightness = {5, 5, 5, 5, false};
  settings.contrast = {9, 9, 9, 5, false};
  const CurveSet set = BuildCurveSet(settings, false);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(set.toneCurve[static_cast<std::size_t>(i)], i) << i;
}

// channelCurves index 2 is the red curve followed by the tone curve. Index 0 gets only the tone
// curve. With just a red gain and no tone change, indices 0 and 1 stay identity.
TEST(ChannelCurves, ComposeGainThenToneAndLeaveOffChannelsAlone) {
  AdjustmentSettings settings = WithRed(50);
  settings.contrast.value = 50;
  const CurveSet set = BuildCurveSet(settings, false);
  for (int i = 0; i < 256; ++i) {
    const auto index = static_cast<std::size_t>(i);
    EXPECT_EQ(set.channelCurves[2][index], set.toneCurve[set.redCurve[index]]);
    EXPECT_EQ(set.channelCurves[0][index], set.toneCurve[index]);
  }
  const CurveSet redOnly = BuildCurveSet(WithRed(-30), false);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(redOnly.channelCurves[0][static_cast<std::size_t>(i)], i);
    EXPECT_EQ(redOnly.channelCurves[1][static_cast<std::size_t>(i)], i);
  }
}

// The value is drawn within the range. One control in four is handed to the device, and one in
// five is reset to its default so the default branch is exercised too.
AdjustmentControl RandomControl(RandomBytes& random, int minimum, int maximum, int defaultValue) {
  AdjustmentControl control{random.Between(minimum, maximum), minimum, maximum, defaultValue, random.Next() % 4 == 0};
  if (random.Next() % 5 == 0) control.value = defaultValue;
  return control;
}

// Every curve, flag and percentage equals the literal model for many
// settings, in the software ranges and in device-like ones.
TEST(CurveSetAgainstReference, MatchesForRandomSettings) {
  RandomBytes random(0xC0FFEE);
  reference::Tables literal;
  // Each triple is {minimum, maximum, default}. The set holds the software slider, a device-like
  // 0..255, a narrow −64..64, a wide 0..10000 and a tiny 1..7.
  const int ranges[][3] = {{-100, 100, 0}, {0, 255, 128}, {-64, 64, 0}, {0, 10000, 5000}, {1, 7, 4}};
  for (int round = 0; round < 2000; ++round) {
    AdjustmentSettings settings;
    settings.red = random.Between(-100, 100);
    settings.green = random.Between(-100, 100);
    settings.blue = random.Between(-100, 100);
    const auto& b = ranges[random.Next() % 5];
    settings.brightness = RandomControl(random, b[0], b[1], b[2]);
    const auto& c = ranges[random.Next() % 5];
    settings.contrast = RandomControl(random, c[0], c[1], c[2]);
    // Saturation stays in the software 0..100 range.
    settings.saturation = {random.Between(0, 100), 0, 100, 50, false};
    const bool imageShown = random.Next() % 2 == 0;

    // Both sides are built from the same settings. The ASSERTs stop a round at the first differing
    // entry, and SCOPED_TRACE names the round in the report.
    const CurveSet set = BuildCurveSet(settings, imageShown);
    literal.Update(settings, imageShown);
    SCOPED_TRACE("round " + std::to_string(round));
    for (std::size_t i = 0; i < 256; ++i) {
      ASSERT_EQ(set.toneCurve[i], literal.toneCurve[i]) << i;
      ASSERT_EQ(set.redCurve[i], literal.redCurve[i]) << i;
      ASSERT_EQ(set.greenCurve[i], literal.greenCurve[i]) << i;
      ASSERT_EQ(set.blueCurve[i], literal.blueCurve[i]) << i;
    }
    EXPECT_EQ(set.redOn, literal.redOn);
    EXPECT_EQ(set.greenOn, literal.greenOn);
    EXPECT_EQ(set.blueOn, literal.blueOn);
    EXPECT_EQ(set.saturationOn, literal.saturationOn);
    EXPECT_EQ(set.brightnessOn, literal.brightnessOn);
    EXPECT_EQ(set.contrastOn, literal.contrastOn);
    EXPECT_EQ(set.saturationPercent, literal.saturationPercent);
  }
}

}  // namespace
