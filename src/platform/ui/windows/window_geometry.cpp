// Where a window lies: frames, client areas, screen and surface positions.

#include <algorithm>

#include "platform/base/last_error.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/windows/window_internal.h"

namespace vexmira::ui {

// Also returned for SM_CYCAPTION, so the metric and the client insets agree.
inline constexpr int kCaptionHeight = 20;

bool Window::IsChild() const { return (style & WS_CHILD) != 0; }
bool Window::Visible() const { return (style & WS_VISIBLE) != 0; }

// Returns the width of each side's non-client band, not a rectangle. Only one frame kind counts
// (thick 4, dialog 3, border 1), then edges add on. A thick-framed window with caption gets {4,
// 24, 4, 4}; WS_EX_CLIENTEDGE makes that {6, 26, 6, 6}.
RECT Window::ClientInsets() const {
  int frame = 0;
  int caption = 0;
  if ((style & WS_THICKFRAME) != 0) {
    frame = 4;
  } else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
    frame = 3;
  } else if ((style & WS_BORDER) != 0) {
    frame = 1;
  }
  // The caption counts only when both bits of WS_CAPTION are set.
  if ((style & WS_CAPTION) == WS_CAPTION) caption = kCaptionHeight;
  if ((exStyle & WS_EX_CLIENTEDGE) != 0) frame += 2;
  if ((exStyle & WS_EX_STATICEDGE) != 0) frame += 1;
  return RECT{frame, frame + caption, frame, frame};
}

// Client size is the window size less the insets, clamped at 0: 400x300 with {4, 24, 4, 4} gives
// {0, 0, 392, 272}.
RECT Window::ClientRect() const {
  const RECT in = ClientInsets();
  const LONG w = std::max<LONG>(0, rect.right - rect.left - in.left - in.right);
  const LONG h = std::max<LONG>(0, rect.bottom - rect.top - in.top - in.bottom);
  return RECT{0, 0, w, h};
}

RECT Window::ClientRectInWindow() const {
  const RECT in = ClientInsets();
  const RECT c = ClientRect();
  return RECT{in.left, in.top, in.left + c.right, in.top + c.bottom};
}

// Checks existence before thread so the two failures leave different last errors.
Window* Own(HWND handle) {
  Window* w = Desktop::Instance().Find(handle);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (w->thread != std::this_thread::get_id()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return nullptr;
  }
  return w;
}

Window* Any(HWND handle) { return Desktop::Instance().Find(handle); }

// Climbs parents to the top-level window; if a parent handle no longer resolves, the highest child
// reached is returned.
HWND RootOf(const Window& window) {
  const Window* w = &window;
  while (w->IsChild()) {
    const Window* p = Any(w->parent);
    if (p == nullptr) break;
    w = p;
  }
  return w->handle;
}

// Any hidden or minimised window on the way hides the whole chain; a parent that no longer
// resolves counts as not shown.
bool ShownOnScreen(const Window& window) {
  const Window* w = &window;
  while (w != nullptr) {
    if (!w->Visible() || w->minimized) return false;
    if (!w->IsChild()) return true;
    w = Any(w->parent);
  }
  return false;
}

// Unlike ShownOnScreen, a parent that no longer resolves ends the walk as enabled.
bool EnabledWithAncestors(const Window& window) {
  const Window* w = &window;
  while (w != nullptr) {
    if ((w->style & WS_DISABLED) != 0) return false;
    if (!w->IsChild()) return true;
    w = Any(w->parent);
  }
  return true;
}

// A top-level rect is already in screen coordinates; a child's is relative to its parent's client
// area, so the parent's client origin is added recursively, e.g. child at (10, 5) in a parent
// whose client starts at screen (104, 74) lies at (114, 79).
POINT WindowOriginOnScreen(const Window& window) {
  if (!window.IsChild()) return POINT{window.rect.left, window.rect.top};
  const Window* parent = Any(window.parent);
  POINT p = parent ? ClientOriginOnScreen(*parent) : POINT{0, 0};
  return POINT{p.x + window.rect.left, p.y + window.rect.top};
}

POINT ClientOriginOnScreen(const Window& window) {
  POINT p = WindowOriginOnScreen(window);
  const RECT in = window.ClientInsets();
  return POINT{p.x + in.left, p.y + in.top};
}

// The top-level window's surface covers its frame too, so the root itself sits at (0, 0).
POINT WindowOriginInRoot(const Window& window) {
  if (!window.IsChild()) return POINT{0, 0};
  const Window* parent = Any(window.parent);
  POINT p = parent ? ClientOriginInRoot(*parent) : POINT{0, 0};
  return POINT{p.x + window.rect.left, p.y + window.rect.top};
}

POINT ClientOriginInRoot(const Window& window) {
  POINT p = WindowOriginInRoot(window);
  const RECT in = window.ClientInsets();
  return POINT{p.x + in.left, p.y + in.top};
}

SIZE WindowSize(const Window& window) {
  return SIZE{std::max<LONG>(0, window.rect.right - window.rect.left),
              std::max<LONG>(0, window.rect.bottom - window.rect.top)};
}

