// The fast frame path against the literal model, bit for bit: random
// pixels for every combination of the six stages, and every colour through
// the saturation stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frames/adjustment_tables.h"
#include "frames/support/random_bytes.h"
#include "frames/support/reference_frame_path.h"
#include "frames/support/test_budget.h"

namespace {

// One bit per CurveSet flag. A combination number is the sum of its bits, and the check in
// RandomPixelsComeOutIdentical relies on these exact weights.
enum Stage : unsigned { kRed = 1, kGreen = 2, kBlue = 4, kSaturation = 8, kBrightness = 16, kContrast = 32 };
constexpr unsigned kAllCombinations = 64;
// Each chunk of up to a million pixels gets its own random settings, so one run covers many
// settings per combination.
constexpr std::size_t kChunkPixels = 1'000'000;

// Stage names are joined in bit order; for example, 5 gives "RedBlue" and 0 gives "None".
std::string CombinationName(unsigned stages) {
  if (stages == 0) return "None";
  std::string name;
  const char* names[] = {"Red", "Green", "Blue", "Saturation", "Brightness", "Contrast"};
  for (unsigned bit = 0; bit < 6; ++bit) {
    if (stages & (1u << bit)) name += names[bit];
  }
  return name;
}

// The magnitude is 1..100 with a random sign and is never 0, so that channel's flag is always on.
int NonZeroGain(RandomBytes& random) {
  const int magnitude = random.Between(1, 100);
  return random.Next() % 2 ? magnitude : -magnitude;
}

// A software control that is moved off its default when `on`; when off it
// sits at its default, or is moved but handled by the device.
AdjustmentControl RandomTone(RandomBytes& random, bool on) {
  AdjustmentControl control;
  // One control in four uses a device-like 0..255 range with default 128 instead of the
  // default-constructed control.
  if (random.Next() % 4 == 0) control = {128, 0, 255, 128, false};
  if (on) {
    // The value is redrawn until it leaves the default, since a value at the default would leave
    // the flag off and fail the combination check.
    do control.value = random.Between(control.minimum, control.maximum);
    while (control.value == control.defaultValue);
  } else if (random.Next() % 2) {
    control.value = random.Between(control.minimum, control.maximum);
    control.byDevice = control.value != control.defaultValue;
  }
  return control;
}

struct Chunk {
  AdjustmentSettings settings;
  bool imageShown;
};

Chunk RandomChunk(RandomBytes& random, unsigned stages) {
  Chunk chunk{};
  chunk.settings.red = stages & kRed ? NonZeroGain(random) : 0;
  chunk.settings.green = stages & kGreen ? NonZeroGain(random) : 0;
  chunk.settings.blue = stages & kBlue ? NonZeroGain(random) : 0;
  chunk.settings.brightness = RandomTone(random, stages & kBrightness);
  chunk.settings.contrast = RandomTone(random, stages & kContrast);
  chunk.settings.saturation.value = random.Between(0, 100);
  // The saturation value is always random, but its flag follows only imageShown.
  chunk.imageShown = (stages & kSaturation) != 0;
  return chunk;
}

std::string Describe(const Chunk& chunk) {
  const AdjustmentSettings& s = chunk.settings;
  std::ostringstream out;
  out << "gains " << s.red << "/" << s.green << "/" << s.blue << ", brightness " << s.brightness.value << " of "
      << s.brightness.minimum << ".." << s.brightness.maximum << (s.brightness.byDevice ? " (device)" : "")
      << ", contrast " << s.contrast.value << " of " << s.contrast.minimum << ".." << s.contrast.maximum
      << (s.contrast.byDevice ? " (device)" : "") << ", saturation " << s.saturation.value
      << (chunk.imageShown ? ", image" : ", camera");
  return out.str();
}

class FastPathEquivalence : public testing::TestWithParam<unsigned> {
 protected:
  static void SetUpTestSuite() {
    s_fast = std::make_unique<AdjustmentTables>();
    s_literal = std::make_unique<reference::Tables>();
  }
  static void TearDownTestSuite() {
    s_fast.reset();
    s_literal.reset();
  }

