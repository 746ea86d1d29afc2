// The "HtmlView" class: the place an HTML view takes in a dialog. For now
// a child window that paints nothing of its own (its parent's pixels show
// through) and takes every message the default way.

#include "platform/ui/controls/builtin_classes.h"
#include "platform/ui/window_functions.h"

namespace vexmira::ui {

LRESULT HtmlViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace vexmira::ui
