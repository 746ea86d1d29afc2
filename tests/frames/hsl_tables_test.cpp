/*
 * Compares each lookup of HslTables with the matching array of reference::Tables over every
 * reachable index. It covers saturation and lightness of ordered pairs, hue cells, percent scaling
 * and low/high pairs, hue shifts and the hue channel. Both objects are built once in
 * SetUpTestSuite and shared by every test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "frames/hsl_tables.h"
#include "frames/support/reference_frame_path.h"

namespace {

class HslTablesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_fast = std::make_unique<HslTables>();
    s_literal = std::make_unique<reference::Tables>();
  }
  static void TearDownTestSuite() {
    s_fast.reset();
    s_literal.reset();
  }
  static inline std::unique_ptr<HslTables> s_fast;
  static inline std::unique_ptr<reference::Tables> s_literal;
};

TEST_F(HslTablesTest, RgbToHslMatchesForEveryOrderedPair) {
  for (int a = 0; a < 256; ++a) {
    // Only pairs with b no greater than a are checked.
    for (int b = 0; b <= a; ++b) {
      ASSERT_EQ(s_fast->Saturation(a, b), s_literal->rgbToHsl[a][b][2]) << a << "," << b;
      ASSERT_EQ(s_fast->Lightness(a, b), s_literal->rgbToHsl[a][b][3]) << a << "," << b;
    }
  }
}

TEST_F(HslTablesTest, HueMatchesForEveryReachableCell) {
  for (int d = 0; d < 256; ++d) {
    // For a given d, only f from 255−d to 255+d is compared, the band the loop treats as
    // reachable.
    for (int f = 255 - d; f <= 255 + d; ++f) {
      for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(s_fast->Hue(d, f, k), s_literal->hueTable[d][f][k]) << d << "," << f << "," << k;
      }
    }
  }
}

TEST_F(HslTablesTest, PercentTablesMatchEverywhere) {
  for (int s = 0; s <= 100; ++s) {
    for (int p = 0; p <= 100; ++p) {
      ASSERT_EQ(s_fast->ScaledSaturation(s, p), s_literal->saturationScale[s][p]) << s << "," << p;
      ASSERT_EQ(s_fast->PairLow(s, p), s_literal->hslPairs[s][p][0]) << s << "," << p;
      ASSERT_EQ(s_fast->PairHigh(s, p), s_literal->hslPairs[s][p][1]) << s << "," << p;
    }
  }
}

// Every hue with every {low, high} pair that a saturation and lightness give.
TEST_F(HslTablesTest, HueChannelAndShiftsMatchForEveryReachablePair) {
  for (int h = 0; h <= 360; ++h) {
    ASSERT_EQ(HslTables::HueShiftUp(h), s_literal->hueShifts[h][0]) << h;
    ASSERT_EQ(HslTables::HueShiftDown(h), s_literal->hueShifts[h][1]) << h;
    for (int s = 0; s <= 100; ++s) {
      for (int l = 0; l <= 100; ++l) {
        // The pair comes from the literal tables, while HueChannelOfPair is given s and l
        // directly, so its own pair lookup is checked as well.
        const int low = s_literal->hslPairs[s][l][0];
        const int high = s_literal->hslPairs[s][l][1];
        ASSERT_EQ(s_fast->HueChannelOfPair(h, s, l), s_literal->hueChannel[h][low][high]) << h << "," << s << "," << l;
      }
    }
  }
}

// The percentage 50 keeps the saturation, 0 clears it, and 100 doubles it with a cap of 100.
TEST_F(HslTablesTest, SaturationScaleKeepsClearsOrDoubles) {
  for (int s = 0; s <= 100; ++s) {
    EXPECT_EQ(s_fast->ScaledSaturation(s, 50), s);
    EXPECT_EQ(s_fast->ScaledSaturation(s, 0), 0);
    EXPECT_EQ(s_fast->ScaledSaturation(s, 100), std::min(100, 2 * s));
  }
}

TEST_F(HslTablesTest, GreyHasNoSaturationAndHue359) {
  for (int v = 0; v < 256; ++v) {
    // An equal pair is grey: its saturation is 0, and at saturation 0 both ends of the pair equal
    // the lightness.
    EXPECT_EQ(s_fast->Saturation(v, v), 0);
    EXPECT_EQ(s_fast->Hue(0, 255, 1), 359);
    const int lightness = s_fast->Lightness(v, v);
    EXPECT_EQ(s_fast->PairLow(0, lightness), lightness);
    EXPECT_EQ(s_fast->PairHigh(0, lightness), lightness);
  }
}

}  // namespace
