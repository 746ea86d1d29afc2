/*
 * Makes the main dialog from template IDD_VEXMIRA_DIALOG for tests and measures its controls.
 * MakeMainDialog registers the program's resources, installs a headless 800 x 600 presenter only
 * when the desktop has none, and registers a default-procedure window class named HtmlView only
 * when that name is not yet known, so repeat calls reuse both. ControlRectangle maps a control's
 * screen rectangle into the dialog's client coordinates.
 */
#include "resources/made_main_dialog.h"

#include <memory>

#include "platform/display/headless_presenter.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/window_class.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

LRESULT PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

INT_PTR QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

}  // namespace

HWND MakeMainDialog() {
  RegisterProgramResources();
  auto& desktop = vexmira::ui::Desktop::Instance();
  if (!desktop.HasPresenter())
    desktop.UsePresenter(std::make_unique<vexmira::display::HeadlessPresenter>(vexmira::display::Box{0, 0, 800, 600}));
  WNDCLASSA existing{};
  if (!GetClassInfoA(nullptr, "HtmlView", &existing)) {
    WNDCLASSA banner{};
    banner.lpfnWndProc = PlainWindowProc;
    banner.lpszClassName = "HtmlView";
    // If the class cannot be registered, the dialog is not attempted and null is returned.
    if (RegisterClassA(&banner) == 0) return nullptr;
  }
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(IDD_VEXMIRA_DIALOG)), nullptr,
                            QuietDialogProc, 0);
}

RECT ControlRectangle(HWND dialog, int id) {
  RECT box{};
  GetWindowRect(GetDlgItem(dialog, id), &box);
  POINT topLeft{box.left, box.top};
  POINT bottomRight{box.right, box.bottom};
  ScreenToClient(dialog, &topLeft);
  ScreenToClient(dialog, &bottomRight);
  return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}
