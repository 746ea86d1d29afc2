// Showing, hiding, moving, sizing, stacking, enabling and shaping windows,
// and activation.

#include <algorithm>

#include "platform/base/last_error.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/windows/window_internal.h"

namespace vexmira::ui {

namespace {

display::Box BoxOf(const RECT& r) { return display::Box{r.left, r.top, r.right, r.bottom}; }

// Only a top-level window with a store has a presenter surface. The store is resized only when the
// size changed, but the presenter is sent the whole rectangle on every call.
void ApplyTopLevelGeometry(Window& w, bool sized) {
  if (!w.store) return;
  if (sized) ResizeStore(w);
  if (w.store->presenterSurface != 0) Desktop::Instance().Presenter().MoveSurface(w.store->presenterSurface, BoxOf(w.rect));
}

// On show, stacking is synced again and the whole window is marked dirty in window coordinates,
// e.g. rect 100,50..400,250 marks 0,0..300,200.
void ShowTopLevel(Window& w, bool show) {
  if (!w.store) return;
  auto& presenter = Desktop::Instance().Presenter();
  if (w.store->presenterSurface == 0) return;
  // The desktop may have minimised it while hidden; it comes back as the window layer has it.
  if (show) presenter.SetMinimized(w.store->presenterSurface, w.minimized);
  presenter.ShowSurface(w.store->presenterSurface, show);
  if (show) {
    Desktop::Instance().SyncPresenterStacking();
    MarkDirty(w, RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top});
  }
}

// `windowPoint` is in window coordinates and right and bottom edges are excluded: a width of 300
// accepts x 0..299. A window without a shape hits across its whole box.
bool HitsShape(const Window& w, POINT windowPoint) {
  const SIZE s = WindowSize(w);
  if (windowPoint.x < 0 || windowPoint.y < 0 || windowPoint.x >= s.cx || windowPoint.y >= s.cy) return false;
  return !w.hasShape || w.shape.Contains(windowPoint.x, windowPoint.y);
}

// Deepest visible, enabled descendant of `w` under the client point.
HWND DeepestAt(Window& w, POINT client) {
  // Children are scanned from the front of the vector, which is the top of the z-order, so the
  // first hit wins.
  for (HWND h : w.children) {
    Window* c = Any(h);
    if (c == nullptr || !c->Visible()) continue;
    // A child's rect is in its parent's client coordinates, so this gives the child's window
    // coordinates, and the insets below give its client coordinates.
    const POINT inChild{client.x - c->rect.left, client.y - c->rect.top};
    if (!HitsShape(*c, inChild)) continue;
    // A disabled child under the point ends the search with `w` itself, not the child.
    if ((c->style & WS_DISABLED) != 0) return w.handle;
    const RECT in = c->ClientInsets();
    const POINT childClient{inChild.x - in.left, inChild.y - in.top};
    const RECT cr = c->ClientRect();
    if (childClient.x >= 0 && childClient.y >= 0 && childClient.x < cr.right && childClient.y < cr.bottom)
      return DeepestAt(*c, childClient);
    // The point is on the child's frame, not its client area, so the search stops at the child.
    return h;
  }
  return w.handle;
}

}  // namespace

// `area` is in the parent's client coordinates, as a child's rect is; an unknown parent is
// ignored.
void ExposeParentArea(HWND parent, const RECT& area) {
  Window* p = Any(parent);
  if (p == nullptr) return;
  InvalidateClientArea(*p, PixelRegion(area), true, true);
}

}  // namespace vexmira::ui

using namespace vexmira::ui;

BOOL IsWindowVisible(HWND handle) {
  // WS_VISIBLE on the window and its ancestors; a minimised window stays visible.
  Window* w = Any(handle);
  if (w == nullptr) return FALSE;
  // Walks up through parents, and succeeds at the first top-level window once every window on the
  // way had WS_VISIBLE.
  for (; w != nullptr; w = w->IsChild() ? Any(w->parent) : nullptr) {
    if (!w->Visible()) return FALSE;
    if (!w->IsChild()) return TRUE;
  }
  // Reached only when a child's parent handle no longer resolves.
  return FALSE;
}

