/*
 * Tests the synthetic device configuration parser: the defaults filled in for a bare device, every
 * key of a full device, image paths resolved against the file's folder, and error messages. Errors
 * start with a JSON key path rooted at "devices", and errors from files are prefixed with the
 * file's path. Parsing goes through ParseSyntheticConfig with "/base" as the folder, and
 * LoadSyntheticConfigFile adds the file reading.
 */
#include "platform/devices/synthetic/synthetic_config.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vexmira::devices {
namespace {

// EXPECT rather than ASSERT, so a failed parse still returns the config for the test's own checks.
SyntheticConfig Parse(std::string_view json) {
  SyntheticConfig config;
  std::string error;
  EXPECT_EQ(ParseSyntheticConfig(json, "/base", &config, &error), S_OK) << error;
  return config;
}

// A device with only a description gets a capture pin then a preview pin, and two capabilities,
// the first YUY2 at 640 wide. It has no ProcAmp or crossbar, and realDevices defaults to true.
TEST(SyntheticConfigTest, EmptyDeviceGetsATypicalWebcam) {
  const SyntheticConfig config = Parse(R"({"video": [{"description": "Cam"}]})");
  ASSERT_EQ(config.video.size(), 1u);
  const SyntheticVideoConfig& cam = config.video[0];
  EXPECT_EQ(cam.description, "Cam");
  EXPECT_FALSE(cam.friendlyName.has_value());
  ASSERT_EQ(cam.pins.size(), 2u);
  EXPECT_EQ(cam.pins[0].category, PinCategory::kCapture);
  EXPECT_EQ(cam.pins[1].category, PinCategory::kPreview);
  ASSERT_EQ(cam.capabilities.size(), 2u);
  EXPECT_EQ(cam.capabilities[0].format.pixelFormat, PixelFormat::kYuy2);
  EXPECT_EQ(cam.capabilities[0].format.width, 640);
  EXPECT_FALSE(cam.hasProcAmp);
  EXPECT_FALSE(cam.crossbar.has_value());
  EXPECT_TRUE(config.realDevices);
}

TEST(SyntheticConfigTest, ReadsEveryPartOfADevice) {
  const SyntheticConfig config = Parse(R"({
    "realDevices": false,
    "video": [{
      "friendlyName": "Studio",
      "busy": true, "setFormatFails": true, "propertyPages": true,
      "pins": ["capture interleaved"],
      "formats": [{"subtype": "MJPG", "width": 1280, "height": 720, "fps": 30, "minFps": 10},
                  {"subtype": "{11111111-2222-3333-4444-555555555555}", "width": 64, "height": 48}],
      "defaultFormat": 1,
      "procAmp": {"brightness": {"min": -64, "max": 64, "default": 0, "value": 10, "getFails": true},
                  "contrast": {"min": 0, "max": 100, "getRangeFails": true}},
      "crossbar": {"inputs": ["composite", "svideo"], "route": 1},
      "frames": {"kind": "solid", "color": "#FF8000", "count": 12}
    }],
    "audio": [{"description": "Mic", "sampleRate": 48000, "channels": 1, "tone": 440}]
  })");
  EXPECT_FALSE(config.realDevices);
  const SyntheticVideoConfig& cam = config.video.at(0);
  // Giving only a friendly name leaves the description unset.
  EXPECT_FALSE(cam.description.has_value());
  EXPECT_TRUE(cam.busy && cam.setFormatFails && cam.propertyPages);
  ASSERT_EQ(cam.pins.size(), 1u);
  EXPECT_EQ(cam.pins[0].kind, StreamKind::kInterleaved);
  // A higher rate is a shorter interval, so fps sets the minimum interval and minFps the maximum.
  EXPECT_EQ(cam.capabilities[0].minInterval, IntervalFromFps(30));
  EXPECT_EQ(cam.capabilities[0].maxInterval, IntervalFromFps(10));
  // A subtype given as a GUID has no known pixel format and is kept in otherSubtype.
  EXPECT_EQ(cam.capabilities[1].format.pixelFormat, PixelFormat::kUnknown);
  EXPECT_EQ(FormatGuid(cam.capabilities[1].format.otherSubtype), "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(cam.defaultCapability, 1u);
  ASSERT_EQ(cam.controls.size(), 2u);
  EXPECT_EQ(cam.controls[0].value, 10);
  // getFails makes the value unreadable and getRangeFails the range; the test checks each on its
  // own control.
  EXPECT_FALSE(cam.controls[0].control.valueReadable);
  EXPECT_FALSE(cam.controls[1].control.rangeReadable);
  ASSERT_TRUE(cam.crossbar.has_value());
  EXPECT_EQ(cam.crossbar->inputs.size(), 2u);
  EXPECT_EQ(cam.crossbarRoute, 1);
  EXPECT_EQ(cam.picture.kind, PictureKind::kSolid);
  // "#FF8000" is read as red 0xFF and green 0x80.
  EXPECT_EQ(cam.picture.red, 0xFF);
  EXPECT_EQ(cam.picture.green, 0x80);
  EXPECT_EQ(cam.frameCount, 12);
  const SyntheticAudioConfig& mic = config.audio.at(0);
  EXPECT_EQ(mic.format.sampleRate, 48000);
  EXPECT_EQ(mic.format.channels, 1);
  EXPECT_EQ(mic.toneHz, 440);
}

TEST(SyntheticConfigTest, ImagePathsAreResolvedAgainstTheFilesFolder) {
  const SyntheticConfig config = Parse(R"({"video": [{"frames": {"kind": "image", "image": "pics/a.png"}}]})");
  // The relative path is joined to the folder passed in, "/base".
  EXPECT_EQ(config.video[0].picture.imagePath, "/base/pics/a.png");
}

struct BadConfig {
  const char* json;
  const char* messageStart;
};

class SyntheticConfigErrorTest : public ::testing::TestWithParam<BadConfig> {};

TEST_P(SyntheticConfigErrorTest, NamesThePlaceOfTheFault) {
  SyntheticConfig config;
  std::string error;
  EXPECT_EQ(ParseSyntheticConfig(GetParam().json, "/base", &config, &error), E_INVALIDARG);
  // rfind at position 0 checks that the error starts with the expected text.
  EXPECT_EQ(error.rfind(GetParam().messageStart, 0), 0u) << error;
}

// The last case is cut-off JSON, whose message comes from the JSON library rather than a key path.
INSTANTIATE_TEST_SUITE_P(
    Faults, SyntheticConfigErrorTest,
    ::testing::Values(
        BadConfig{R"([1, 2])", "devices: expected an object"},
        BadConfig{R"({"vidoe": []})", "devices.vidoe: unknown key"},
        BadConfig{R"({"video": [{"formats": [{"width": 0, "height": 10}]}]})",
                  "devices.video[0].formats[0].width: expected an integer from 1"},
        BadConfig{R"({"video": [{"formats": [{"subtype": "XYZW", "width": 8, "height": 8}]}]})",
                  "devices.video[0].formats[0].subtype: unknown subtype"},
        BadConfig{R"({"video": [{"pins": ["capture audio"]}]})", "devices.video[0].pins[0]: expected"},
        BadConfig{R"({"video": [{"procAmp": {"brightness": {"min": 5, "max": 1}}}]})",
                  "devices.video[0].procAmp.brightness: expected min <= max"},
        BadConfig{R"({"video": [{"frames": {"kind": "solid", "color": "red"}}]})",
                  "devices.video[0].frames.color: expected a colour"},
        BadConfig{R"({"video": [{"busy": "yes"}]})", "devices.video[0].busy: expected true or false"},
        BadConfig{R"({"video": [{"formats": [{"width": 8, "height": 8, "fps": 30, "maxFps": 10}]}]})",
                  "devices.video[0].formats[0]: expected minFps <= fps <= maxFps"},
        BadConfig{R"({"audio": [{"channels": 0}]})", "devices.audio[0].channels: expected an integer from 1"},
        BadConfig{R"({"video": [)", "[json.exception.parse_error"}));

TEST(SyntheticConfigTest, AMissingFileIsReportedWithItsPath) {
  SyntheticConfig config;
  std::string error;
  EXPECT_TRUE(FAILED(LoadSyntheticConfigFile("/nonexistent/devices.json", &config, &error)));
  // A file that cannot be read is reported with its path alone.
  EXPECT_EQ(error, "/nonexistent/devices.json: cannot be read");
}

TEST(SyntheticConfigTest, AFileFaultStartsWithThePath) {
  TempDir dir;
  const std::string path = dir.Write("devices.json", R"({"video": [{"busy": 1}]})");
  SyntheticConfig config;
  std::string error;
  EXPECT_EQ(LoadSyntheticConfigFile(path, &config, &error), E_INVALIDARG);
  // A parse fault in a file is the parser's message prefixed with the path.
  EXPECT_EQ(error, path + ": devices.video[0].busy: expected true or false");
}

}  // namespace
}  // namespace vexmira::devices
