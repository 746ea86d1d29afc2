#pragma once
// The presenter that shows each top-level surface as a real X window.
//
// Window surfaces are plain top-level windows without decorations (the
// program draws its own frames); popup menus, drop-down lists and tooltips
// are override-redirect windows. A surface's shape becomes the window's
// XShape bounding and input shape. Pointer and keyboard events are reported
// in screen coordinates with desktop-style virtual key codes; exposure is
// reported so the window layer re-presents the area.
//
// For task bars and switchers a top-level window carries its title
// (_NET_WM_NAME in UTF-8, and WM_NAME), its class ("vexmira", "Vexmira"),
// its icons (_NET_WM_ICON) and a normal window type; one without a task-bar
// entry has _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER. Minimising asks the
// window manager to iconify the window (without one, the window is unmapped
// until it is brought back); the window manager minimising or restoring it
// by itself (WM_STATE, _NET_WM_STATE_HIDDEN) is reported as Minimized or
// Restored, and never echoes a change the program asked for.

#include <memory>
#include <string>

#include "platform/display/presenter.h"

namespace vexmira::display {

class X11Presenter : public Presenter {
 public:
  // Connects to $DISPLAY; null with the reason when that fails.
  static std::unique_ptr<X11Presenter> Open(std::string& error);
};

}  // namespace vexmira::display
