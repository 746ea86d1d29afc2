#pragma once
// Keyboard focus, mouse capture, leave tracking, the pointer and keys, and
// input injection.

#include "platform/gfx/geometry.h"
#include "platform/ui/ui_handles.h"
#include "platform/ui/virtual_keys.h"

// Gives the keyboard focus to the window (WM_KILLFOCUS to the old one, then
// WM_SETFOCUS); null takes it away. Returns the window that had it.
HWND SetFocus(HWND window);
HWND GetFocus();

// Mouse messages go to the capturing window wherever the pointer is, until
// ReleaseCapture (WM_CAPTURECHANGED tells the window that loses it).
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

inline constexpr DWORD TME_HOVER = 0x00000001;
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_NONCLIENT = 0x00000010;
inline constexpr DWORD TME_QUERY = 0x40000000;
inline constexpr DWORD TME_CANCEL = 0x80000000;
inline constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

struct TRACKMOUSEEVENT {
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = 0;
};
// TME_LEAVE arms a single WM_MOUSELEAVE, posted when the pointer next moves
// off the window (or leaves the program's windows); TME_CANCEL disarms it.
// FALSE for a window that is not under the pointer when arming.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);
inline BOOL _TrackMouseEvent(TRACKMOUSEEVENT* request) { return TrackMouseEvent(request); }

BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// High bit set while the key (or mouse button: VK_LBUTTON...) is down.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);

inline constexpr DWORD INPUT_MOUSE = 0;
inline constexpr DWORD INPUT_KEYBOARD = 1;
inline constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
inline constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr DWORD MOUSEEVENTF_RIGHTDOWN = 0x0008;
inline constexpr DWORD MOUSEEVENTF_RIGHTUP = 0x0010;
inline constexpr DWORD MOUSEEVENTF_MIDDLEDOWN = 0x0020;
inline constexpr DWORD MOUSEEVENTF_MIDDLEUP = 0x0040;
inline constexpr DWORD MOUSEEVENTF_ABSOLUTE = 0x8000;
inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
inline constexpr DWORD KEYEVENTF_UNICODE = 0x0004;

struct MOUSEINPUT {
  LONG dx = 0;  // with MOUSEEVENTF_ABSOLUTE: 0..65535 across the screen; else a relative move in pixels
  LONG dy = 0;
  DWORD mouseData = 0;
  DWORD dwFlags = 0;
  DWORD time = 0;
  ULONG_PTR dwExtraInfo = 0;
};
struct KEYBDINPUT {
  WORD wVk = 0;
  WORD wScan = 0;  // with KEYEVENTF_UNICODE: the character
  DWORD dwFlags = 0;
  DWORD time = 0;
  ULONG_PTR dwExtraInfo = 0;
};
struct INPUT {
  DWORD type = INPUT_MOUSE;
  MOUSEINPUT mi;
  KEYBDINPUT ki;
};
// Queues input as if the user had made it; returns how many were queued.
UINT SendInput(UINT count, const INPUT* inputs, int size);

namespace vexmira::ui {

// Direct injection in screen pixels, the same path as SendInput. Handy for
// tests and tools that drive windows (any presenter).
void InjectPointerMove(int x, int y);
void InjectButton(int x, int y, int button, bool down);  // 1 left, 2 middle, 3 right
// `character` is the text the key types (0 for none).
void InjectKey(UINT virtualKey, bool down, char32_t character = 0);
// The desktop minimises (or restores) the window's top-level window by
// itself, as a task-bar click would; the window then gets WM_SYSCOMMAND with
// SC_MINIMIZE (SC_RESTORE). Headless presenter only (false otherwise, or for
// a window that is not shown or is already in that state on the desktop).
// Call it on the window's thread.
bool InjectDesktopMinimize(HWND window, bool minimized);

}  // namespace vexmira::ui
