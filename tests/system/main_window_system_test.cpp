// The real program, run headless with synthetic devices: what a user sees
// of a start (the message boxes, in order), what the virtual camera
// receives, and how the program ends on a signal.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "program_run.h"

namespace {

using namespace std::chrono_literals;

std::size_t FrameCount(const ProgramRun& run) {
  std::size_t frames = 0;
  for (const auto& record : CompleteRecords(run.CameraBytes())) frames += record.tag == "VXFR";
  return frames;
}

struct StartCase {
  const char* name;
  const char* devicesJson;
  std::vector<std::string> messages;
  bool noVirtualCamera = false;
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartMessages : public ::testing::TestWithParam<StartCase> {};

// Each start meets the failures its devices cause, in the order the start
// meets them, and then the program stays up, idle, until it is ended.
TEST_P(StartMessages, AppearInOrderAndTheProgramStaysUp) {
  const StartCase& c = GetParam();
  std::map<std::string, std::string> environment;
  if (c.noVirtualCamera) environment["VEXMIRA_VCAM"] = "none";
  ProgramRun run(c.devicesJson, "", environment);
  ASSERT_TRUE(run.WaitFor([&] { return run.MessageBoxTexts().size() >= c.messages.size(); }));
  // Nothing more follows.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(run.MessageBoxTexts(), c.messages);
  ASSERT_TRUE(run.Running());
  const int status = run.End();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, StartMessages,
    ::testing::Values(
        StartCase{"NoVideoDeviceAtAll",
                  R"({"realDevices": false})",
                  {"No video capture device was detected", "No video capture device was detected",
                   "Source interface not found!", "Couldn't add the capture filter to the graph!"},
                  true},
        StartCase{"OnlyTheVirtualCamera",
                  R"({"realDevices": false})",
                  {"Source interface not found!", "Couldn't add the capture filter to the graph!"}},
        StartCase{"BusyDevice",
                  R"({"realDevices": false, "video": [{"description": "Busy Cam", "busy": true}]})",
                  {"The capture device is already in use!"}},
        StartCase{"DeviceWithoutStreamConfigurationOnItsCapturePin",
                  R"({"realDevices": false, "video": [{"description": "Odd Cam", "pins": ["preview video"]}]})",
                  {"This driver is not supported now."}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct RunningCase {
  const char* name;
  const char* devicesJson;
  std::int32_t width;
  std::int32_t height;
};
void PrintTo(const RunningCase& c, std::ostream* out) { *out << c.name; }

class RunningCamera : public ::testing::TestWithParam<RunningCase> {};

// The camera runs without a message; the virtual camera gets the format
// block once, then frames of that size, unadjusted (every gain neutral).
TEST_P(RunningCamera, FeedsTheVirtualCameraWithoutAMessage) {
  const RunningCase& c = GetParam();
  ProgramRun run(c.devicesJson);
  ASSERT_TRUE(run.WaitFor([&] { return FrameCount(run) >= 3; }));
  const int status = run.End();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(run.MessageBoxTexts().empty()) << run.MessageBoxTexts().front();

  const std::vector<CameraRecord> records = CompleteRecords(run.CameraBytes());
  ASSERT_GE(records.size(), 4u);
  ASSERT_EQ(records[0].tag, "VXFM");
  const std::int32_t length = c.width * c.height * 3;
  const std::vector<std::uint8_t> format{
      static_cast<std::uint8_t>(c.width), static_cast<std::uint8_t>(c.width >> 8), 0, 0,
      static_cast<std::uint8_t>(c.height), static_cast<std::uint8_t>(c.height >> 8), 0, 0,
      static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length >> 16), 0};
  EXPECT_EQ(records[0].payload, format);
  for (std::size_t i = 1; i < records.size(); ++i) {
    ASSERT_EQ(records[i].tag, "VXFR") << "record " << i;
    ASSERT_EQ(records[i].payload.size(), static_cast<std::size_t>(length));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, RunningCamera,
    ::testing::Values(
        // 320 x 240 is asked for first, and this camera has it.
        RunningCase{"WithoutProcessingAmplifier", R"({"realDevices": false, "video": [{"description": "Plain Cam"}]})",
                    320, 240},
        // The camera turns every format change down: it keeps its own size.
        RunningCase{"FormatChangeFails",
                    R"({"realDevices": false, "video": [{"description": "Stubborn Cam", "setFormatFails": true,
                        "formats": [{"subtype": "YUY2", "width": 640, "height": 480}]}]})",
                    640, 480},
        RunningCase{"WithProcessingAmplifier",
                    R"({"realDevices": false, "video": [{"description": "Amp Cam",
                        "procAmp": {"brightness": {"min": 0, "max": 255, "default": 128}}}]})",
                    320, 240}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A solid picture arrives exactly, pixel for pixel, the right way up.
TEST(VirtualCamera, ReceivesTheCamerasPictureExactly) {
  ProgramRun run(R"({"realDevices": false, "video": [{"description": "Solid Cam",
      "formats": [{"subtype": "RGB24", "width": 320, "height": 240}],
      "frames": {"kind": "solid", "color": "#336699"}}]})");
  ASSERT_TRUE(run.WaitFor([&] { return FrameCount(run) >= 2; }));
  run.End();
  const std::vector<CameraRecord> records = CompleteRecords(run.CameraBytes());
  std::size_t formatBlocks = 0;
  for (const auto& record : records) {
    if (record.tag == "VXFM") {
      ++formatBlocks;
      continue;
    }
    ASSERT_EQ(record.payload.size(), 320u * 240u * 3u);
    for (std::size_t at = 0; at < record.payload.size(); at += 3) {
      ASSERT_EQ(record.payload[at], 0x99) << at;
      ASSERT_EQ(record.payload[at + 1], 0x66) << at;
      ASSERT_EQ(record.payload[at + 2], 0x33) << at;
    }
  }
  EXPECT_EQ(formatBlocks, 1u);
}

class EndingSignal : public ::testing::TestWithParam<int> {};

// SIGINT and SIGTERM end the program the way its close button does: the
// graph stops, the virtual camera is let go, and the exit status is 0.
TEST_P(EndingSignal, EndsTheProgramWithStatusZero) {
  ProgramRun run(R"({"realDevices": false, "video": [{"description": "Cam"}]})");
  ASSERT_TRUE(run.WaitFor([&] { return FrameCount(run) >= 1; }));
  const int status = run.End(GetParam());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The record stream was closed whole: no record is cut short.
  const std::vector<std::uint8_t> bytes = run.CameraBytes();
  std::size_t used = 0;
  for (const auto& record : CompleteRecords(bytes)) used += 8 + record.payload.size();
  EXPECT_EQ(used, bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& testCase) { return testCase.param == SIGTERM ? "SIGTERM" : "SIGINT"; });

}  // namespace
