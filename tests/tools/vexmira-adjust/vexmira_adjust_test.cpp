// vexmira-adjust run as a process: its output equals the literal model for
// each kind of source, and bad options and input are reported.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frames/support/random_bytes.h"
#include "frames/support/reference_frame_path.h"

namespace {

// ReadFile keeps the raw bytes for comparison with the tool's output; ReadText reads the error
// stream as text.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
  int exitCode;
  std::vector<std::uint8_t> output;
  std::string errors;
};

class VexmiraAdjust : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so pattern ends up holding the created directory. A
    // failed ASSERT here stops the test before its body runs.
    std::string pattern = testing::TempDir() + "adjust-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  Outcome Run(const std::string& arguments, const std::vector<std::uint8_t>& input) {
    const std::string in = m_dir + "/in", out = m_dir + "/out", err = m_dir + "/err";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(input.data()),
                                              static_cast<std::streamsize>(input.size()));
    // The arguments are pasted unquoted into a shell command, so each option and value must be a
    // plain word. Input, output and errors all pass through files in m_dir.
    const std::string command =
        std::string(VEXMIRA_ADJUST_PATH) + " " + arguments + " < " + in + " > " + out + " 2> " + err;
    const int status = std::system(command.c_str());
    // A run ended by a signal reports -1 instead of an exit code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadText(err)};
  }

  std::string m_dir;
};

// One invocation of the tool, together with the settings and flag that the reference model is
// given to predict its output. imageShown is true exactly for the --source image cases.
struct Regime {
  std::string name;
  std::string arguments;
  AdjustmentSettings settings;
  bool imageShown;
};

// Builds settings from plain numbers. The three gains are set directly; brightness, contrast and
// saturation go into their value members.
AdjustmentSettings Settings(int red, int green, int blue, int brightness, int contrast, int saturation) {
  AdjustmentSettings s;
  s.red = red;
  s.green = green;
  s.blue = blue;
  s.brightness.value = brightness;
  s.contrast.value = contrast;
  s.saturation.value = saturation;
  return s;
}

class Regimes : public VexmiraAdjust, public testing::WithParamInterface<Regime> {};

TEST_P(Regimes, OutputEqualsTheLiteralModel) {
  // Three frames of 64 x 36 RGB, 6912 bytes each and 20736 bytes in all. They come from a fixed
  // seed, so a failure repeats.
  constexpr int kWidth = 64, kHeight = 36, kFrames = 3;
  RandomBytes random(7);
  const std::vector<std::uint8_t> input = random.Bytes(kWidth * kHeight * 3 * kFrames);

  reference::Tables literal;
  literal.Update(GetParam().settings, GetParam().imageShown);
  std::vector<std::uint8_t> expected = input;
  // Runs the model in place on a copy, one frame at a time, at offset f * 6912.
  for (int f = 0; f < kFrames; ++f) {
    reference::FrameWalker(kWidth, kHeight).Process(literal, expected.data() + f * kWidth * kHeight * 3);
  }

  // These size options must match kWidth and kHeight, because the model was run with those values.
  const Outcome outcome = Run("--width 64 --height 36 " + GetParam().arguments, input);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
  EXPECT_EQ(outcome.output, expected);
}

// Each case's expected settings mirror its command line, and cases without --saturation expect 50.
// The video case passes saturation 0 with imageShown false. --green=-15 and --contrast +55 also
// cover the equals form and a leading plus sign.
INSTANTIATE_TEST_SUITE_P(
    Sources, Regimes,
    testing::Values(Regime{"NoAdjustment", "", Settings(0, 0, 0, 0, 0, 50), false},
                    Regime{"CameraGainsAndTone", "--red 40 --green=-15 --blue -60 --brightness 12 --contrast 30",
                           Settings(40, -15, -60, 12, 30, 50), false},
                    Regime{"VideoIgnoresSaturation", "--source video --saturation 0 --contrast -100",
                           Settings(0, 0, 0, 0, -100, 0), false},
                    Regime{"ImageWithEveryStage",
                           "--source image --red -25 --green 10 --blue 70 --brightness -40 --contrast +55 "
                           "--saturation 80",
                           Settings(-25, 10, 70, -40, 55, 80), true},
                    Regime{"ImageAtDefaults", "--source image", Settings(0, 0, 0, 0, 0, 50), true}),
    [](const auto& param) { return param.param.name; });

