// vexmira-ctl: steers a running Vexmira from scripts and other programs.

#include <iostream>
#include <string>
#include <vector>

#include "ctl_command.h"
#include "ctl_session.h"
#include "platform/bus/bus_address.h"

int main(int argc, char** argv) {
  // Skip argv[0], the program's own name, so only the user's arguments are parsed.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const vexmira_ctl::ParsedCommand parsed = vexmira_ctl::ParseCommandLine(arguments);
  // A non-empty error means parsing failed; the usage text is printed and the bus is never
  // contacted.
  if (!parsed.error.empty()) {
    std::cerr << "vexmira-ctl: " << parsed.error << "\n" << vexmira_ctl::kUsage;
    return vexmira_ctl::kExitUsage;
  }
  // An empty bus address here tells RunCommand that the session has no bus.
  return vexmira_ctl::RunCommand(parsed.command, vexmira::bus::SessionBusAddress(), std::cout, std::cerr);
}
