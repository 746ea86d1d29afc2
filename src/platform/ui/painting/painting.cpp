// Update areas, WM_PAINT, window device contexts and presenting surfaces.

#include <algorithm>

#include "platform/display/png_writer.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/paint_functions.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/windows/window_internal.h"

namespace vexmira::ui {

namespace {

// Copies the four edges unchanged, so both forms keep an exclusive right and bottom.
display::Box BoxOf(const RECT& r) { return display::Box{r.left, r.top, r.right, r.bottom}; }

// Rebuilds the region from its rectangle list, giving a region handle for the GDI calls that need
// one.
UniqueRegion ToHandle(const PixelRegion& region) { return UniqueRegion(CreateRegionFromRects(region.Rects())); }

// Contexts handed out by GetDC / BeginPaint, so ReleaseDC knows what they cover.
struct LentContext {
  // The lent context itself, matched by value in ReleaseDC.
  HDC dc;
  // The top-level window whose surface the context draws into, kept as a handle so a destroyed
  // root is simply not found on release.
  HWND root;
  // Extents of the context's visible region moved into root-surface coordinates; this area is
  // marked dirty when the context is released.
  RECT areaInRoot;
};

// One list per thread: ReleaseDC on another thread does not find the entry, so it deletes the DC
// without marking anything dirty.
std::vector<LentContext>& Lent() {
  thread_local std::vector<LentContext> lent;
  return lent;
}

// Every context draws into the root's single surface, offset to the window's (or client area's)
// origin and clipped to what shows. For example, with a client origin of (10,30) in the root and
// visible extents {0,0,100,50}, the recorded area is {10,30,110,80}.
HDC MakeContext(Window& w, bool client, const PixelRegion* limit) {
  Window* root = Any(RootOf(w));
  if (root == nullptr) return nullptr;
  // The root may not have a surface yet if nothing has drawn to it.
  EnsureStore(*root);
  const POINT origin = client ? ClientOriginInRoot(w) : WindowOriginInRoot(w);
  const RECT area = client ? w.ClientRect() : RECT{0, 0, WindowSize(w).cx, WindowSize(w).cy};
  HDC dc = CreateSurfaceDC(root->store->pixels, origin, SIZE{area.right, area.bottom});
  if (dc == nullptr) return nullptr;
  PixelRegion visible = VisibleRegion(w, client, (w.style & WS_CLIPCHILDREN) != 0);
  // A window that is not on screen still gets a working context, but with an empty clip, so its
  // drawing changes no pixels.
  if (!ShownOnScreen(w)) visible.Clear();
  // BeginPaint passes the update area here, so painting is limited to what was invalidated.
  if (limit != nullptr) visible.Intersect(*limit);
  UniqueRegion handle = ToHandle(visible);
  SetSurfaceDCVisibleRegion(dc, handle.Get());
  RECT inRoot = visible.Extents();
  OffsetRect(&inRoot, origin.x, origin.y);
  // Recorded so ReleaseDC knows which pixels of the root to send to the presenter.
  Lent().push_back(LentContext{dc, root->handle, inRoot});
  return dc;
}

// Takes the area only from this window's own update region. The pending erase is dropped only once
// nothing is left, so a partial validation keeps it.
void ValidateDescendants(Window& w, const PixelRegion& area) {
  w.update.Subtract(area);
  if (w.update.IsEmpty()) w.eraseNeeded = false;
}

bool NeedsPaint(const Window& w) { return !w.update.IsEmpty() || w.frameNeeded; }

// Depth-first, parent before children; an invisible window hides its whole subtree, and the first
// window found stops the search.
bool FindIn(Window& w, HWND& out) {
  if (!w.Visible()) return false;
  if (NeedsPaint(w)) {
    out = w.handle;
    return true;
  }
  for (HWND h : w.children) {
    Window* c = Any(h);
    if (c != nullptr && FindIn(*c, out)) return true;
  }
  return false;
}

// Recursive, so a window's children are painted after it and in the order of its child list.
void PaintNow(HWND handle) {
  // The window first, then its children.
  Window* w = Any(handle);
  if (w == nullptr || !ShownOnScreen(*w)) return;
  if (NeedsPaint(*w)) {
    SendMessageA(handle, WM_PAINT, 0, 0);
    // The WM_PAINT handler may have destroyed the window. Its update state is cleared even if the
    // handler never called BeginPaint, so it is not asked to paint again for the same area.
    if (Window* again = Any(handle)) {
      again->update.Clear();
      again->eraseNeeded = false;
      again->frameNeeded = false;
    }
  }
  // Looked up again because the pointer may be stale after the send.
  w = Any(handle);
  if (w == nullptr) return;
  // Copied because painting a child can create or destroy children and change the list while it is
  // walked.
  const std::vector<HWND> children = w->children;
  for (HWND c : children) PaintNow(c);
}

}  // namespace

// Only top-level windows have a store. The pixel surface and the presenter surface are each
// created once, and a presenter surface id of 0 means none yet.
void EnsureStore(Window& w) {
  if (w.IsChild()) return;
  if (!w.store) w.store = std::make_unique<TopLevelStore>();
  const SIZE s = WindowSize(w);
  // A 0x0 window still gets a 1x1 surface, so the surface always exists.
  if (!w.store->pixels) w.store->pixels = Surface::Create(std::max<LONG>(1, s.cx), std::max<LONG>(1, s.cy), PixelFormat::Colour32);
  if (w.store->presenterSurface == 0) {
    display::SurfaceOptions options;
    options.title = w.text;
    options.topmost = (w.exStyle & WS_EX_TOPMOST) != 0;
    options.taskbarEntry = WantsTaskbarEntry(w);
    // Compared case-folded, so any capitalisation of these class names gets the matching role.
    const std::string className = FoldCase(w.windowClass->name);
    if (className == "#32768") options.role = display::SurfaceRole::PopupMenu;
    if (className == "combolbox") options.role = display::SurfaceRole::DropDownList;
    if (className == "tooltips_class32") options.role = display::SurfaceRole::Tooltip;
    if (w.owner != nullptr) {
      // An owner that has no presenter surface yet leaves transientFor unset.
      if (Window* o = Any(w.owner); o != nullptr && o->store) options.transientFor = o->store->presenterSurface;
    }
    w.store->presenterSurface = Desktop::Instance().Presenter().CreateSurface(BoxOf(w.rect), options);
    if (w.windowClass->icon != nullptr) PublishIcons(w);
  }
}

// Keeps the overlap of the old pixels. For example, going from 200x100 to 150x120 copies 150x100,
// and rows 100 to 119 keep whatever Create put there. If the new surface cannot be created, the
// old one stays.
void ResizeStore(Window& w) {
  if (!w.store) return;
  const SIZE s = WindowSize(w);
  auto old = w.store->pixels;
  auto fresh = Surface::Create(std::max<LONG>(1, s.cx), std::max<LONG>(1, s.cy), PixelFormat::Colour32);
  if (!fresh) return;
  if (old) {
    const int cw = std::min(old->Width(), fresh->Width());
    const int ch = std::min(old->Height(), fresh->Height());
    for (int y = 0; y < ch; ++y) std::copy_n(old->Row(y), cw, fresh->Row(y));
  }
  w.store->pixels = fresh;
  // The whole new surface is dirty, so the next present sends all of it.
  w.store->dirty = PixelRegion(RECT{0, 0, s.cx, s.cy});
}

void MarkDirty(Window& root, const RECT& area) {
  if (!root.store) return;
  root.store->dirty.Unite(PixelRegion(area));
}

// Only the bounding box of the dirty area is sent. For example, dirty {0,0,10,10} and
// {90,90,100,100} present {0,0,100,100}.
void PresentDirty(Window& root) {
  if (!root.store || !root.store->pixels || root.store->presenterSurface == 0) return;
  if (root.store->dirty.IsEmpty()) return;
  const RECT bounds = root.store->dirty.Extents();
  root.store->dirty.Clear();
  const auto& s = *root.store->pixels;
  // Rows are packed, so the stride equals the width.
  display::PixelView view{s.Pixels(), s.Width(), s.Height(), s.Width()};
  Desktop::Instance().Presenter().Present(root.store->presenterSurface, view, BoxOf(bounds));
}

void PresentAllDirty() {
  for (HWND h : ThreadTopLevels()) {
    if (Window* w = Any(h)) PresentDirty(*w);
  }
}

void UpdateShapeOnPresenter(Window& root) {
  if (!root.store || root.store->presenterSurface == 0) return;
  // No value means the surface has no shape; a shape with no rectangles sends an empty list, which
  // is not the same.
  std::optional<std::vector<display::Box>> shape;
  if (root.hasShape) {
    shape.emplace();
    for (const RECT& r : root.shape.Rects()) shape->push_back(BoxOf(r));
  }
  Desktop::Instance().Presenter().SetShape(root.store->presenterSurface, shape);
}

// The area is in w's client coordinates and is clipped to the client rect. It joins the update
// region only while the window is shown on screen, but children are still visited.
void InvalidateClientArea(Window& w, const PixelRegion& area, bool erase, bool allChildren) {
  PixelRegion part = area;
  part.Intersect(w.ClientRect());
  if (!part.IsEmpty() && ShownOnScreen(w)) {
    w.update.Unite(part);
    if (erase) w.eraseNeeded = true;
  }
  // A parent with WS_CLIPCHILDREN leaves its children alone unless every child was asked for.
  if (!allChildren && (w.style & WS_CLIPCHILDREN) != 0) return;
  for (HWND h : w.children) {
    Window* c = Any(h);
    if (c == nullptr || !c->Visible()) continue;
    PixelRegion inChild = part;
    const RECT in = c->ClientInsets();
    // Moves the area into the child's client coordinates. For example, a child at (20,10) with
    // 2-pixel left and top insets shifts {0,0,100,100} to {-22,-12,78,88}, which the child then
    // clips to its own client rect.
    inChild.Translate(-(c->rect.left + in.left), -(c->rect.top + in.top));
    if (!inChild.IsEmpty()) {
      // The frame of a child is repainted with it.
      c->frameNeeded = c->frameNeeded || in.left != 0 || in.top != 0;
      InvalidateClientArea(*c, inChild, erase, allChildren);
    }
  }
}

// Any nonzero inset marks the frame, and children are always included, whatever WS_CLIPCHILDREN
// says.
void InvalidateWholeWindow(Window& w, bool erase) {
  const RECT in = w.ClientInsets();
  if (in.left != 0 || in.top != 0 || in.right != 0 || in.bottom != 0) w.frameNeeded = true;
  InvalidateClientArea(w, PixelRegion(w.ClientRect()), erase, true);
}

// With a filter, only that window's subtree is searched; without one, every top-level window of
// the thread that is not minimized is searched, and the first window that needs painting wins.
bool FindWindowToPaint(HWND filter, HWND& out) {
  if (filter != nullptr) {
    Window* w = Own(filter);
    return w != nullptr && ShownOnScreen(*w) && FindIn(*w, out);
  }
  for (HWND h : ThreadTopLevels()) {
    Window* w = Any(h);
    if (w != nullptr && !w->minimized && FindIn(*w, out)) return true;
  }
  return false;
}

// Reads the whole window, frame included, from the root surface. Pixels outside the surface stay
// 0, and width and height are left untouched on failure.
bool ReadWindowPixels(HWND window, std::vector<std::uint32_t>& pixels, int& width, int& height) {
  Window* w = Any(window);
  if (w == nullptr) return false;
  Window* root = Any(RootOf(*w));
  if (root == nullptr || !root->store || !root->store->pixels) return false;
  const POINT o = WindowOriginInRoot(*w);
  const SIZE s = WindowSize(*w);
  width = s.cx;
  height = s.cy;
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const auto& surface = *root->store->pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int sx = o.x + x;
      const int sy = o.y + y;
      if (sx < 0 || sy < 0 || sx >= surface.Width() || sy >= surface.Height()) continue;
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = surface.At(sx, sy);
    }
  }
  return true;
}

