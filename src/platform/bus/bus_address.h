#pragma once
// Where the session bus of this login session is.

#include <string>

namespace vexmira::bus {

// The session bus's address: `addressVariable` (DBUS_SESSION_BUS_ADDRESS)
// when set and not empty, else the socket `bus` in `runtimeDirectory`
// (XDG_RUNTIME_DIR) when a socket is there, else empty: the session has no
// bus. Never starts a bus.
std::string SessionBusAddressFrom(const char* addressVariable, const char* runtimeDirectory);

// The same, from this process's environment.
std::string SessionBusAddress();

}  // namespace vexmira::bus
