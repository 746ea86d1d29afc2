#pragma once
// Window classes: a name, a window procedure and the defaults every window
// of the class starts with.

#include <string>

#include "platform/gfx/gdi_handles.h"
#include "platform/ui/ui_handles.h"

struct WNDCLASSA {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
};

// Registers a class for this process. Returns 0 (ERROR_CLASS_ALREADY_EXISTS)
// when the name is taken; names compare without regard to case.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, const char* className, WNDCLASSA* out);
// Copies the window's class name; returns its length.
int GetClassNameA(HWND window, char* buffer, int size);
inline ATOM RegisterClass(const WNDCLASSA* c) { return RegisterClassA(c); }

namespace vexmira::ui {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  HBRUSH background = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
};

}  // namespace vexmira::ui