// message is searched for as a substring of the error output.
struct BadCall {
  std::string name;
  std::string arguments;
  std::string message;
};

class BadCalls : public VexmiraAdjust, public testing::WithParamInterface<BadCall> {};

TEST_P(BadCalls, AreRefusedWithAClearMessage) {
  // Twelve bytes make exactly one whole 2 x 2 frame, so the refusal cannot come from the input.
  const Outcome outcome = Run(GetParam().arguments, std::vector<std::uint8_t>(12, 1));
  // Bad options give exit status 2, and nothing may reach the output.
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_TRUE(outcome.output.empty());
  EXPECT_NE(outcome.errors.find(GetParam().message), std::string::npos) << outcome.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Options, BadCalls,
    testing::Values(BadCall{"NoSize", "--red 5", "--width and --height are required"},
                    BadCall{"NoHeight", "--width 2", "--width and --height are required"},
                    BadCall{"ZeroWidth", "--width 0 --height 2", "--width 0 is out of range 1..16384"},
                    BadCall{"HugeHeight", "--width 2 --height 20000", "--height 20000 is out of range 1..16384"},
                    BadCall{"RedTooHigh", "--width 2 --height 2 --red 101", "--red 101 is out of range -100..100"},
                    BadCall{"ContrastTooLow", "--width 2 --height 2 --contrast -101",
                            "--contrast -101 is out of range -100..100"},
                    BadCall{"NegativeSaturation", "--width 2 --height 2 --saturation -1",
                            "--saturation -1 is out of range 0..100"},
                    BadCall{"NotANumber", "--width 2 --height 2 --blue 1.5", "--blue needs a whole number, not '1.5'"},
                    BadCall{"UnknownSource", "--width 2 --height 2 --source webcam",
                            "--source must be camera, video or image, not 'webcam'"},
                    BadCall{"UnknownOption", "--width 2 --height 2 --hue 4", "unknown option '--hue'"},
                    BadCall{"MissingValue", "--width 2 --height", "option '--height' needs a value"},
                    BadCall{"StrayArgument", "--width 2 --height 2 frames.raw", "unexpected argument 'frames.raw'"}),
    [](const auto& param) { return param.param.name; });

TEST_F(VexmiraAdjust, AShortLastFrameIsReportedAfterTheWholeFrames) {
  // Two whole 2 x 2 frames of 12 bytes each, plus 5 more bytes: 29 bytes, all 100.
  std::vector<std::uint8_t> input(2 * 2 * 3 * 2 + 5, 100);
  const Outcome outcome = Run("--width 2 --height 2 --red 100", input);
  // The short frame gives exit status 1, yet both whole frames are still written.
  EXPECT_EQ(outcome.exitCode, 1);
  ASSERT_EQ(outcome.output.size(), 24u);
  // Indices 2 and 23 both sit at offset 2 of a three-byte pixel. They are in the first pixel of
  // frame 1 and the last pixel of frame 2, so a value of 255 there shows both frames were
  // adjusted.
  EXPECT_EQ(outcome.output[2], 255);
  EXPECT_EQ(outcome.output[23], 255);
  EXPECT_NE(outcome.errors.find("short last frame: frame 3 has 5 of 12 bytes"), std::string::npos) << outcome.errors;
}

TEST_F(VexmiraAdjust, HelpShowsTheUsage) {
  const Outcome outcome = Run("--help", {});
  EXPECT_EQ(outcome.exitCode, 0);
  const std::string text(outcome.output.begin(), outcome.output.end());
  // rfind at position 0 checks that the text starts with the usage line.
  EXPECT_EQ(text.rfind("Usage: vexmira-adjust --width W --height H", 0), 0u) << text;
}

TEST_F(VexmiraAdjust, EmptyInputGivesEmptyOutput) {
  // No bytes means no frames and no short frame, so the exit status is 0.
  const Outcome outcome = Run("--width 2 --height 2", {});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(outcome.output.empty());
}

TEST_F(VexmiraAdjust, SaturationWithoutAnImageIsPointedOut) {
  // Without --source image, saturation changes nothing: the output equals the input. The error
  // output carries a notice, but the exit status stays 0.
  const Outcome outcome = Run("--width 2 --height 2 --saturation 10", std::vector<std::uint8_t>(12, 40));
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.output, std::vector<std::uint8_t>(12, 40));
  EXPECT_NE(outcome.errors.find("--saturation only acts with --source image"), std::string::npos);
}

}  // namespace
