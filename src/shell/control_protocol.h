#pragma once
// The control service's face on the session bus: its name, object and
// interface, how a method call becomes a request for the main window, and
// how answers and properties go back.
//
//   name       io.github.vexmira.Vexmira
//   object     /io/github/vexmira/Vexmira
//   interface  io.github.vexmira.Control1
//     SelectDevice(s name) -> (s device)   the device whose name begins with `name`
//     SetFormat(u width, u height) -> (s format)
//     SetFrameRate(u entry) -> (s frameRate)   an entry of the frame-rate list, 1 to 5
//     Restore() -> (s state)                   back from the tray; "shown" or "minimized"
//     properties, read-only: Devices (as), Device (s), Formats (as), Format (s),
//       FrameRates (as), FrameRate (s), Running (b), Visible (b)
//
// Everything in a call comes from another process: a call is checked
// against its signature and bounds here, before anything reaches the window.

#include <string>

#include "platform/bus/bus_value.h"
#include "shell/control_request.h"

namespace control_bus {

inline constexpr const char* kServiceName = "io.github.vexmira.Vexmira";
inline constexpr const char* kObjectPath = "/io/github/vexmira/Vexmira";
inline constexpr const char* kInterface = "io.github.vexmira.Control1";

inline constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
inline constexpr const char* kIntrospectableInterface = "org.freedesktop.DBus.Introspectable";
inline constexpr const char* kPeerInterface = "org.freedesktop.DBus.Peer";

// The errors of this interface.
inline constexpr const char* kErrorDeviceNotFound = "io.github.vexmira.Control1.Error.DeviceNotFound";
inline constexpr const char* kErrorDeviceNotStarted = "io.github.vexmira.Control1.Error.DeviceNotStarted";
inline constexpr const char* kErrorFormatNotOffered = "io.github.vexmira.Control1.Error.FormatNotOffered";
inline constexpr const char* kErrorFrameRateNotOffered = "io.github.vexmira.Control1.Error.FrameRateNotOffered";
inline constexpr const char* kErrorNothingRequested = "io.github.vexmira.Control1.Error.NothingRequested";
inline constexpr const char* kErrorNotRunning = "io.github.vexmira.Control1.Error.NotRunning";
inline constexpr const char* kErrorStillHidden = "io.github.vexmira.Control1.Error.StillHidden";
inline constexpr const char* kErrorClosing = "io.github.vexmira.Control1.Error.Closing";

// A call as the service takes it.
struct ControlCall {
  enum class Kind {
    Request,         // `request` goes to the window; its outcome is the answer
    ReadProperties,  // the window's status is read; `property` names one, or is empty for all
    Answer,          // `answer` goes back at once
  };
  Kind kind = Kind::Answer;
  ControlRequest request;
  std::string property;
  vexmira::bus::BusReply answer;
};

ControlCall ParseControlCall(const vexmira::bus::BusCall& call);

// The answer to a request the window has carried out.
vexmira::bus::BusReply OutcomeReply(const ControlOutcome& outcome);

// The answer to a property read (`call.property` set: Get, else GetAll).
vexmira::bus::BusReply PropertiesReply(const ControlCall& call, const ControlStatus& status);

}  // namespace control_bus
