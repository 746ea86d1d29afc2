#include "frames/channel_curves_wide.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frames/pixel_stages.h"
#include "frames/support/random_bytes.h"

namespace {

// The 64-pixel path against the one-pixel loop for every length of the
// last partial group, and nothing written past the pixels given.
TEST(ChannelCurvesWide, MatchesTheScalarLoopAtEveryLength) {
  if (!WideChannelCurvesAvailable()) GTEST_SKIP() << "this processor has no AVX-512 VBMI";
  AdjustmentSettings settings;
  settings.red = 37;
  settings.green = -64;
  settings.blue = 12;
  settings.brightness.value = 20;
  settings.contrast.value = -35;
  const CurveSet curves = BuildCurveSet(settings, false);
  RandomBytes random(99);
  constexpr std::size_t kGuard = 64;
  for (std::size_t pixels = 0; pixels <= 300; ++pixels) {
    const std::vector<std::uint8_t> source = random.Bytes(3 * pixels + kGuard);
    std::vector<std::uint8_t> wide = source;
    std::vector<std::uint8_t> scalar = source;
    ApplyChannelCurvesWide(curves, wide.data(), pixels);
    ApplyChannelCurvesScalar(curves, scalar.data(), pixels);
    ASSERT_EQ(wide, scalar) << pixels << " pixels";
    ASSERT_TRUE(std::equal(wide.end() - kGuard, wide.end(), source.end() - kGuard)) << pixels << " pixels";
  }
}

}  // namespace

namespace {

// The whole-path tests run once more with VEXMIRA_SCALAR_CURVES=1: there the
// wide path must be off, whatever the processor; otherwise it runs where the
// processor has it.
TEST(ChannelCurvesChoice, FollowsTheProcessorAndTheVariable) {
  const char* scalar = std::getenv(kScalarCurvesVariable);
  if (scalar != nullptr && std::string(scalar) == "1") {
    EXPECT_FALSE(WideChannelCurvesChosen());
  } else {
    EXPECT_EQ(WideChannelCurvesChosen(), WideChannelCurvesAvailable());
  }
}

}  // namespace