// Keeps the colour bytes and drops alpha. For example, the pixel 0xFF336699 gives R 0x33, G 0x66
// and B 0x99, so the result is 0x00996633.
COLORREF WindowPixel(HWND window, int x, int y) {
  Window* w = Any(window);
  if (w == nullptr) return CLR_INVALID;
  Window* root = Any(RootOf(*w));
  if (root == nullptr || !root->store || !root->store->pixels) return CLR_INVALID;
  const POINT o = ClientOriginInRoot(*w);
  const int sx = o.x + x;
  const int sy = o.y + y;
  const auto& surface = *root->store->pixels;
  if (sx < 0 || sy < 0 || sx >= surface.Width() || sy >= surface.Height()) return CLR_INVALID;
  const std::uint32_t p = surface.At(sx, sy);
  return RGB(static_cast<BYTE>((p >> 16) & 0xFF), static_cast<BYTE>((p >> 8) & 0xFF), static_cast<BYTE>(p & 0xFF));
}

// Saves the surface as it stands, without painting pending updates first.
bool SaveWindowPng(HWND window, const std::string& path) {
  std::vector<std::uint32_t> pixels;
  int w = 0;
  int h = 0;
  if (!ReadWindowPixels(window, pixels, w, h)) return false;
  return display::WritePng(path, pixels.data(), w, h, w);
}

