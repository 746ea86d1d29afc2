#pragma once
// The presenter that shows each top-level surface as a real X window.
//
// Window surfaces are plain top-level windows without decorations (the
// program draws its own frames); popup menus, drop-down lists and tooltips
// are override-redirect windows. A surface's shape becomes the window's
// XShape bounding and input shape. Pointer and keyboard events are reported
// in screen coordinates with desktop-style virtual key codes; exposure is
// reported so the window layer re-presents the area.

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
