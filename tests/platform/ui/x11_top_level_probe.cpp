// x11-top-level-probe: one top-level window on the configured presenter, for
// the X11 test of what the desktop shows of it (x11_top_level_test.sh).
//
// The window (title "Vexmira \u2014 probe", WS_EX_APPWINDOW | WS_EX_TOOLWINDOW)
// sits at (100, 100), 200 x 150, with a 32 x 32 big and a 16 x 16 small icon.
// Standard input takes one command a line:
//   minimize | restore   ShowWindow(SW_MINIMIZE / SW_RESTORE) by the program
//   quit                 ends the program
// Standard output reports, one line each:
//   ready
//   syscommand minimize|restore       WM_SYSCOMMAND reached the window
//   size minimized|restored           WM_SIZE
//   done <command> iconic=<0|1>       a command from standard input was carried out

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/gfx/bmp_builder.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/system_commands.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_functions.h"

namespace {

constexpr WORD kIcon = 100;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// A square of the program's icon: an orange disc whose outside is transparent.
std::vector<std::uint8_t> IconFile(int side) {
  BmpLayout layout;
  layout.width = side;
  layout.height = side;
  layout.bitCount = 32;
  const double r = side / 2.0;
  for (int y = 0; y < side; ++y) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < side; ++x) {
      const double dx = x + 0.5 - r;
      const double dy = y + 0.5 - r;
      const bool inside = dx * dx + dy * dy <= r * r;
      row.insert(row.end(), {0x20, 0x80, 0xF0, static_cast<std::uint8_t>(inside ? 255 : 0)});
    }
    layout.rows.push_back(row);
  }
  return BuildBmp(layout);
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOMMAND) {
    const WPARAM command = wParam & 0xFFF0;
    if (command == SC_MINIMIZE) Say("syscommand minimize");
    if (command == SC_RESTORE) Say("syscommand restore");
  } else if (message == WM_SIZE) {
    if (wParam == SIZE_MINIMIZED) Say("size minimized");
    if (wParam == SIZE_RESTORED) Say("size restored");
  } else if (message == WM_DESTROY) {
    PostQuitMessage(0);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

std::string g_input;
HWND g_window = nullptr;

// Standard input is read without blocking, a piece at a time, from a timer.
void ReadCommands(HWND, UINT, UINT_PTR, DWORD) {
  char buffer[256];
  ssize_t got = 0;
  while ((got = read(STDIN_FILENO, buffer, sizeof buffer)) > 0) g_input.append(buffer, static_cast<size_t>(got));
  for (std::size_t end = g_input.find('\n'); end != std::string::npos; end = g_input.find('\n')) {
    const std::string command = g_input.substr(0, end);
    g_input.erase(0, end + 1);
    if (command == "minimize") ShowWindow(g_window, SW_MINIMIZE);
    if (command == "restore") ShowWindow(g_window, SW_RESTORE);
    if (command == "quit") {
      DestroyWindow(g_window);
      return;
    }
    Say("done " + command + " iconic=" + (IsIconic(g_window) ? "1" : "0"));
  }
}

}  // namespace

int main() {
  static const std::vector<std::uint8_t> big = IconFile(32);
  static const std::vector<std::uint8_t> small = IconFile(16);
  RegisterIconImage(kIcon, big);
  RegisterIconImage(kIcon, small);

  WNDCLASSA c;
  c.lpfnWndProc = Procedure;
  c.lpszClassName = "VexmiraProbe";
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  if (RegisterClassA(&c) == 0) return 1;
  g_window = CreateWindowExA(WS_EX_APPWINDOW | WS_EX_TOOLWINDOW, "VexmiraProbe", "Vexmira \xe2\x80\x94 probe",
                             WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr, nullptr, GetModuleHandleA(nullptr),
                             nullptr);
  if (g_window == nullptr) return 1;
  UniqueIcon bigIcon(static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kIcon), IMAGE_ICON,
                                                   kIconSize, kIconSize, 0)));
  UniqueIcon smallIcon(static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kIcon), IMAGE_ICON,
                                                     kSmallIconSize, kSmallIconSize, 0)));
  SendMessageA(g_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon.Get()));
  SendMessageA(g_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon.Get()));

  fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  SetTimer(nullptr, 0, 50, &ReadCommands);
  Say("ready");
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}
