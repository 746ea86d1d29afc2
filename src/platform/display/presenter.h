#pragma once
// A presenter shows the window layer's top-level windows somewhere: on an
// X server (`x11`) or nowhere but in memory (`headless`). It knows nothing
// of windows or messages: it is given surfaces (rectangles of pixels with an
// optional shape) and reports what the user does as input events.
//
// Threads: a presenter is used by the user-interface thread only, except
// Wake(), which any thread may call.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexmira::display {

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Box&, const Box&) = default;
};

using SurfaceId = std::uint64_t;

enum class SurfaceRole { Window, PopupMenu, DropDownList, MessageBox, Tooltip };

struct SurfaceOptions {
  SurfaceRole role = SurfaceRole::Window;
  std::string title;
  SurfaceId transientFor = 0;  // the owner's surface, 0 for none
  bool topmost = false;
  bool taskbarEntry = false;  // listed by task bars and window switchers as an application window
};

// One picture of a surface's icon: width x height pixels 0xAARRGGBB with
// straight (not premultiplied) alpha, rows from the top.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  friend bool operator==(const IconImage&, const IconImage&) = default;
};

// 32-bit pixels, blue green red alpha in memory (0xAARRGGBB), rows from the top.
struct PixelView {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // pixels per row
};

struct InputEvent {
  enum class Kind {
    PointerMove,   // x, y
    ButtonDown,    // x, y, button
    ButtonUp,      // x, y, button
    KeyDown,       // key (virtual key), character (Unicode, 0 for none)
    KeyUp,         // key
    PointerLeft,   // the pointer left every surface of this program
    Expose,        // surface, area (surface coordinates)
    CloseRequest,  // surface
    Minimized,     // surface: the desktop minimised it (a task bar click, a window manager key)
    Restored,      // surface: the desktop brought it back from minimised
  };
  Kind kind = Kind::PointerMove;
  SurfaceId surface = 0;
  int x = 0;  // screen coordinates
  int y = 0;
  int button = 0;  // 1 left, 2 middle, 3 right
  unsigned key = 0;
  std::uint32_t character = 0;
  bool shift = false;
  bool control = false;
  bool alt = false;
  Box area;
  std::uint32_t time = 0;  // milliseconds
};

class Presenter {
 public:
  virtual ~Presenter() = default;

  virtual std::string Name() const = 0;
  virtual Box Screen() const = 0;

  virtual SurfaceId CreateSurface(const Box& screenArea, const SurfaceOptions& options) = 0;
  virtual void DestroySurface(SurfaceId surface) = 0;
  virtual void MoveSurface(SurfaceId surface, const Box& screenArea) = 0;
  virtual void ShowSurface(SurfaceId surface, bool visible) = 0;
  // Restacks every surface: `order` lists them from the top down.
  virtual void Restack(const std::vector<SurfaceId>& order) = 0;
  // The visible and input-taking pixels, surface coordinates; nullopt for the whole rectangle.
  virtual void SetShape(SurfaceId surface, const std::optional<std::vector<Box>>& shape) = 0;
  virtual void SetTitle(SurfaceId surface, const std::string& title) = 0;
  // The pictures task bars and switchers show for the surface, any sizes;
  // empty for none.
  virtual void SetIcons(SurfaceId surface, const std::vector<IconImage>& icons) = 0;
  virtual void SetTaskbarEntry(SurfaceId surface, bool entry) = 0;
  // Minimises the surface (it stays shown, as an entry of the desktop's task
  // bar) or brings it back. A surface already in the state asked for is left
  // alone; one that is not shown takes the state when it is shown. The
  // desktop changing the state by itself is reported as Minimized / Restored.
  virtual void SetMinimized(SurfaceId surface, bool minimized) = 0;
  // Shows `area` (surface coordinates) of the surface's pixels.
  virtual void Present(SurfaceId surface, const PixelView& pixels, const Box& area) = 0;

  // Pointer grab while a popup menu or a window move is in progress, so
  // that presses outside this program's surfaces are still reported.
  virtual void GrabPointer(SurfaceId surface) = 0;
  virtual void UngrabPointer() = 0;

  // A descriptor that becomes readable when events wait, or -1.
  virtual int EventFd() const = 0;
  // Appends the events that arrived since the last call, without waiting.
  virtual void ReadEvents(std::vector<InputEvent>& out) = 0;
  virtual std::optional<std::pair<int, int>> PointerPosition() const = 0;

  // The whole screen as the user would see it (the program's surfaces over
  // a background), for screenshots. Empty when the presenter cannot read it.
  virtual std::vector<std::uint32_t> CaptureScreen(Box& area) = 0;

  // The surface as other programs name a parent window in the desktop
  // portals: "x11:<hexadecimal window id>"; empty when it has no such name.
  virtual std::string ExternalHandle(SurfaceId) const { return {}; }
};

// The presenter chosen by VEXMIRA_DISPLAY: "x11" (the default when DISPLAY
// is set), "headless" (the default otherwise). An x11 presenter that cannot
// open its display falls back to headless, with a note on standard error.
std::unique_ptr<Presenter> CreatePresenterFromEnvironment();

}  // namespace vexmira::display
