#pragma once
// The object behind a window handle. Only the thread that owns the window
// reads or changes it; other threads reach a window only by posting.

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/pixel_region.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_handles.h"

class Surface;

namespace vexmira::ui {

struct WindowClass;

// Private data a built-in class keeps with each of its windows.
class WindowExtension {
 public:
  virtual ~WindowExtension() = default;
};

// What a top-level window shows: its pixels and the presenter's surface.
struct TopLevelStore {
  std::shared_ptr<Surface> pixels;
  std::uint64_t presenterSurface = 0;
  bool mapped = false;
  PixelRegion dirty;  // window coordinates, not yet presented
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<const WindowClass> windowClass;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  HWND parent = nullptr;             // children only
  HWND owner = nullptr;              // top-level windows only
  std::vector<HWND> children;        // z-order: front is the top
  RECT rect{};                       // window rectangle: parent client coordinates, or screen
  LONG_PTR id = 0;                   // GWLP_ID of a child
  LONG_PTR userData = 0;             // GWLP_USERDATA
  LONG_PTR dialogSlots[3] = {0, 0, 0};  // DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER
  HINSTANCE instance = nullptr;
  std::map<std::string, void*> properties;
  HRGN shapeHandle = nullptr;        // owned; SetWindowRgn
  PixelRegion shape;                 // the same, window coordinates
  bool hasShape = false;
  PixelRegion update;                // client coordinates
  bool eraseNeeded = false;
  bool frameNeeded = false;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  HMENU systemMenu = nullptr;
  std::shared_ptr<MessageQueue> queue;
  std::thread::id thread;
  std::unique_ptr<WindowExtension> extension;
  std::unique_ptr<TopLevelStore> store;
  std::atomic<bool> destroying{false};  // read by posting threads
  bool minimized = false;
  bool created = false;

  bool IsChild() const;
  bool Visible() const;
  RECT ClientInsets() const;            // left, top, right, bottom widths of the frame
  RECT ClientRect() const;              // client coordinates: 0,0 .. w,h
  RECT ClientRectInWindow() const;      // window coordinates
};

}  // namespace vexmira::ui
