/*
 * Checks AdjustmentTables, which turns AdjustmentSettings into tone and per-colour curves plus an
 * HSL saturation stage, and whose AdjustPixels rewrites packed blue, green, red byte triples in
 * place. One instance is shared by the whole suite, so each test's settings are undone by
 * TearDown, which calls Update with default settings and false. Update's second argument decides
 * whether the saturation stage runs: ShowImageAtSaturation passes true, and with false even a
 * slider at 0 leaves colours alone. The saturation cases compare the output with values worked
 * through the tables that Hsl() exposes.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "frames/adjustment_tables.h"
#include "frames/rounding.h"
#include "frames/support/random_bytes.h"

namespace {

using Pixel = std::array<std::uint8_t, 3>;  // blue, green, red

class AdjustmentTablesTest : public testing::Test {
 protected:
  // Built once for the whole suite; every test reaches it only through the static pointer.
  static void SetUpTestSuite() { s_tables = std::make_unique<AdjustmentTables>(); }
  static void TearDownTestSuite() { s_tables.reset(); }
  // Resets the shared tables to defaults with the stage off, so no test's settings leak into the
  // next.
  void TearDown() override { s_tables->Update(AdjustmentSettings{}, false); }

  // Runs a copy of one pixel through AdjustPixels and returns the result.
  static Pixel Adjust(Pixel pixel) {
    s_tables->AdjustPixels(pixel.data(), 1);
    return pixel;
  }
  // Only the saturation value is changed, and passing true turns the saturation stage on.
  static void ShowImageAtSaturation(int percent) {
    AdjustmentSettings settings;
    settings.saturation.value = percent;
    s_tables->Update(settings, true);
  }

  static inline std::unique_ptr<AdjustmentTables> s_tables;
};

TEST_F(AdjustmentTablesTest, StartsWithZeroCurvesEveryFlagOffAndHalfSaturation) {
  // Uses a fresh local instance, because the shared one may already have been updated.
  const AdjustmentTables fresh;
  const CurveSet set = fresh.CurrentCurves();
  EXPECT_FALSE(set.AnyOn());
  EXPECT_EQ(set.saturationPercent, 50);
  for (std::size_t i = 0; i < 256; ++i) {
    // The OR of the four curves at i is zero only when every curve's entry there is zero.
    EXPECT_EQ(set.toneCurve[i] | set.redCurve[i] | set.greenCurve[i] | set.blueCurve[i], 0);
  }
}

TEST_F(AdjustmentTablesTest, EveryFlagOffLeavesEveryByte) {
  AdjustmentSettings settings;
  // Brightness is set here, yet with false every flag must stay off, so all 4096 random pixels
  // pass through untouched.
  settings.brightness = {90, 0, 255, 128, true};  // done by the device
  s_tables->Update(settings, false);
  RandomBytes random(1);
  std::vector<std::uint8_t> frame = random.Bytes(3 * 4096);
  const std::vector<std::uint8_t> before = frame;
  s_tables->AdjustPixels(frame.data(), 4096);
  EXPECT_EQ(frame, before);
}

TEST_F(AdjustmentTablesTest, RedGainAloneChangesOnlyTheRedByte) {
  AdjustmentSettings settings;
  settings.red = 40;
  s_tables->Update(settings, false);
  const Curve red = s_tables->CurrentCurves().redCurve;
  RandomBytes random(2);
  std::vector<std::uint8_t> frame = random.Bytes(3 * 4096);
  const std::vector<std::uint8_t> before = frame;
  s_tables->AdjustPixels(frame.data(), 4096);
  // Bytes come as blue, green, red, so i + 2 is red: it must become redCurve of its old value, and
  // the other two must stay unchanged.
  for (std::size_t i = 0; i < frame.size(); i += 3) {
    ASSERT_EQ(frame[i], before[i]);
    ASSERT_EQ(frame[i + 1], before[i + 1]);
    ASSERT_EQ(frame[i + 2], red[before[i + 2]]);
  }
}

TEST_F(AdjustmentTablesTest, AdjustsOnlyTheCountOfPixelsGiven) {
  AdjustmentSettings settings;
  settings.blue = -100;
  s_tables->Update(settings, false);
  std::vector<std::uint8_t> frame(3 * 10, 200);
  // There are ten pixels of 200 but a count of 9. Byte 3 * 8, the ninth pixel's blue, drops to 0,
  // while byte 3 * 9, the tenth pixel's blue, keeps 200.
  s_tables->AdjustPixels(frame.data(), 9);
  EXPECT_EQ(frame[3 * 8], 0);
  EXPECT_EQ(frame[3 * 9], 200);
}

TEST_F(AdjustmentTablesTest, GreyComesBackAsThreeEqualLevelsOfItsLightness) {
  ShowImageAtSaturation(50);
  for (int v = 0; v < 256; ++v) {
    const auto level = static_cast<std::uint8_t>(v);
    const Pixel out = Adjust({level, level, level});
    const int lightness = s_tables->Hsl().Lightness(v, v);
    // Lightness is scaled from percent to a byte and capped at 255; all three channels must equal
    // that value.
    const int expected = std::min(255, Nearest(lightness / 100.0 * 255));
    EXPECT_EQ(out, (Pixel{static_cast<std::uint8_t>(expected), static_cast<std::uint8_t>(expected),
                          static_cast<std::uint8_t>(expected)}))
        << v;
  }
}

TEST_F(AdjustmentTablesTest, PurePrimariesPassUnchangedAtHalfSaturation) {
  ShowImageAtSaturation(50);
  // Pure blue, green and red, in byte order, must come back byte for byte at 50 percent.
  for (const Pixel& primary : {Pixel{0, 0, 255}, Pixel{0, 255, 0}, Pixel{255, 0, 0}}) {
    EXPECT_EQ(Adjust(primary), primary);
  }
}

TEST_F(AdjustmentTablesTest, NoSaturationTurnsEveryPixelGrey) {
  ShowImageAtSaturation(0);
  RandomBytes random(3);
  std::vector<std::uint8_t> frame = random.Bytes(3 * 4096);
  s_tables->AdjustPixels(frame.data(), 4096);
  for (std::size_t i = 0; i < frame.size(); i += 3) {
    // At 0 percent the three bytes of every pixel must be equal.
    ASSERT_EQ(frame[i], frame[i + 1]) << i;
    ASSERT_EQ(frame[i + 1], frame[i + 2]) << i;
  }
}

TEST_F(AdjustmentTablesTest, SaturationStageIsOffWithACameraWhateverTheSlider) {
  AdjustmentSettings settings;
  settings.saturation.value = 0;
  // false keeps the stage off, so even a slider at 0 leaves this colour as it was.
  s_tables->Update(settings, false);
  const Pixel colour{10, 120, 240};
  EXPECT_EQ(Adjust(colour), colour);
}

// The tables walked by hand with the dominance rule: green wins ties with
// blue and red, blue wins ties with red.
Pixel ExpectedThroughHsl(const HslTables& t, int percent, Pixel in) {
  // Finds the maximum, the minimum and the dominant channel (1 green, 2 blue, 0 red) with strict
  // comparisons, so green keeps any tie and blue beats red. first and second are the other two
  // channels in the order Hue takes them.
  const int blue = in[0], green = in[1], red = in[2];
  int maximum = green, minimum = blue, dominant = 1, first = blue, second = red;
  if (green < blue) {
    maximum = blue, minimum = green, dominant = 2, first = red, second = green;
  }
  if (maximum < red) {
    maximum = red, dominant = 0, first = green, second = blue;
  } else if (minimum > red) {
    minimum = red;
  }
  // first - second lies in -255..255, and adding 255 moves it to 0..510. For {200, 200, 10}, green
  // ties blue and stays dominant, the minimum becomes red 10, and Hue gets (190, 200 - 10 + 255 =
  // 445, 1).
  const int hue = t.Hue(maximum - minimum, first - second + 255, dominant);
  const int saturation = t.ScaledSaturation(t.Saturation(maximum, minimum), percent);
  const int lightness = t.Lightness(maximum, minimum);
  // Blue, green and red come from the same saturation and lightness, with the hue shifted down,
  // left as it is, and shifted up.
  return {static_cast<std::uint8_t>(t.HueChannelOfPair(HslTables::HueShiftDown(hue), saturation, lightness)),
          static_cast<std::uint8_t>(t.HueChannelOfPair(hue, saturation, lightness)),
          static_cast<std::uint8_t>(t.HueChannelOfPair(HslTables::HueShiftUp(hue), saturation, lightness))};
}

// name becomes the test's name through the generator below.
struct NamedPixel {
  std::string name;
  Pixel pixel;
};

// Pixels whose two top channels are equal go through the HSL model like any
// other (which of the two counts as dominant gives the same hue).
class EqualTopChannels : public AdjustmentTablesTest, public testing::WithParamInterface<NamedPixel> {};

TEST_P(EqualTopChannels, GoThroughTheHslModel) {
  // Each pixel is checked at five percents, including both ends and the middle.
  for (int percent : {0, 30, 50, 80, 100}) {
    ShowImageAtSaturation(percent);
    EXPECT_EQ(Adjust(GetParam().pixel), ExpectedThroughHsl(s_tables->Hsl(), percent, GetParam().pixel)) << percent;
  }
}

INSTANTIATE_TEST_SUITE_P(Pixels, EqualTopChannels,
                         testing::Values(NamedPixel{"GreenEqualsBlueAboveRed", {200, 200, 10}},
                                         NamedPixel{"RedEqualsGreenAboveBlue", {10, 180, 180}},
                                         NamedPixel{"RedEqualsBlueAboveGreen", {150, 20, 150}},
                                         NamedPixel{"AllEqual", {77, 77, 77}},
                                         NamedPixel{"RedJustAboveGreen", {0, 99, 100}},
                                         NamedPixel{"BlueEqualsRedBelowGreen", {40, 90, 40}}),
                         [](const auto& param) { return param.param.name; });

}  // namespace
