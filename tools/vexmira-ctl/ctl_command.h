#pragma once
// The command line of vexmira-ctl, read and checked before anything is sent.

#include <cstdint>
#include <string>
#include <vector>

namespace vexmira_ctl {

// Exit statuses.
inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;      // Vexmira answered with an error
inline constexpr int kExitUsage = 2;        // the command line is wrong
inline constexpr int kExitNotRunning = 3;   // no session bus, or no Vexmira on it
inline constexpr int kExitNoAnswer = 4;     // Vexmira did not answer in time

enum class Verb { Help, Device, Format, Rate, Restore, Status };

struct Command {
  Verb verb = Verb::Help;
  std::string deviceName;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t rate = 0;
  int timeoutSeconds = 60;
};

struct ParsedCommand {
  Command command;
  std::string error;  // empty when the command line is good
};

// `arguments` without the program's name.
ParsedCommand ParseCommandLine(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace vexmira_ctl
