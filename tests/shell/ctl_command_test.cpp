/*
 * Checks the control tool's two stages. ParseCommandLine turns an argument list into a Command, or
 * into an error text that starts with the reason. RunCommand carries a Command out against a bus
 * address, writes to the output and error streams it is given, and returns an exit status.
 */
#include "ctl_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ctl_session.h"

namespace {

using namespace vexmira_ctl;

// One accepted argument list and the Command fields it must yield. Fields a verb does not use are
// expected as 0 or empty, and the timeout is 60 unless --timeout sets it.
struct GoodLine {
  std::vector<std::string> arguments;
  Verb verb;
  std::string device;
  std::uint32_t width, height, rate;
  int timeout;
};

// The commands as a script writes them.
TEST(CtlCommandLine, ReadsEachCommand) {
  // The "1280 X 720" row shows that a size may hold spaces and a capital X. "rate 0" is accepted,
  // although a width of 0 is refused in the next test.
  const std::vector<GoodLine> lines{
      {{"device", "USB Camera"}, Verb::Device, "USB Camera", 0, 0, 0, 60},
      {{"format", "640x480"}, Verb::Format, "", 640, 480, 0, 60},
      {{"format", "1280 X 720"}, Verb::Format, "", 1280, 720, 0, 60},
      {{"rate", "3"}, Verb::Rate, "", 0, 0, 3, 60},
      {{"rate", "0"}, Verb::Rate, "", 0, 0, 0, 60},
      {{"restore"}, Verb::Restore, "", 0, 0, 0, 60},
      {{"--timeout", "5", "status"}, Verb::Status, "", 0, 0, 0, 5},
      {{"--help"}, Verb::Help, "", 0, 0, 0, 60},
  };
  for (const GoodLine& line : lines) {
    const ParsedCommand parsed = ParseCommandLine(line.arguments);
    // ASSERT ends the test at the first refused line, since checking the fields of a failed parse
    // would mean nothing. The first argument names the row in the message.
    ASSERT_EQ(parsed.error, "") << line.arguments[0];
    EXPECT_EQ(parsed.command.verb, line.verb) << line.arguments[0];
    EXPECT_EQ(parsed.command.deviceName, line.device);
    EXPECT_EQ(parsed.command.width, line.width);
    EXPECT_EQ(parsed.command.height, line.height);
    EXPECT_EQ(parsed.command.rate, line.rate);
    EXPECT_EQ(parsed.command.timeoutSeconds, line.timeout);
  }
}

// Bad command lines are refused before anything is sent, each with its reason.
TEST(CtlCommandLine, RefusesBadInputWithAReason) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> lines{
      {{}, "no command given"},
      {{"jump"}, "unknown command 'jump'"},
      {{"device"}, "'device' takes one device name"},
      {{"device", "USB", "Camera"}, "'device' takes one device name"},
      {{"device", ""}, "the device name is empty"},
      {{"device", std::string(256, 'n')}, "a device name is at most 255 bytes; this one has 256"},
      {{"device", "caf\xE9"}, "the device name is not valid UTF-8"},
      {{"device", "a\tb"}, "the device name holds control characters"},
      {{"format", "640"}, "'640' is not a size"},
      {{"format", "x480"}, "'x480' is not a size"},
      {{"format", "-640x480"}, "'-640x480' is not a size"},
      {{"format", "0x480"}, "a width and a height are each 1 to 16384"},
      {{"format", "99999x480"}, "a width and a height are each 1 to 16384"},
      {{"rate", "fast"}, "'fast' is not a frame-rate entry"},
      {{"rate", "4294967296"}, "'4294967296' is not a frame-rate entry"},
      {{"restore", "now"}, "'restore' takes nothing more"},
      {{"--timeout", "0", "status"}, "--timeout takes a number of seconds"},
  };
  for (const auto& [arguments, reason] : lines) {
    const ParsedCommand parsed = ParseCommandLine(arguments);
    // rfind(reason, 0) == 0 only checks that the error starts with the reason, so any further
    // detail after it still passes.
    EXPECT_EQ(parsed.error.rfind(reason, 0), 0u) << "got: " << parsed.error << "\nwanted: " << reason;
  }
}

// Without a session bus the tool says Vexmira is not running, with status 3.
TEST(CtlSession, NoBusMeansNotRunning) {
  Command status;
  status.verb = Verb::Status;
  std::ostringstream out;
  std::ostringstream error;
  // With an empty bus address the command fails before writing anything to out. The message goes
  // to the error stream only, and the status is kExitNotRunning.
  EXPECT_EQ(RunCommand(status, "", out, error), kExitNotRunning);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(error.str().find("Vexmira is not running"), std::string::npos) << error.str();
}

// Help is printed whether or not a bus or the program is there.
TEST(CtlSession, HelpNeedsNoBus) {
  Command help;
  help.verb = Verb::Help;
  std::ostringstream out;
  std::ostringstream error;
  // Help returns kExitDone and prints exactly kUsage even with an empty address, so Help never
  // reaches the bus.
  EXPECT_EQ(RunCommand(help, "", out, error), kExitDone);
  EXPECT_EQ(out.str(), kUsage);
  EXPECT_EQ(error.str(), "");
}

}  // namespace
