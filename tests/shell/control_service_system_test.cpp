// The control service of the real program, steered with vexmira-ctl and
// with raw bus calls on a private session bus: what each request does to
// the running program (the device shown, the format and frame rate the
// camera delivers), the edge cases of requests from other programs, bad
// input refused, and a session without a bus.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/bus/bus_connection.h"
#include "shell/control_protocol.h"
#include "support/private_session_bus.h"
#include "system/program_run.h"

namespace {

using namespace std::chrono_literals;
using vexmira::bus::BusConnection;
using vexmira::bus::BusReply;
using vexmira::bus::BusValue;

// Alpha and Beta show solid colours of their own, so the frames say which
// camera runs; Zeta is held by another program. Alpha, the first, starts.
constexpr const char* kDevices = R"({"realDevices": false, "video": [
  {"description": "Alpha Cam", "frames": {"kind": "solid", "color": "#336699"},
   "formats": [{"subtype": "YUY2", "width": 640, "height": 480}, {"subtype": "YUY2", "width": 320, "height": 240},
               {"subtype": "YUY2", "width": 1280, "height": 720}]},
  {"description": "Beta Cam", "frames": {"kind": "solid", "color": "#CC3300"},
   "formats": [{"subtype": "YUY2", "width": 320, "height": 240}, {"subtype": "YUY2", "width": 176, "height": 144}]},
  {"description": "Zeta Busy", "busy": true}]})";

struct CtlResult {
  int status = -1;
  std::string out;
  std::string error;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs vexmira-ctl with `arguments` on the bus at `busAddress` (none when empty).
CtlResult RunCtl(const TempDir& dir, const std::string& busAddress, const std::vector<std::string>& arguments) {
  const std::string outPath = dir.Path("ctl.out");
  const std::string errorPath = dir.Path("ctl.err");
  std::vector<std::string> environment{"XDG_RUNTIME_DIR=" + dir.Path("ctl-runtime")};
  std::filesystem::create_directories(dir.Path("ctl-runtime"));
  if (!busAddress.empty()) environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);
  for (const char* kept : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = ::getenv(kept)) environment.push_back(std::string(kept) + "=" + value);
  }
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv{VEXMIRA_CTL_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> argp;
  for (auto& argument : argv) argp.push_back(argument.data());
  argp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errorPath.c_str(), "w", stderr)) _exit(126);
    ::execve(VEXMIRA_CTL_BINARY, argp.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  CtlResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(outPath);
  result.error = ReadAll(errorPath);
  return result;
}

// The camera's records are looked at through their headers only: a running
// program's stream grows by megabytes a second.
std::size_t CountRecords(const ProgramRun& run, const char* tag) {
  std::size_t count = 0;
  for (const auto& place : RecordPlaces(run.CameraPath())) count += place.tag == tag;
  return count;
}

// The blue, green and red of the first pixel of the last frame the camera got.
std::vector<std::uint8_t> LastFramePixel(const ProgramRun& run) {
  const auto places = RecordPlaces(run.CameraPath());
  for (auto it = places.rbegin(); it != places.rend(); ++it) {
    if (it->tag != "VXFR") continue;
    auto pixel = RecordBytes(run.CameraPath(), *it, 3);
    return pixel.size() == 3 ? pixel : std::vector<std::uint8_t>{};
  }
  return {};
}

const std::vector<std::uint8_t> kAlphaPixel{0x99, 0x66, 0x33};
const std::vector<std::uint8_t> kBetaPixel{0x00, 0x33, 0xCC};

// The camera's colour through its YUY2 frames: each channel within a few steps.
bool Shows(const std::vector<std::uint8_t>& pixel, const std::vector<std::uint8_t>& colour) {
  if (pixel.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::abs(int{pixel[i]} - int{colour[i]}) > 6) return false;
  }
  return true;
}

// The last format block: width and height.
std::pair<int, int> LastFormat(const ProgramRun& run) {
  std::pair<int, int> size{0, 0};
  for (const auto& place : RecordPlaces(run.CameraPath())) {
    if (place.tag != "VXFM" || place.size < 8) continue;
    const auto payload = RecordBytes(run.CameraPath(), place, 8);
    if (payload.size() == 8) size = {payload[0] | payload[1] << 8, payload[4] | payload[5] << 8};
  }
  return size;
}

class SteeredProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.Address().empty()) << "dbus-daemon did not start";
    run_ = std::make_unique<ProgramRun>(kDevices, "", std::map<std::string, std::string>{
                                                          {"DBUS_SESSION_BUS_ADDRESS", bus_.Address()}});
    // The first camera runs, and the service answers.
    ASSERT_TRUE(run_->WaitFor([&] { return Shows(LastFramePixel(*run_), kAlphaPixel); }));
    ASSERT_TRUE(run_->WaitFor([&] { return Ctl({"status"}).status == 0; }));
  }

  void TearDown() override {
    if (!run_) return;
    // The service stops with the program, which still ends cleanly.
    ASSERT_TRUE(run_->Running());
    const int status = run_->End();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  CtlResult Ctl(const std::vector<std::string>& arguments) { return RunCtl(scratch_, bus_.Address(), arguments); }

  BusReply Call(const char* member, std::vector<BusValue> arguments) {
    auto opened = BusConnection::Open(bus_.Address());
    if (!opened.connection) return BusReply::Error("test.NoBus", opened.problem);
    return opened.connection->Call(control_bus::kServiceName, control_bus::kObjectPath, control_bus::kInterface, member,
                                   arguments, 20000);
  }

  TempDir scratch_;
  PrivateSessionBus bus_;
  std::unique_ptr<ProgramRun> run_;
};

// A device named by the beginning of its name, in any letter case, starts;
// the device already shown is not rebuilt; an unlisted name brings the
// window's message box and an error; a device that can't start says so.
TEST_F(SteeredProgram, DeviceRequests) {
  const CtlResult same = Ctl({"device", "Alpha Cam"});
  EXPECT_EQ(same.status, 0) << same.error;
  EXPECT_EQ(same.out, "device: Alpha Cam\n");
  const std::size_t framesBefore = CountRecords(*run_, "VXFR");
  ASSERT_TRUE(run_->WaitFor([&] { return CountRecords(*run_, "VXFR") >= framesBefore + 3; }));
  EXPECT_EQ(CountRecords(*run_, "VXFM"), 1u) << "the shown device was started again";

  const CtlResult unlisted = Ctl({"device", "Nope Cam"});
  EXPECT_EQ(unlisted.status, 1);
  EXPECT_EQ(unlisted.out, "");
  EXPECT_EQ(unlisted.error, "vexmira-ctl: Device 'Nope Cam' not found in list!\n");
  EXPECT_EQ(run_->MessageBoxTexts(), std::vector<std::string>{"Device 'Nope Cam' not found in list!"});
  EXPECT_TRUE(Shows(LastFramePixel(*run_), kAlphaPixel));

  const CtlResult beta = Ctl({"device", "bEtA"});
  EXPECT_EQ(beta.status, 0) << beta.error;
  EXPECT_EQ(beta.out, "device: Beta Cam\n");
  EXPECT_TRUE(run_->WaitFor([&] { return Shows(LastFramePixel(*run_), kBetaPixel); }));
  EXPECT_EQ(LastFormat(*run_), std::make_pair(320, 240));

  const CtlResult busy = Ctl({"device", "Zeta"});
  EXPECT_EQ(busy.status, 1);
  EXPECT_EQ(busy.error, "vexmira-ctl: Device 'Zeta Busy' could not be started\n");
  EXPECT_EQ(run_->MessageBoxTexts(), (std::vector<std::string>{"Device 'Nope Cam' not found in list!",
                                                               "The capture device is already in use!"}));
}

