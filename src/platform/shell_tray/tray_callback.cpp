/*
 * Turns tray icon input into window messages for the icon's owner. ClickSequence keeps the last
 * left press, so Press can tell a double click from a single one. Release keeps no state.
 * TrayCallback::Post puts the icon's callback message, its id in wParam and the mouse message in
 * lParam, on the window's queue.
 */
#include "platform/shell_tray/tray_callback.h"

#include <chrono>
#include <cstdlib>

#include "platform/ui/desktop.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_messages.h"

namespace vexmira::shell_tray {

BOOL TrayCallback::Post(UINT mouseMessage, int x, int y) const {
  if (message_ == 0) return FALSE;
  auto queue = ui::Desktop::Instance().QueueOf(window_);
  if (!queue) return FALSE;
  MSG m;
  m.hwnd = window_;
  m.message = message_;
  m.wParam = id_;
  m.lParam = static_cast<LPARAM>(mouseMessage);
  // The stamp is steady-clock milliseconds cut to 32 bits, not the time of the input event.
  m.time = static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
  m.pt = POINT{x, y};
  queue->Post(m);
  return TRUE;
}

std::optional<UINT> ClickSequence::Press(int button, int x, int y, std::uint32_t timeMs) {
  switch (button) {
    case 1: {
      // Unsigned subtraction keeps the gap right across a wrap: last 4294967000 and now 200 give
      // 496, within 500. A press right after a double click is never a double, so three quick
      // presses give down, double, down.
      const bool isDouble = havePress_ && !lastWasDouble_ && timeMs - lastTime_ <= kDoubleClickMs &&
                            std::abs(x - lastX_) <= kDoubleClickSlop && std::abs(y - lastY_) <= kDoubleClickSlop;
      havePress_ = true;
      lastWasDouble_ = isDouble;
      lastX_ = x;
      lastY_ = y;
      lastTime_ = timeMs;
      return isDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    }
    case 2:
      return WM_MBUTTONDOWN;
    case 3:
      return WM_RBUTTONDOWN;
    default:
      return std::nullopt;
  }
}

std::optional<UINT> ClickSequence::Release(int button) {
  switch (button) {
    case 1:
      return WM_LBUTTONUP;
    case 2:
      return WM_MBUTTONUP;
    case 3:
      return WM_RBUTTONUP;
    default:
      return std::nullopt;
  }
}

}  // namespace vexmira::shell_tray