  // Runs `pixels` through both paths and compares every byte.
  static void ExpectSameFrames(const std::vector<std::uint8_t>& input, const Chunk& chunk) {
    // A trailing remainder of one or two bytes is never adjusted by either path, yet memcmp still
    // compares it.
    const std::size_t pixels = input.size() / 3;
    s_fast->Update(chunk.settings, chunk.imageShown);
    s_literal->Update(chunk.settings, chunk.imageShown);

    std::vector<std::uint8_t> fast = input;
    std::vector<std::uint8_t> literal = input;
    s_fast->AdjustPixels(fast.data(), pixels);
    // The literal model walks the input as a single row `pixels` wide.
    reference::FrameWalker(static_cast<std::int32_t>(pixels), 1).Process(*s_literal, literal.data());

    if (std::memcmp(fast.data(), literal.data(), fast.size()) == 0) return;
    const auto mismatch = std::mismatch(fast.begin(), fast.end(), literal.begin());
    // The byte offset is rounded down to its pixel's first byte; for example, a mismatch at byte 7
    // reports pixel 2 from byte 6.
    const std::size_t at = static_cast<std::size_t>(mismatch.first - fast.begin()) / 3 * 3;
    ADD_FAILURE() << Describe(chunk) << ": pixel " << at / 3 << " (b,g,r) " << int{input[at]} << ","
                  << int{input[at + 1]} << "," << int{input[at + 2]} << " gives " << int{fast[at]} << ","
                  << int{fast[at + 1]} << "," << int{fast[at + 2]} << ", the literal model "
                  << int{literal[at]} << "," << int{literal[at + 1]} << "," << int{literal[at + 2]};
  }

  static inline std::unique_ptr<AdjustmentTables> s_fast;
  static inline std::unique_ptr<reference::Tables> s_literal;
};

TEST_P(FastPathEquivalence, RandomPixelsComeOutIdentical) {
  const unsigned stages = GetParam();
  // The seed depends on the combination, so each combination's draws repeat from run to run.
  RandomBytes random(0x5EED0000u + stages);
  std::vector<std::uint8_t> input;
  // The last chunk takes whatever is left; for example, a total of 2.5 million gives chunks of 1M,
  // 1M and 0.5M.
  for (std::size_t done = 0, total = EquivalencePixels(); done < total; done += kChunkPixels) {
    const std::size_t pixels = std::min(kChunkPixels, total - done);
    const Chunk chunk = RandomChunk(random, stages);
    const CurveSet set = BuildCurveSet(chunk.settings, chunk.imageShown);
    // The flags, weighted like Stage, must add up to the parameter. This proves RandomChunk built
    // the combination the test is named for.
    ASSERT_EQ(set.redOn + set.greenOn * 2u + set.blueOn * 4u + set.saturationOn * 8u + set.brightnessOn * 16u +
                  set.contrastOn * 32u,
              stages)
        << Describe(chunk);
    input.resize(3 * pixels);
    random.Fill(input.data(), input.size());
    ExpectSameFrames(input, chunk);
    // Stops at the first failing chunk so one fault is not reported once per chunk.
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStageCombination, FastPathEquivalence, testing::Range(0u, kAllCombinations),
                         [](const auto& param) { return CombinationName(param.param); });

// All 2^24 colours through the saturation stage at a few settings (a sample
// of them in sanitizer builds).
class EveryColour : public FastPathEquivalence {};

TEST_F(EveryColour, ComesOutIdenticalThroughTheSaturationStage) {
  // Every 97th colour is used in sanitizer builds. The +3 in the reserve leaves room for the
  // rounding of the division.
  const std::size_t step = kSanitizedBuild ? 97 : 1;
  std::vector<std::uint8_t> input;
  input.reserve(3 * (1u << 24) / step + 3);
  for (std::uint32_t colour = 0; colour < (1u << 24); colour += step) {
    // The low byte goes first. Read as (b,g,r) like the failure message, colour c has blue c&255,
    // green (c>>8)&255 and red c>>16.
    input.push_back(static_cast<std::uint8_t>(colour));
    input.push_back(static_cast<std::uint8_t>(colour >> 8));
    input.push_back(static_cast<std::uint8_t>(colour >> 16));
  }
  // Only the saturation stage is on, because gains and tone controls stay at their defaults.
  for (int percent : {0, 23, 50, 100}) {
    Chunk chunk{};
    chunk.settings.saturation.value = percent;
    chunk.imageShown = true;
    ExpectSameFrames(input, chunk);
  }
}

}  // namespace
