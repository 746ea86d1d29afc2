// x11-portal-parent-probe: the file dialog of a window on an X server, asked
// through a stand-in portal on a private bus (x11_portal_parent_test.sh).
// Shows a window titled "vexmira portal owner", opens the file dialog with it
// as the owner, prints "parent <the handle the portal was given>", then keeps
// the window up for ten seconds so the test can look it up.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "fake_portal.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_functions.h"
#include "support/private_session_bus.h"

namespace {

void PumpFor(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < end) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int main() {
  PrivateSessionBus bus;
  if (bus.Address().empty()) {
    std::printf("no bus\n");
    return 1;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
  vexmira::ui::DialogScript::Use(nullptr);
  FakePortal portal(bus.Address(), {1, {}, "", false});
  WNDCLASSA c;
  c.lpfnWndProc = DefWindowProcA;
  c.lpszClassName = "VexmiraPortalProbe";
  c.hbrBackground = reinterpret_cast<HBRUSH>(5 + 1);  // the window colour
  if (!portal.Serving() || RegisterClassA(&c) == 0) return 1;
  HWND window = CreateWindowExA(0, "VexmiraPortalProbe", "vexmira portal owner", WS_POPUP | WS_VISIBLE, 50, 50, 200,
                                150, nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) return 1;
  PumpFor(std::chrono::milliseconds(200));
  char file[256] = {};
  OPENFILENAMEA request;
  request.hwndOwner = window;
  request.lpstrFile = file;
  request.nMaxFile = sizeof file;
  GetOpenFileNameA(&request);
  const auto calls = portal.Calls();
  std::printf("parent %s\n", calls.empty() ? "(no call)" : calls[0].parent.c_str());
  std::fflush(stdout);
  PumpFor(std::chrono::seconds(10));
  DestroyWindow(window);
  return 0;
}