bool SaveScreenPng(const std::string& path) {
  // The capture comes from the presenter, so pending painting is done and presented first.
  FlushPainting();
  display::Box area;
  auto pixels = Desktop::Instance().Presenter().CaptureScreen(area);
  if (pixels.empty()) return false;
  return display::WritePng(path, pixels.data(), area.Width(), area.Height(), area.Width());
}

void FlushPainting() {
  // Painting only fills the surfaces; nothing reaches the presenter until the dirty areas are
  // presented.
  for (HWND h : ThreadTopLevels()) PaintNow(h);
  PresentAllDirty();
}

}  // namespace vexmira::ui

using namespace vexmira::ui;

// A null rect invalidates the frame and every child. A given rect covers only the client part and
// respects WS_CLIPCHILDREN. A null window repeats the call for each top-level window of the
// thread.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (window == nullptr) {
    for (HWND h : ThreadTopLevels()) InvalidateRect(h, nullptr, erase);
    return TRUE;
  }
  Window* w = Own(window);
  if (w == nullptr) return FALSE;
  if (rect == nullptr) {
    InvalidateWholeWindow(*w, erase != FALSE);
  } else {
    InvalidateClientArea(*w, PixelRegion(*rect), erase != FALSE, false);
  }
  return TRUE;
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase) {
  // A null region behaves like a null rect: the whole window, frame and children included.
  if (region == nullptr) return InvalidateRect(window, nullptr, erase);
  Window* w = Own(window);
  if (w == nullptr) return FALSE;
  InvalidateClientArea(*w, PixelRegion::FromRects(GetRegionRects(region)), erase != FALSE, false);
  return TRUE;
}