// A listed size is applied to the running camera, which delivers frames of
// that size; an unlisted one changes nothing. A frame-rate entry is applied
// to the running camera; entry 0 asks for nothing; a missing entry is refused.
TEST_F(SteeredProgram, FormatAndFrameRateRequests) {
  const CtlResult big = Ctl({"format", "640x480"});
  EXPECT_EQ(big.status, 0) << big.error;
  EXPECT_EQ(big.out, "format: 640 x 480\n");
  ASSERT_TRUE(run_->WaitFor([&] { return LastFormat(*run_) == std::make_pair(640, 480); }));
  ASSERT_TRUE(run_->WaitFor([&] {
    const auto places = RecordPlaces(run_->CameraPath());
    return !places.empty() && places.back().tag == "VXFR" && places.back().size == 640u * 480u * 3u;
  }));

  // 1280 pixels wide is never listed.
  const std::size_t blocks = CountRecords(*run_, "VXFM");
  const CtlResult wide = Ctl({"format", "1280x720"});
  EXPECT_EQ(wide.status, 1);
  EXPECT_EQ(wide.error, "vexmira-ctl: The device does not offer the format 1280 x 720; the format stays 640 x 480\n");
  EXPECT_EQ(CountRecords(*run_, "VXFM"), blocks);

  const CtlResult slow = Ctl({"rate", "1"});
  EXPECT_EQ(slow.status, 0) << slow.error;
  EXPECT_EQ(slow.out, "frame rate: 5 f/Sec\n");
  // Applying a rate runs the format again: the camera is reconnected and the
  // virtual camera gets the format block anew.
  EXPECT_TRUE(run_->WaitFor([&] { return CountRecords(*run_, "VXFM") > blocks; }));

  const CtlResult nothing = Ctl({"rate", "0"});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(nothing.error,
            "vexmira-ctl: Frame-rate entry 0 asks for nothing and the frame rate stays 5 f/Sec; "
            "entries 1 to 5 choose a rate\n");
  const CtlResult missing = Ctl({"rate", "6"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.error, "vexmira-ctl: There is no frame-rate entry 6; entries 1 to 5 choose a rate\n");

  const CtlResult status = Ctl({"status"});
  EXPECT_EQ(status.status, 0);
  EXPECT_EQ(status.out,
            "device: Alpha Cam\n"
            "running: yes\n"
            "format: 640 x 480\n"
            "frame rate: 5 f/Sec\n"
            "window: shown\n"
            "devices:\n  Alpha Cam\n  Beta Cam\n  Zeta Busy\n"
            "formats:\n  Default Video Format\n  640 x 480\n  320 x 240\n"
            "frame rates:\n  0  Default Frame rate\n  1  5 f/Sec\n  2  10 f/Sec\n  3  15 f/Sec\n  4  20 f/Sec\n"
            "  5  25 f/Sec\n");
  EXPECT_TRUE(run_->MessageBoxTexts().empty());
}

// A restore while the window is on the screen leaves it there.
TEST_F(SteeredProgram, RestoreOfAShownWindow) {
  const CtlResult restore = Ctl({"restore"});
  EXPECT_EQ(restore.status, 0) << restore.error;
  EXPECT_EQ(restore.out, "window: shown\n");
}

// Calls out of bounds or of the wrong shape are refused with an error and
// never reach the window: no message box, the camera keeps running.
TEST_F(SteeredProgram, BadCallsAreRefused) {
  struct Refused {
    const char* member;
    std::vector<BusValue> arguments;
  };
  const std::vector<Refused> calls{
      {"SelectDevice", {BusValue{std::string(256, 'A')}}},
      {"SelectDevice", {BusValue{std::string(4 << 20, 'A')}}},
      {"SelectDevice", {BusValue{std::string("")}}},
      {"SelectDevice", {BusValue{std::string("Alpha\nCam")}}},
      {"SelectDevice", {BusValue{std::uint32_t{1}}}},
      {"SetFormat", {BusValue{std::uint32_t{0}}, BusValue{std::uint32_t{3}}}},
      {"SetFormat", {BusValue{std::uint32_t{100000}}, BusValue{std::uint32_t{480}}}},
      {"SetFormat", {BusValue{std::string("640x480")}}},
      {"SetFrameRate", {BusValue{std::uint32_t{1000}}}},
      {"SetFrameRate", {BusValue{std::int32_t{-1}}}},
  };
  for (const Refused& call : calls) {
    const BusReply reply = Call(call.member, call.arguments);
    EXPECT_EQ(reply.errorName, vexmira::bus::kErrorInvalidArgs) << call.member << ": " << reply.errorText;
  }
  const CtlResult tooLong = Ctl({"device", std::string(300, 'A')});
  EXPECT_EQ(tooLong.status, 2);
  EXPECT_NE(tooLong.error.find("a device name is at most 255 bytes"), std::string::npos) << tooLong.error;
  const CtlResult notASize = Ctl({"format", "big"});
  EXPECT_EQ(notASize.status, 2);

  EXPECT_TRUE(run_->MessageBoxTexts().empty());
  const std::size_t frames = CountRecords(*run_, "VXFR");
  EXPECT_TRUE(run_->WaitFor([&] { return CountRecords(*run_, "VXFR") > frames; }));
  EXPECT_TRUE(Shows(LastFramePixel(*run_), kAlphaPixel));
}

// Without a session bus the program runs as ever, and vexmira-ctl says it
// can't reach it; with a bus but no program, likewise.
TEST(UnsteeredProgram, RunsWithoutABus) {
  ProgramRun run(kDevices);
  ASSERT_TRUE(run.WaitFor([&] { return Shows(LastFramePixel(run), kAlphaPixel); }));
  TempDir scratch;
  const CtlResult noBus = RunCtl(scratch, "", {"status"});
  EXPECT_EQ(noBus.status, 3);
  EXPECT_EQ(noBus.out, "");
  EXPECT_NE(noBus.error.find("Vexmira is not running: this session has no D-Bus session bus"), std::string::npos)
      << noBus.error;
  EXPECT_TRUE(run.MessageBoxTexts().empty());
  const int status = run.End();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  PrivateSessionBus bus;
  ASSERT_FALSE(bus.Address().empty());
  const CtlResult nobody = RunCtl(scratch, bus.Address(), {"device", "Alpha"});
  EXPECT_EQ(nobody.status, 3);
  EXPECT_EQ(nobody.error,
            "vexmira-ctl: Vexmira is not running (nothing answers as io.github.vexmira.Vexmira on the session bus)\n");
}

}  // namespace
