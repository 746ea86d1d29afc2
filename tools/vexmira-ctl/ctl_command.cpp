/*
 * Turns vexmira-ctl's arguments into a Command before anything is sent: an optional leading
 * --timeout, then one verb whose argument count and value are checked. Each failed check returns a
 * message through Fail together with a default Command. A good line returns the filled Command
 * with an empty error.
 */
#include "ctl_command.h"

#include <charconv>

#include "shell/control_request.h"

namespace vexmira_ctl {

const char* const kUsage =
    "usage: vexmira-ctl [--timeout SECONDS] COMMAND\n"
    "Steers the running Vexmira over the session bus.\n"
    "\n"
    "commands:\n"
    "  device NAME   show the first listed device whose name begins with NAME\n"
    "                (letter case aside; quote a name with blanks)\n"
    "  format WxH    capture at that size, one the device lists (e.g. 640x480)\n"
    "  rate N        frame-rate entry N: 1 = 5, 2 = 10, 3 = 15, 4 = 20, 5 = 25 f/s\n"
    "  restore       bring the window back from the tray\n"
    "  status        the devices, formats and frame rates, and what is chosen\n"
    "\n"
    "--timeout: how long to wait for an answer (default 60; a message box\n"
    "the request brings up waits for the user).\n"
    "exit status: 0 done, 1 Vexmira refused or could not do it, 2 bad command\n"
    "line, 3 Vexmira is not running, 4 no answer in time.\n";

namespace {

// At most 9 digits, so any accepted number is below 10^9 and fits uint32; signs, blanks and '' are
// refused, while leading zeros pass ('007' gives 7).
bool Number(std::string_view text, std::uint32_t* value) {
  if (text.empty() || text.size() > 9) return false;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return problem == std::errc() && end == text.data() + text.size();
}

// Strips spaces only, not tabs, so '640 x 480' reads as a size.
std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Checks strict UTF-8: the lead byte fixes a length of 1 to 4, each following byte must be
// 10xxxxxx, and overlong forms, values above 0x10FFFF and surrogates are refused.
bool ValidUtf8(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return false;
    // Keeps the lead byte's payload bits: for a 3-byte lead 0xE2 the mask is 0x7F >> 3 = 0x0F,
    // leaving 0x2.
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Smallest value each length may encode; C0 80 decodes to 0, below 0x80, so that overlong form
    // fails.
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    at += length;
  }
  return true;
}

ParsedCommand Fail(std::string error) { return {Command{}, std::move(error)}; }

}  // namespace

ParsedCommand ParseCommandLine(const std::vector<std::string>& arguments) {
  Command command;
  std::size_t at = 0;
  // --timeout is recognised only as the first argument; anywhere else it counts as the verb or as
  // an extra argument.
  if (at < arguments.size() && arguments[at] == "--timeout") {
    std::uint32_t seconds = 0;
    if (at + 1 >= arguments.size() || !Number(arguments[at + 1], &seconds) || seconds < 1 || seconds > 3600) {
      return Fail("--timeout takes a number of seconds from 1 to 3600");
    }
    command.timeoutSeconds = static_cast<int>(seconds);
    at += 2;
  }
  if (at >= arguments.size()) return Fail("no command given");
  const std::string& verb = arguments[at];
  const std::vector<std::string> rest(arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1, arguments.end());
  // Gives an empty string when rest has exactly count entries, otherwise a message naming the
  // expected form.
  auto wants = [&](std::size_t count, const char* form) -> std::string {
    if (rest.size() == count) return {};
    return "'" + verb + "' takes " + form;
  };

  if (verb == "-h" || verb == "--help" || verb == "help") {
    command.verb = Verb::Help;
  } else if (verb == "device") {
    if (auto error = wants(1, "one device name (quote a name with blanks)"); !error.empty()) return Fail(error);
    const std::string& name = rest[0];
    if (name.empty()) return Fail("the device name is empty");
    if (name.size() > kMaxDeviceNameBytes) {
      return Fail("a device name is at most " + std::to_string(kMaxDeviceNameBytes) + " bytes; this one has " +
                  std::to_string(name.size()));
    }
    if (!ValidUtf8(name)) return Fail("the device name is not valid UTF-8");
    // Bytes 0x00 to 0x1F and 0x7F are refused; UTF-8 multibyte bytes are all above 0x7F and pass.
    for (const char c : name) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return Fail("the device name holds control characters");
    }
    command.verb = Verb::Device;
    command.deviceName = name;
  } else if (verb == "format") {
    if (auto error = wants(1, "one size, WIDTHxHEIGHT (e.g. 640x480)"); !error.empty()) return Fail(error);
    const std::string_view size = rest[0];
    // Splits at the first 'x' or 'X'; '640x480x2' then fails because '480x2' is not a number.
    const std::size_t x = size.find_first_of("xX");
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (x == std::string_view::npos || !Number(WithoutBlanks(size.substr(0, x)), &width) ||
        !Number(WithoutBlanks(size.substr(x + 1)), &height)) {
      return Fail("'" + rest[0] + "' is not a size; write WIDTHxHEIGHT, e.g. 640x480");
    }
    // Zero is refused here, since Number accepts '0'.
    if (width < 1 || width > kMaxFrameSide || height < 1 || height > kMaxFrameSide) {
      return Fail("a width and a height are each 1 to " + std::to_string(kMaxFrameSide));
    }
    command.verb = Verb::Format;
    command.width = width;
    command.height = height;
  } else if (verb == "rate") {
    if (auto error = wants(1, "one frame-rate entry, 1 to 5"); !error.empty()) return Fail(error);
    std::uint32_t rate = 0;
    if (!Number(rest[0], &rate) || rate > kMaxFrameRateIndex) {
      return Fail("'" + rest[0] + "' is not a frame-rate entry; give 1 to 5 (see 'vexmira-ctl status')");
    }
    command.verb = Verb::Rate;
    command.rate = rate;
  } else if (verb == "restore") {
    if (auto error = wants(0, "nothing more"); !error.empty()) return Fail(error);
    command.verb = Verb::Restore;
  } else if (verb == "status") {
    if (auto error = wants(0, "nothing more"); !error.empty()) return Fail(error);
    command.verb = Verb::Status;
  } else {
    return Fail("unknown command '" + verb + "'");
  }
  return {command, {}};
}

}  // namespace vexmira_ctl