namespace {

// The window's pixels (window coordinates) as its shape allows.
PixelRegion OwnArea(const Window& w) {
  const SIZE s = WindowSize(w);
  PixelRegion area(RECT{0, 0, s.cx, s.cy});
  if (w.hasShape) area.Intersect(w.shape);
  return area;
}

// A child's pixels in its parent's client coordinates.
PixelRegion AreaInParent(const Window& child) {
  PixelRegion area = OwnArea(child);
  area.Translate(child.rect.left, child.rect.top);
  return area;
}

}  // namespace

// The result starts in window coordinates; children are moved by the insets because their rects
// are in client coordinates.
PixelRegion VisibleRegion(const Window& window, bool client, bool clipChildren) {
  // Work in the window's own coordinates, then move to client ones.
  PixelRegion visible = OwnArea(window);
  const RECT in = window.ClientInsets();
  if (client) visible.Intersect(window.ClientRectInWindow());
  if (clipChildren) {
    for (HWND h : window.children) {
      const Window* c = Any(h);
      if (c == nullptr || !c->Visible()) continue;
      PixelRegion area = AreaInParent(*c);
      area.Translate(in.left, in.top);
      visible.Subtract(area);
    }
  }
  // Walk up: each ancestor's client area, shape and the siblings above.
  const Window* w = &window;
  POINT offset{0, 0};  // window's origin in the current ancestor's client coordinates
  // offset is the original window's origin in the current parent's client coordinates; translating
  // the parent's region by minus offset brings it into the original window's coordinates.
  while (w->IsChild()) {
    const Window* parent = Any(w->parent);
    if (parent == nullptr) break;
    offset.x += w->rect.left;
    offset.y += w->rect.top;
    PixelRegion parentClient(parent->ClientRect());
    if (parent->hasShape) {
      // The parent's shape is in its window coordinates, so it is moved by its insets into client
      // ones.
      PixelRegion shape = parent->shape;
      const RECT pin = parent->ClientInsets();
      shape.Translate(-pin.left, -pin.top);
      parentClient.Intersect(shape);
    }
    if ((w->style & WS_CLIPSIBLINGS) != 0) {
      // Siblings earlier in children lie above this one; the walk stops at itself so later ones do
      // not clip it.
      for (HWND h : parent->children) {
        if (h == w->handle) break;
        const Window* s = Any(h);
        if (s == nullptr || !s->Visible()) continue;
        parentClient.Subtract(AreaInParent(*s));
      }
    }
    parentClient.Translate(-offset.x, -offset.y);
    visible.Intersect(parentClient);
    // Adding the parent's insets turns offset into the origin in the parent's window coordinates,
    // ready for the next level: a child at (10, 5) under insets {4, 24} gives offset (14, 29).
    const RECT pin = parent->ClientInsets();
    offset.x += pin.left;
    offset.y += pin.top;
    w = parent;
  }
  if (client) visible.Translate(-in.left, -in.top);
  return visible;
}

}  // namespace vexmira::ui

using namespace vexmira::ui;

BOOL GetWindowRect(HWND handle, RECT* rect) {
  Window* w = Any(handle);
  if (w == nullptr || rect == nullptr) return FALSE;
  const POINT o = WindowOriginOnScreen(*w);
  const SIZE s = WindowSize(*w);
  *rect = RECT{o.x, o.y, o.x + s.cx, o.y + s.cy};
  return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
  Window* w = Any(handle);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = w->ClientRect();
  return TRUE;
}

BOOL ClientToScreen(HWND handle, POINT* point) {
  Window* w = Any(handle);
  if (w == nullptr || point == nullptr) return FALSE;
  const POINT o = ClientOriginOnScreen(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
  Window* w = Any(handle);
  if (w == nullptr || point == nullptr) return FALSE;
  const POINT o = ClientOriginOnScreen(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// A null handle stands for the screen, origin (0, 0). Points move by the difference of client
// origins; from (100, 50) to (30, 20) adds (70, 30). The return packs dx in the low word and dy in
// the high word, each cut to 16 bits; an unknown handle returns 0 and moves nothing.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0};
  POINT b{0, 0};
  if (from != nullptr) {
    Window* w = Any(from);
    if (w == nullptr) return 0;
    a = ClientOriginOnScreen(*w);
  }
  if (to != nullptr) {
    Window* w = Any(to);
    if (w == nullptr) return 0;
    b = ClientOriginOnScreen(*w);
  }
  const int dx = a.x - b.x;
  const int dy = a.y - b.y;
  for (UINT i = 0; i < count && points != nullptr; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

int GetSystemMetrics(int index) {
  // The screen sizes ask the presenter, creating it if none exists yet; the rest are fixed values,
  // and unknown indices give 0.
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return Desktop::Instance().Presenter().Screen().Width();
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
      return Desktop::Instance().Presenter().Screen().Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXICON:
    case SM_CYICON:
      return kIconSize;
    case SM_CYMENU:
      return 19;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return kSmallIconSize;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CMONITORS:
      return 1;
    default:
      return 0;
  }
}
