// Moving a top-level window with the pointer: the modal loop behind a press
// on a caption (WM_NCLBUTTONDOWN with HTCAPTION, then SC_MOVE).
//
// The window follows the pointer by the distance it travelled since the
// loop began, until the left button is released; Esc puts it back where it
// was. Messages that are not pointer or keyboard input are dispatched as
// usual meanwhile, so painting and posted messages go on.

#include "platform/ui/input_functions.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/paint_functions.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/windows/window_internal.h"

namespace vexmira::ui {

namespace {

bool IsPointerOrKey(UINT m) {
  return (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL) || (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONUP) ||
         (m >= WM_KEYDOWN && m <= WM_SYSCHAR);
}

}  // namespace

void RunMoveLoop(HWND window) {
  Window* w = Own(window);
  if (w == nullptr || w->IsChild()) return;
  auto& desktop = Desktop::Instance();
  // A press that already ended (the release came before this message) moves nothing.
  if (!desktop.buttons[1]) return;
  const POINT start = desktop.cursor;
  const RECT startRect = w->rect;
  SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(window);
  if (w->store && w->store->presenterSurface != 0) desktop.Presenter().GrabPointer(w->store->presenterSurface);

  bool done = false;
  while (!done && IsWindow(window) && GetCapture() == window) {
    MSG m;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (!IsPointerOrKey(m.message)) {
      DispatchMessageA(&m);
      continue;
    }
    switch (m.message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
        SetWindowPos(window, nullptr, startRect.left + (m.pt.x - start.x), startRect.top + (m.pt.y - start.y), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        UpdateWindow(window);
        break;
      case WM_LBUTTONUP:
      case WM_NCLBUTTONUP:
        SetWindowPos(window, nullptr, startRect.left + (m.pt.x - start.x), startRect.top + (m.pt.y - start.y), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        done = true;
        break;
      case WM_KEYDOWN:
        if (m.wParam == VK_ESCAPE) {
          SetWindowPos(window, nullptr, startRect.left, startRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          done = true;
        } else if (m.wParam == VK_RETURN) {
          done = true;
        }
        break;
      default:
        break;  // other input is swallowed while moving
    }
  }
  if (desktop.HasPresenter()) desktop.Presenter().UngrabPointer();
  if (GetCapture() == window) ReleaseCapture();
  if (IsWindow(window)) SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace vexmira::ui