// Neither form clears the frame flag, so a pending WM_NCPAINT survives validation.
BOOL ValidateRect(HWND window, const RECT* rect) {
  Window* w = Own(window);
  if (w == nullptr) return FALSE;
  if (rect == nullptr) {
    w->update.Clear();
    w->eraseNeeded = false;
  } else {
    ValidateDescendants(*w, PixelRegion(*rect));
  }
  return TRUE;
}

// The erase argument is not used. The result reports only the client update region, so a window
// whose only pending work is its frame answers FALSE.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
  Window* w = Own(window);
  if (w == nullptr) return FALSE;
  if (rect != nullptr) *rect = w->update.Extents();
  return w->update.IsEmpty() ? FALSE : TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
  if (window == nullptr) {
    for (HWND h : ThreadTopLevels()) RedrawWindow(h, rect, region, flags);
    return TRUE;
  }
  Window* w = Own(window);
  if (w == nullptr) return FALSE;
  // The area is chosen in this order: the region, else the rect, else the whole client area. Steps
  // run in the order invalidate, validate, update, so RDW_INVALIDATE with RDW_VALIDATE leaves
  // nothing pending.
  PixelRegion area = region != nullptr ? PixelRegion::FromRects(GetRegionRects(region))
                     : rect != nullptr ? PixelRegion(*rect)
                                       : PixelRegion(w->ClientRect());
  const bool children = (flags & RDW_ALLCHILDREN) != 0;
  if (flags & RDW_INVALIDATE) {
    if (flags & RDW_FRAME) w->frameNeeded = true;
    InvalidateClientArea(*w, area, (flags & RDW_ERASE) != 0, children);
  }
  if (flags & RDW_VALIDATE) ValidateDescendants(*w, area);
  // RDW_ERASENOW paints in full, just as RDW_UPDATENOW does.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(window);
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  Window* w = Own(window);
  if (w == nullptr) return FALSE;
  PaintNow(window);
  // Only the root of this window is presented; other top-level windows wait for the next flush.
  if (Window* root = Any(GetAncestor(window, GA_ROOT))) PresentDirty(*root);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  Window* w = Own(window);
  if (w == nullptr || paint == nullptr) return nullptr;
  *paint = PAINTSTRUCT{};
  // The flag is cleared before WM_NCPAINT is sent, so a BeginPaint called from that handler does
  // not send it again.
  if (w->frameNeeded) {
    w->frameNeeded = false;
    SendMessageA(window, WM_NCPAINT, 1, 0);
    w = Any(window);
    if (w == nullptr) return nullptr;
  }
  // The update state is taken and cleared before WM_ERASEBKGND, so invalidations made by the
  // handlers collect for the next paint instead of being lost.
  PixelRegion area = w->update;
  const bool erase = w->eraseNeeded;
  w->update.Clear();
  w->eraseNeeded = false;
  HDC dc = MakeContext(*w, true, &area);
  if (dc == nullptr) return nullptr;
  paint->hdc = dc;
  paint->rcPaint = area.Extents();
  paint->fErase = erase ? TRUE : FALSE;
  if (erase) {
    const int saved = SaveDC(dc);
    const LRESULT erased = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
    // fErase stays TRUE only when the erase handler returned zero.
    paint->fErase = erased != 0 ? FALSE : TRUE;
  }
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  // Releasing the context marks its area dirty, ready for the next present.
  ReleaseDC(window, paint->hdc);
  return TRUE;
}

HDC GetDC(HWND window) {
  // The display context is not recorded as lent, so ReleaseDC only deletes it.
  if (window == nullptr) return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  Window* w = Own(window);
  if (w == nullptr) return nullptr;
  return MakeContext(*w, true, nullptr);
}

HDC GetWindowDC(HWND window) {
  if (window == nullptr) return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  Window* w = Own(window);
  if (w == nullptr) return nullptr;
  return MakeContext(*w, false, nullptr);
}

// The window argument is ignored. Any non-null context is deleted and 1 returned, whether or not
// it was lent on this thread.
int ReleaseDC(HWND, HDC dc) {
  if (dc == nullptr) return 0;
  auto& lent = Lent();
  auto it = std::find_if(lent.begin(), lent.end(), [dc](const LentContext& l) { return l.dc == dc; });
  if (it != lent.end()) {
    if (Window* root = Any(it->root)) MarkDirty(*root, it->areaInRoot);
    lent.erase(it);
  }
  DeleteDC(dc);
  return 1;
}