BOOL IsWindowEnabled(HWND handle) {
  Window* w = Any(handle);
  // Only the window's own WS_DISABLED is checked, not its ancestors'.
  return (w != nullptr && (w->style & WS_DISABLED) == 0) ? TRUE : FALSE;
}

BOOL IsIconic(HWND handle) {
  Window* w = Any(handle);
  // Reads the minimised flag, not the WS_MINIMIZE style.
  return (w != nullptr && w->minimized) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND handle) {
  Window* w = Any(handle);
  return (w != nullptr && (w->style & WS_MAXIMIZE) != 0) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND handle, BOOL enable) {
  Window* w = Own(handle);
  if (w == nullptr) return FALSE;
  // The result is the previous state, nonzero meaning it was disabled.
  const BOOL wasDisabled = (w->style & WS_DISABLED) != 0 ? TRUE : FALSE;
  // Already in the requested state: e.g. enable on an enabled window returns FALSE with no
  // WM_ENABLE and no repaint.
  if ((enable != FALSE) == (wasDisabled == FALSE)) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    auto& t = CurrentThread();
    // Capture held by the window or a descendant gets WM_CANCELMODE before it is released, and
    // focus inside it is cleared next.
    if (t.capture != nullptr && (t.capture == handle || IsChild(handle, t.capture))) {
      SendMessageA(t.capture, WM_CANCELMODE, 0, 0);
      ReleaseCapture();
    }
    if (t.focus != nullptr && (t.focus == handle || IsChild(handle, t.focus))) SetFocus(nullptr);
  }
  SendMessageA(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
  // Looked up again because the WM_ENABLE handler may have destroyed the window.
  if (Window* again = Any(handle)) InvalidateWholeWindow(*again, true);
  return wasDisabled;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Window* w = Own(handle);
  if (w == nullptr) return FALSE;
  WINDOWPOS pos;
  pos.hwnd = handle;
  pos.hwndInsertAfter = insertAfter;
  // NOMOVE and NOSIZE keep the current values; a negative width or height becomes 0.
  pos.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
  pos.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
  pos.cx = (flags & SWP_NOSIZE) ? w->rect.right - w->rect.left : std::max(0, width);
  pos.cy = (flags & SWP_NOSIZE) ? w->rect.bottom - w->rect.top : std::max(0, height);
  pos.flags = flags;
  // The WM_WINDOWPOSCHANGING handler may rewrite `pos`, flags included, and may destroy the
  // window, hence the second lookup.
  if ((flags & SWP_NOSENDCHANGING) == 0) SendMessageA(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  w = Any(handle);
  if (w == nullptr) return FALSE;
  flags = pos.flags;

  const RECT oldRect = w->rect;
  const bool wasShown = ShownOnScreen(*w);
  // Clamped again because the handler may have set a negative size.
  const RECT newRect{pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)};
  const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  const bool sized = RectWidth(newRect) != RectWidth(oldRect) || RectHeight(newRect) != RectHeight(oldRect);
  // Flags gain NOMOVE or NOSIZE when nothing changed, so WM_WINDOWPOSCHANGED reports only real
  // changes; e.g. the same x,y with a new width adds SWP_NOMOVE.
  if (!moved) flags |= SWP_NOMOVE;
  if (!sized) flags |= SWP_NOSIZE;
  w->rect = newRect;

  if ((flags & SWP_NOZORDER) == 0) {
    if (w->IsChild()) {
      if (Window* p = Any(w->parent)) {
        // HWND_BOTTOM goes to the back, the three top values to the front, and a sibling handle
        // places the window just after that sibling, i.e. below it; an unknown sibling puts it at
        // the front.
        std::erase(p->children, handle);
        if (insertAfter == HWND_BOTTOM) {
          p->children.push_back(handle);
        } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
          p->children.insert(p->children.begin(), handle);
        } else {
          auto it = std::find(p->children.begin(), p->children.end(), insertAfter);
          p->children.insert(it == p->children.end() ? p->children.begin() : it + 1, handle);
        }
      }
    } else {
      if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
      if (insertAfter == HWND_BOTTOM) {
        Desktop::Instance().StackBottom(handle);
      } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        Desktop::Instance().StackTop(handle);
      } else {
        Desktop::Instance().StackAfter(handle, insertAfter);
      }
      // An owner never rises above what it owns.
      if ((flags & SWP_NOOWNERZORDER) == 0) {
        for (HWND other : Desktop::Instance().TopLevels()) {
          Window* o = Any(other);
          if (o != nullptr && o->owner == handle && o->Visible()) Desktop::Instance().StackTop(other);
        }
      }
    }
  }

  if (!w->IsChild()) ApplyTopLevelGeometry(*w, sized);

  if (flags & SWP_SHOWWINDOW) {
    w->style |= WS_VISIBLE;
    if (!w->IsChild()) ShowTopLevel(*w, true);
  }
  if (flags & SWP_HIDEWINDOW) {
    w->style &= ~WS_VISIBLE;
    if (!w->IsChild()) ShowTopLevel(*w, false);
    auto& t = CurrentThread();
    // Focus inside a hidden child moves to its parent; for a top-level window the focus is not
    // changed here.
    if (t.focus != nullptr && (t.focus == handle || IsChild(handle, t.focus))) {
      if (w->IsChild()) SetFocus(w->parent);
    }
  }

  const bool nowShown = ShownOnScreen(*w);
  if ((flags & SWP_NOREDRAW) == 0) {
    // The old rectangle of a child that was shown and then moved, resized or hidden is repainted
    // in the parent, so the uncovered area is redrawn.
    if (w->IsChild() && wasShown && (moved || sized || !nowShown)) ExposeParentArea(w->parent, oldRect);
    if (nowShown && (sized || moved || (flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) || !wasShown))
      InvalidateWholeWindow(*w, true);
  }

  // The handler gets the final rectangle and the adjusted flags.
  pos.flags = flags;
  pos.x = newRect.left;
  pos.y = newRect.top;
  pos.cx = RectWidth(newRect);
  pos.cy = RectHeight(newRect);
  SendMessageA(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(handle, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND handle) {
  return SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND handle, int command) {
  Window* w = Own(handle);
  if (w == nullptr) return FALSE;
  // Every path returns the visibility from before the call.
  const BOOL wasVisible = w->Visible() ? TRUE : FALSE;
  switch (command) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      // WM_SHOWWINDOW is sent before the hide takes effect.
      SendMessageA(handle, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (CurrentThread().active == handle) {
        Window* again = Any(handle);
        // Clearing `active` first means SetActiveWindow sees no previous window, so the hidden
        // window gets no deactivation messages; activation passes to an enabled owner.
        CurrentThread().active = nullptr;
        if (again != nullptr && again->owner != nullptr && IsWindowEnabled(again->owner)) SetActiveWindow(again->owner);
      }
      return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      // Minimising is ignored for children.
      if (w->IsChild()) return wasVisible;
      // A window already minimised is left alone (the desktop may have done it).
      if (w->minimized && wasVisible) return wasVisible;
      w->minimized = true;
      // A minimised window stays WS_VISIBLE; its WM_SIZE carries lParam 0.
      w->style |= WS_MINIMIZE | WS_VISIBLE;
      PublishMinimized(*w);
      SendMessageA(handle, WM_SIZE, SIZE_MINIMIZED, 0);
      if (CurrentThread().active == handle) SetActiveWindow(nullptr);
      return wasVisible;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWMAXIMIZED:
      if (w->minimized) {
        w->minimized = false;
        w->style &= ~WS_MINIMIZE;
        PublishMinimized(*w);
        const RECT c = w->ClientRect();
        // The client width and height go in the low and high words of lParam.
        SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
        w = Any(handle);
        if (w == nullptr) return wasVisible;
        // Shown and activated again like a window coming up.
        w->style &= ~WS_VISIBLE;
      }
      [[fallthrough]];
    default: {
      // A window that is already visible is left unchanged.
      if (!w->Visible()) {
        SendMessageA(handle, WM_SHOWWINDOW, TRUE, 0);
        const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
        // Children keep their place among their siblings (it is the tab order).
        const bool restack = activate && !w->IsChild();
        SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | (restack ? 0u : SWP_NOZORDER | SWP_NOACTIVATE));
        Window* again = Any(handle);
        if (again != nullptr && activate && !again->IsChild()) SetActiveWindow(handle);
      }
      return wasVisible;
    }
  }
}

