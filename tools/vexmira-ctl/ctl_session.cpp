/*
 * Carries out a parsed Command over the D-Bus session bus: it opens a connection, sends the verb's
 * method call to the control service with the command's timeout, and turns the reply into printed
 * text and an exit status. Error replies are mapped onto the exit statuses declared with the
 * command. The status verb fetches all properties and prints them through typed lookups that fall
 * back to empty or false.
 */
#include "ctl_session.h"

#include "platform/bus/bus_connection.h"
#include "shell/control_protocol.h"

namespace vexmira_ctl {

namespace {

using vexmira::bus::BusConnection;
using vexmira::bus::BusDictionary;
using vexmira::bus::BusReply;
using vexmira::bus::BusScalar;
using vexmira::bus::BusValue;

// Drops trailing spaces only; leading ones stay.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The exit status an error answer stands for, with its message.
int ReportError(const BusReply& reply, std::ostream& error) {
  const std::string& name = reply.errorName;
  // A name nobody owns means no program holds the service name, so this counts as not running
  // rather than refused.
  if (name == vexmira::bus::kErrorNameHasNoOwner || name == vexmira::bus::kErrorServiceUnknown) {
    error << "vexmira-ctl: Vexmira is not running (nothing answers as " << control_bus::kServiceName
          << " on the session bus)\n";
    return kExitNotRunning;
  }
  if (name == vexmira::bus::kErrorNoReply || name == vexmira::bus::kErrorTimeout) {
    error << "vexmira-ctl: Vexmira did not answer in time (is a message box waiting for the user?)\n";
    return kExitNoAnswer;
  }
  error << "vexmira-ctl: " << reply.errorText << "\n";
  // An invalid-arguments error counts as a bad command line (2), like a local usage error; any
  // other error name is a refusal (1).
  if (name == vexmira::bus::kErrorInvalidArgs) return kExitUsage;
  return kExitRefused;
}

// Only a reply of exactly one string gives text; any other shape gives an empty string.
std::string TextOf(const BusReply& reply) {
  if (reply.values.size() == 1) {
    if (const auto* text = std::get_if<std::string>(&reply.values[0])) return *text;
  }
  return {};
}

// Linear search that returns the first entry with that key, or null when none has it.
const BusScalar* Find(const BusDictionary& properties, const std::string& name) {
  for (const auto& [key, value] : properties) {
    if (key == name) return &value;
  }
  return nullptr;
}

// Text, Texts and Flag fall back to '', an empty list or false when the key is missing or holds
// another type, so a partial reply still prints.
std::string Text(const BusDictionary& properties, const std::string& name) {
  const BusScalar* value = Find(properties, name);
  const auto* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
  return text != nullptr ? *text : std::string();
}

std::vector<std::string> Texts(const BusDictionary& properties, const std::string& name) {
  const BusScalar* value = Find(properties, name);
  const auto* texts = value != nullptr ? std::get_if<std::vector<std::string>>(value) : nullptr;
  return texts != nullptr ? *texts : std::vector<std::string>();
}

bool Flag(const BusDictionary& properties, const std::string& name) {
  const BusScalar* value = Find(properties, name);
  const auto* flag = value != nullptr ? std::get_if<bool>(value) : nullptr;
  return flag != nullptr && *flag;
}

void PrintStatus(const BusDictionary& properties, std::ostream& out) {
  out << "device: " << Text(properties, "Device") << "\n";
  out << "running: " << (Flag(properties, "Running") ? "yes" : "no") << "\n";
  out << "format: " << Trimmed(Text(properties, "Format")) << "\n";
  out << "frame rate: " << Text(properties, "FrameRate") << "\n";
  out << "window: " << (Flag(properties, "Visible") ? "shown" : "hidden") << "\n";
  out << "devices:\n";
  for (const std::string& device : Texts(properties, "Devices")) out << "  " << device << "\n";
  out << "formats:\n";
  for (const std::string& format : Texts(properties, "Formats")) out << "  " << Trimmed(format) << "\n";
  out << "frame rates:\n";
  const std::vector<std::string> rates = Texts(properties, "FrameRates");
  for (std::size_t entry = 0; entry < rates.size(); ++entry) out << "  " << entry << "  " << rates[entry] << "\n";
}

}  // namespace

int RunCommand(const Command& command, const std::string& busAddress, std::ostream& out, std::ostream& error) {
  // Help needs no running program and no bus.
  if (command.verb == Verb::Help) {
    out << kUsage;
    return kExitDone;
  }
  // An empty address means the caller found no session bus; this is reported as not running
  // without trying to connect.
  if (busAddress.empty()) {
    error << "vexmira-ctl: Vexmira is not running: this session has no D-Bus session bus "
             "(DBUS_SESSION_BUS_ADDRESS is not set and $XDG_RUNTIME_DIR/bus does not exist)\n";
    return kExitNotRunning;
  }
  auto opened = BusConnection::Open(busAddress);
  if (!opened.connection) {
    error << "vexmira-ctl: Vexmira is not running: the session bus can't be reached (" << opened.problem << ")\n";
    return kExitNotRunning;
  }
  // Seconds to milliseconds: the default 60 gives 60000, and the largest, 3600, gives 3600000,
  // well within int.
  const int timeout = command.timeoutSeconds * 1000;
  auto call = [&](const char* interface, const char* member, std::vector<BusValue> arguments) {
    return opened.connection->Call(control_bus::kServiceName, control_bus::kObjectPath, interface, member,
                                   arguments, timeout);
  };

  BusReply reply;
  const char* label = "";
  // Help was already handled above; its case here keeps every verb covered by the switch.
  switch (command.verb) {
    case Verb::Help:
      out << kUsage;
      return kExitDone;
    case Verb::Device:
      reply = call(control_bus::kInterface, "SelectDevice", {BusValue{command.deviceName}});
      label = "device";
      break;
    case Verb::Format:
      reply = call(control_bus::kInterface, "SetFormat", {BusValue{command.width}, BusValue{command.height}});
      label = "format";
      break;
    case Verb::Rate:
      reply = call(control_bus::kInterface, "SetFrameRate", {BusValue{command.rate}});
      label = "frame rate";
      break;
    case Verb::Restore:
      reply = call(control_bus::kInterface, "Restore", {});
      label = "window";
      break;
    case Verb::Status: {
      // Status calls GetAll on the standard Properties interface for the control interface and
      // expects a single dictionary back.
      reply = call(control_bus::kPropertiesInterface, "GetAll", {BusValue{std::string(control_bus::kInterface)}});
      if (reply.IsError()) return ReportError(reply, error);
      const auto* properties = reply.values.size() == 1 ? std::get_if<BusDictionary>(&reply.values[0]) : nullptr;
      if (properties == nullptr) {
        error << "vexmira-ctl: the answer is not a property list\n";
        return kExitRefused;
      }
      PrintStatus(*properties, out);
      return kExitDone;
    }
  }
  // Every verb but status ends here: an error goes through ReportError, otherwise the label and
  // the reply's trimmed text print as 'label: text', e.g. 'frame rate: T' for reply text T.
  if (reply.IsError()) return ReportError(reply, error);
  out << label << ": " << Trimmed(TextOf(reply)) << "\n";
  return kExitDone;
}

}  // namespace vexmira_ctl
