#pragma once
// Which framework object belongs to which handle, per user-interface
// thread: the permanent map of attached objects, temporary wrappers for
// handles nobody attached, and the message being handled.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gfx/gdi_handles.h"
#include "platform/ui/window_messages.h"

class CWnd;
class CDC;
class CMenu;
class CBitmap;

namespace vexmira::framework {

struct ThreadMaps {
  std::unordered_map<HWND, CWnd*> windows;
  std::unordered_map<HWND, std::unique_ptr<CWnd>> temporaryWindows;
  std::unordered_map<HDC, std::unique_ptr<CDC>> temporaryDcs;
  std::unordered_map<HBITMAP, std::unique_ptr<CBitmap>> temporaryBitmaps;
  std::unordered_map<HMENU, std::unique_ptr<CMenu>> temporaryMenus;
  std::vector<MSG> current;  // innermost last
  CWnd* creating = nullptr;
};

ThreadMaps& Maps();
// Drops the temporary wrappers; done when the outermost message handler returns.
void DropTemporaries();

}  // namespace vexmira::framework