int SetWindowRgn(HWND handle, HRGN region, BOOL redraw) {
  Window* w = Own(handle);
  if (w == nullptr) return 0;
  const bool wasShown = ShownOnScreen(*w);
  // The window owns `region` from here on; the old region is deleted unless it is the same handle,
  // and null removes the shape.
  if (w->shapeHandle != nullptr && w->shapeHandle != region) DeleteObject(w->shapeHandle);
  w->shapeHandle = region;
  w->hasShape = region != nullptr;
  w->shape = region != nullptr ? PixelRegion::FromRects(GetRegionRects(region)) : PixelRegion();
  // A top-level window always updates the presenter, while a child exposes its parent only when
  // shown and `redraw` is set.
  if (!w->IsChild()) {
    UpdateShapeOnPresenter(*w);
  } else if (wasShown && redraw) {
    ExposeParentArea(w->parent, w->rect);
  }
  if (redraw && ShownOnScreen(*w)) InvalidateWholeWindow(*w, true);
  return 1;
}

int GetWindowRgn(HWND handle, HRGN region) {
  Window* w = Any(handle);
  if (w == nullptr || region == nullptr || !w->hasShape) return ERROR;
  // Copies into the caller's region and returns CombineRgn's region kind; ERROR when no shape is
  // set.
  return CombineRgn(region, w->shapeHandle, nullptr, RGN_COPY);
}

