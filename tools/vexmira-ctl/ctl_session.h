#pragma once
// Carrying out one vexmira-ctl command against the control service.

#include <ostream>
#include <string>

#include "ctl_command.h"

namespace vexmira_ctl {

// Runs `command` on the session bus at `busAddress` (empty: the session has
// none). What it did goes to `out`, problems to `error`; the exit status is returned.
int RunCommand(const Command& command, const std::string& busAddress, std::ostream& out, std::ostream& error);

}  // namespace vexmira_ctl
