/*
 * Turns a checked ControlRequest into the window message it stands for. SetFormat and SetFrameRate
 * both become WM_USER and differ in wParam, which is 0 only for a frame rate, since parsing
 * refuses a width of 0.
 */
#include "shell/control_request.h"

OutsideMessage MessageForRequest(const ControlRequest& request) {
  OutsideMessage out;
  switch (request.action) {
    case ControlAction::SelectDevice:
      out.message = WM_COPYDATA;
      out.copyData.assign(request.deviceName.begin(), request.deviceName.end());
      out.copyData.push_back('\0');
      break;
    case ControlAction::SetFormat:
      out.message = WM_USER;
      out.wParam = static_cast<WPARAM>(request.width);
      out.lParam = static_cast<LPARAM>(request.height);
      break;
    case ControlAction::SetFrameRate:
      out.message = WM_USER;
      out.wParam = 0;
      out.lParam = static_cast<LPARAM>(request.frameRate);
      break;
    case ControlAction::Restore:
      // A restore looks to the window like a double click on tray icon 1.
      out.message = kOutsideRestoreMessage;
      out.wParam = kOutsideRestoreIconId;
      out.lParam = kDoubleClickMouseMessage;
      break;
  }
  return out;
}