HWND WindowFromPoint(POINT point) {
  // The first shown top-level window in TopLevels() order whose shape holds the point wins; a
  // disabled one or a hit on its frame returns it without descending.
  for (HWND h : Desktop::Instance().TopLevels()) {
    Window* w = Any(h);
    if (w == nullptr || !ShownOnScreen(*w)) continue;
    const POINT inWindow{point.x - w->rect.left, point.y - w->rect.top};
    if (!HitsShape(*w, inWindow)) continue;
    if ((w->style & WS_DISABLED) != 0) return h;
    const RECT in = w->ClientInsets();
    const POINT client{inWindow.x - in.left, inWindow.y - in.top};
    const RECT cr = w->ClientRect();
    if (client.x >= 0 && client.y >= 0 && client.x < cr.right && client.y < cr.bottom) return DeepestAt(*w, client);
    return h;
  }
  return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Window* w = Any(parent);
  if (w == nullptr) return nullptr;
  const RECT cr = w->ClientRect();
  // `point` is in the parent's client coordinates; unlike DeepestAt, disabled children can be
  // returned and only direct children are checked.
  if (point.x < 0 || point.y < 0 || point.x >= cr.right || point.y >= cr.bottom) return nullptr;
  for (HWND h : w->children) {
    Window* c = Any(h);
    if (c == nullptr || !c->Visible()) continue;
    if (HitsShape(*c, POINT{point.x - c->rect.left, point.y - c->rect.top})) return h;
  }
  return parent;
}

HWND SetActiveWindow(HWND handle) {
  auto& t = CurrentThread();
  HWND previous = t.active;
  if (handle != nullptr) {
    Window* w = Own(handle);
    if (w == nullptr) return nullptr;
    // Activation always goes to the root, so activating a child activates its top-level window.
    handle = RootOf(*w);
  }
  // Activating the active window again sends nothing.
  if (handle == previous) return previous;
  if (previous != nullptr && IsWindow(previous)) {
    SendMessageA(previous, WM_NCACTIVATE, FALSE, 0);
    // Each side's WM_ACTIVATE lParam names the other window.
    SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(handle));
  }
  t.active = handle;
  if (handle != nullptr) {
    SendMessageA(handle, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(handle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
  } else if (t.focus != nullptr) {
    SetFocus(nullptr);
  }
  return previous;
}

HWND GetActiveWindow() { return CurrentThread().active; }

BOOL SetForegroundWindow(HWND handle) {
  // Only windows of the calling thread; the root is raised, then activated.
  if (Own(handle) == nullptr) return FALSE;
  BringWindowToTop(GetAncestor(handle, GA_ROOT));
  SetActiveWindow(handle);
  return TRUE;
}

// The same per-thread value as GetActiveWindow.
HWND GetForegroundWindow() { return CurrentThread().active; }
