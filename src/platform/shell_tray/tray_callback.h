#pragma once
// How a notification area reports a mouse message on an icon: the icon's
// callback message, posted to its window with the screen point it happened
// at. Safe from any thread; the window's own thread receives it.

#include <cstdint>
#include <optional>

#include "platform/base/win_types.h"
#include "platform/ui/ui_handles.h"

namespace vexmira::shell_tray {

class TrayCallback {
 public:
  TrayCallback(HWND window, UINT id, UINT message) : window_(window), id_(id), message_(message) {}

  // Posts (message, id, mouseMessage) with `x`, `y` as the message's point.
  // FALSE when the window is gone or the icon reports nothing.
  BOOL Post(UINT mouseMessage, int x, int y) const;

 private:
  HWND window_;
  UINT id_;
  UINT message_;
};

// Turns button presses and releases on an icon into the mouse messages a
// window expects: a second left press soon after the first and close to it
// is a double click.
class ClickSequence {
 public:
  static constexpr std::uint32_t kDoubleClickMs = 500;
  static constexpr int kDoubleClickSlop = 4;  // pixels either way

  // `button`: 1 left, 2 middle, 3 right; `timeMs`: the event's time. The
  // mouse message, or nothing for other buttons.
  std::optional<UINT> Press(int button, int x, int y, std::uint32_t timeMs);
  std::optional<UINT> Release(int button);

 private:
  bool havePress_ = false;
  bool lastWasDouble_ = false;
  int lastX_ = 0;
  int lastY_ = 0;
  std::uint32_t lastTime_ = 0;
};

}  // namespace vexmira::shell_tray
