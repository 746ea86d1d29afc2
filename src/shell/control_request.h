#pragma once
// What another program can ask of the main window through the control
// service, and the window message each request becomes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/window_messages.h"

// The tray callback message through which another program restores the
// window, and the icon id it carries.
inline constexpr UINT kOutsideRestoreMessage = WM_APP + 1000;  // 0x83E8
inline constexpr WPARAM kOutsideRestoreIconId = 1;
inline constexpr LPARAM kDoubleClickMouseMessage = 0x203;  // WM_LBUTTONDBLCLK

// Bounds on what comes from outside.
inline constexpr std::size_t kMaxDeviceNameBytes = 255;  // a longer name can't be a device's
inline constexpr std::uint32_t kMaxFrameSide = 16384;    // pixels, width or height
inline constexpr std::uint32_t kMaxFrameRateIndex = 255;  // before the window checks its own list

enum class ControlAction { SelectDevice, SetFormat, SetFrameRate, Restore };

struct ControlRequest {
  ControlAction action = ControlAction::Restore;
  std::string deviceName;        // SelectDevice
  std::uint32_t width = 0;       // SetFormat
  std::uint32_t height = 0;      // SetFormat
  std::uint32_t frameRate = 0;   // SetFrameRate: an entry of the frame-rate list
};

// A window message with the bytes of its WM_COPYDATA block, if any.
struct OutsideMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // For WM_COPYDATA: the block's bytes, the name and its NUL.
  std::vector<char> copyData;
};

// The message a request becomes: a device name as WM_COPYDATA, a size or a
// frame-rate entry as WM_USER, a restore as the tray callback with a double click.
OutsideMessage MessageForRequest(const ControlRequest& request);

// What the window did with a request: the text of what it shows now, or an
// error for the caller.
struct ControlOutcome {
  std::string errorName;  // empty when the request took effect
  std::string text;       // the value shown now, or the error's text
};

// What a script reads to choose: the lists the window offers and what is chosen in each.
struct ControlStatus {
  std::vector<std::string> devices;
  std::string device;
  std::vector<std::string> formats;
  std::string format;
  std::vector<std::string> frameRates;
  std::string frameRate;
  bool running = false;  // a camera runs in the window
  bool visible = false;  // the window is on the screen (not hidden in the tray)
};
