/*
 * Implements the presenter on an X server. Each surface is one top-level window under the root,
 * kept in a map by surface id, and popup roles are override-redirect so no window manager handles
 * them. Each call becomes X requests that are flushed at once, and ReadEvents drains the
 * connection through Translate into InputEvents. The minimised state the program asked for is
 * compared with what WM_STATE and _NET_WM_STATE report, using a pending request and a settle time,
 * so that late reports of an older state are not taken as desktop actions. Open builds the
 * instance and installs the error handler.
 */
#include "platform/display/x11_presenter.h"

// Named before the X headers, which define Expose as a macro.
namespace {
constexpr auto kExposeKind = vexmira::display::InputEvent::Kind::Expose;
}  // namespace

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/display/x11_keys.h"

namespace vexmira::display {

namespace {

using Clock = std::chrono::steady_clock;

// How long a state the program asked the window manager for may take to
// show; other states reported meanwhile are earlier ones still on their way.
constexpr auto kStateSettleTime = std::chrono::seconds(2);

// Per-surface record. minimized may be true while mapped is false; Map and SetMinimized read it to
// choose how the window comes up.
struct Surface {
  Window window = 0;
  Box area;
  SurfaceRole role = SurfaceRole::Window;
  bool mapped = false;      // the program shows it
  bool minimized = false;   // iconic, as asked by the program or reported by the window manager
  bool taskbarEntry = false;
  // Set by Map and SetMinimized. Cleared by ShowSurface, or when StateChanged sees a report that
  // matches it or arrives after kStateSettleTime; together with pendingSince it tells StateChanged
  // which reports to ignore.
  std::optional<bool> pendingMinimized;  // asked for, not yet reported back
  Clock::time_point pendingSince;
};

// Motif window-manager hints: no decorations (the program draws its own frame).
struct MotifHints {
  // Five longs, written as a format-32 property of count 5 in CreateSurface.
  unsigned long flags;
  unsigned long functions;
  unsigned long decorations;
  long inputMode;
  unsigned long status;
};

// A request the server refused (a window the window manager has just
// destroyed or reparented, a restack it no longer allows) is not a reason to
// end the program, which Xlib's own handler does: it is reported once per
// kind on standard error and the program goes on. Lost connections still go
// to Xlib's I/O error handler.
int ReportXError(Display* display, XErrorEvent* event) {
  static std::mutex reportedMutex;
  // Keyed by error code and request code, so a refused request of one kind prints once however
  // often it recurs. The mutex guards the map because an Xlib error handler is process-wide.
  static std::map<std::pair<int, int>, bool> reported;
  std::lock_guard lock(reportedMutex);
  if (reported.emplace(std::make_pair(event->error_code, event->request_code), true).second) {
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "vexmira: X server refused request %d: %s\n", event->request_code, text);
  }
  return 0;
}

class X11PresenterImpl final : public X11Presenter {
 public:
  X11PresenterImpl(Display* display, int shapeEvent) : display_(display), shapeEvent_(shapeEvent) {
    screen_ = DefaultScreen(display_);
    root_ = RootWindow(display_, screen_);
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    motifHints_ = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
    netName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    windowType_ = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
    typeNormal_ = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    typeDialog_ = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    netState_ = XInternAtom(display_, "_NET_WM_STATE", False);
    stateHidden_ = XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False);
    skipTaskbar_ = XInternAtom(display_, "_NET_WM_STATE_SKIP_TASKBAR", False);
    skipPager_ = XInternAtom(display_, "_NET_WM_STATE_SKIP_PAGER", False);
    netIcon_ = XInternAtom(display_, "_NET_WM_ICON", False);
    netIconName_ = XInternAtom(display_, "_NET_WM_ICON_NAME", False);
    netActiveWindow_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    wmState_ = XInternAtom(display_, "WM_STATE", False);
    char selection[32];
    // WM_S followed by the screen number names the selection a running window manager owns;
    // WindowManagerRuns asks for its owner.
    std::snprintf(selection, sizeof selection, "WM_S%d", screen_);
    wmSelection_ = XInternAtom(display_, selection, False);
    // The one graphics context, used by Present's XPutImage for every surface.
    gc_ = XCreateGC(display_, root_, 0, nullptr);
  }

  ~X11PresenterImpl() override {
    // Windows are destroyed before the connection is closed, while display_ is still usable.
    for (auto& [id, s] : surfaces_) XDestroyWindow(display_, s.window);
    XFreeGC(display_, gc_);
    XCloseDisplay(display_);
  }

  std::string Name() const override { return "x11"; }

  Box Screen() const override {
    // The default screen's size, always with its origin at 0,0.
    return Box{0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
  }

  SurfaceId CreateSurface(const Box& area, const SurfaceOptions& options) override {
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask | CWBackPixmap | CWBorderPixel;
    // With no background pixmap the server does not clear exposed areas; the program repaints them
    // when it gets Expose.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | LeaveWindowMask | EnterWindowMask | StructureNotifyMask |
                            PropertyChangeMask;
    // The same role set as IsPopup.
    const bool popup = options.role == SurfaceRole::PopupMenu || options.role == SurfaceRole::DropDownList ||
                       options.role == SurfaceRole::Tooltip;
    if (popup) {
      // Override-redirect keeps the window manager from framing, placing or decorating these
      // windows. Save-under asks the server to keep the pixels beneath them.
      mask |= CWOverrideRedirect | CWSaveUnder;
      attributes.override_redirect = True;
      attributes.save_under = True;
    }
    // X refuses zero sizes, so empty or inverted boxes become 1 pixel. For example, Box{10, 10,
    // 10, 40} creates a window 1 by 30.
    Window w = XCreateWindow(display_, root_, area.left, area.top, static_cast<unsigned>(std::max(1, area.Width())),
                             static_cast<unsigned>(std::max(1, area.Height())), 0, CopyFromParent, InputOutput,
                             CopyFromParent, mask, &attributes);
    if (!popup) {
      // With WM_DELETE_WINDOW listed, a close from the window manager arrives as a ClientMessage,
      // which Translate reports as CloseRequest.
      XSetWMProtocols(display_, w, &deleteWindow_, 1);
      MotifHints hints{2, 0, 0, 0, 0};  // decorations: none
      XChangeProperty(display_, w, motifHints_, motifHints_, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&hints), 5);
      XSizeHints size{};
      // USPosition asks the window manager to keep the given position rather than place the window
      // itself.
      size.flags = PPosition | USPosition | PSize;
      size.x = area.left;
      size.y = area.top;
      size.width = area.Width();
      size.height = area.Height();
      XSetWMNormalHints(display_, w, &size);
      if (options.transientFor != 0) {
        auto owner = surfaces_.find(options.transientFor);
        // An owner id that names no surface is ignored, and the window gets no transient hint.
        if (owner != surfaces_.end()) XSetTransientForHint(display_, w, owner->second.window);
      }
      XClassHint classHint{const_cast<char*>("vexmira"), const_cast<char*>("Vexmira")};
      XSetClassHint(display_, w, &classHint);
    }
    // Ids start at 1 and are never reused, so 0 stays free to mean none for transientFor, grabbed_
    // and IdOf.
    const SurfaceId id = next_++;
    Surface& created = surfaces_[id];
    created.window = w;
    created.area = area;
    created.role = options.role;
    created.taskbarEntry = options.taskbarEntry;
    // The surface is stored before these calls because SetTitle looks it up by id; popups get no
    // window type.
    if (!popup) SetWindowType(created);
    SetTitle(id, options.title);
    XFlush(display_);
    return id;
  }

  void DestroySurface(SurfaceId id) override {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    // The grab is released first, so it does not stay recorded for a window that is gone.
    if (grabbed_ == id) UngrabPointer();
    XDestroyWindow(display_, it->second.window);
    surfaces_.erase(it);
    XFlush(display_);
  }

  void MoveSurface(SurfaceId id, const Box& area) override {
    Surface* s = Find(id);
    if (s == nullptr) return;
    // The stored area is what Map later moves the window back to.
    s->area = area;
    XMoveResizeWindow(display_, s->window, area.left, area.top, static_cast<unsigned>(std::max(1, area.Width())),
                      static_cast<unsigned>(std::max(1, area.Height())));
    XFlush(display_);
  }

  void ShowSurface(SurfaceId id, bool visible) override {
    Surface* s = Find(id);
    if (s == nullptr || s->mapped == visible) return;
    s->mapped = visible;
    // A state request made while the surface was shown or hidden no longer applies; showing it
    // sets a new one in Map.
    s->pendingMinimized.reset();
    if (visible) {
      Map(*s);
    } else if (IsPopup(*s) || !WindowManagerRuns()) {
      XUnmapWindow(display_, s->window);
    } else {
      // Withdrawing, unlike a plain unmap, also tells the window manager, so it stops managing the
      // window.
      XWithdrawWindow(display_, s->window, screen_);
    }
    XFlush(display_);
  }

  void SetIcons(SurfaceId id, const std::vector<IconImage>& icons) override {
    Surface* s = Find(id);
    if (s == nullptr) return;
    // Format 32 properties travel as longs, one value each.
    std::vector<long> data;
    // Icons whose pixel count does not match their size are skipped. If none is left, the property
    // is deleted.
    for (const IconImage& icon : icons) {
      if (icon.width <= 0 || icon.height <= 0 ||
          icon.pixels.size() != static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height))
        continue;
      // _NET_WM_ICON holds width, height and the pixels for each icon in turn. For example, one 16
      // by 16 icon takes 2 + 256 = 258 values.
      data.push_back(icon.width);
      data.push_back(icon.height);
      for (std::uint32_t pixel : icon.pixels) data.push_back(static_cast<long>(pixel));
    }
    if (data.empty()) {
      XDeleteProperty(display_, s->window, netIcon_);
    } else {
      XChangeProperty(display_, s->window, netIcon_, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
    }
    XFlush(display_);
  }

  void SetTaskbarEntry(SurfaceId id, bool entry) override {
    Surface* s = Find(id);
    // Popups never have a taskbar entry, and an unchanged value sends nothing.
    if (s == nullptr || IsPopup(*s) || s->taskbarEntry == entry) return;
    s->taskbarEntry = entry;
    // The window type depends on the entry as well: a message box with an entry becomes a normal
    // window.
    SetWindowType(*s);
    if (s->mapped && WindowManagerRuns()) {
      // A mapped window's state belongs to the window manager: ask it.
      for (Atom state : {skipTaskbar_, skipPager_}) SendStateChange(*s, entry ? 0 : 1, state);
    } else {
      // Unmapped, or with no window manager, the property is simply written; it is read when the
      // window is mapped.
      SetStateProperty(*s);
    }
    XFlush(display_);
  }

  void SetMinimized(SurfaceId id, bool minimized) override {
    Surface* s = Find(id);
    if (s == nullptr || IsPopup(*s) || s->minimized == minimized) return;
    // The state is recorded even for a hidden surface, and Map reads it when the surface is shown.
    s->minimized = minimized;
    if (!s->mapped) return;  // taken up when it is shown
    // StateChanged ignores reports of the old state for up to kStateSettleTime after this.
    s->pendingMinimized = minimized;
    s->pendingSince = Clock::now();
    const bool managed = WindowManagerRuns();
    if (minimized) {
      if (managed) {
        XIconifyWindow(display_, s->window, screen_);
      } else {
        XUnmapWindow(display_, s->window);  // nothing would show it minimised
      }
    } else {
      // Mapping an iconic window asks for it back (and shows it when nothing manages windows).
      XMapRaised(display_, s->window);
      // Under a window manager, the map alone may leave the window behind others, so activation is
      // asked for too.
      if (managed) SendActivation(*s);
    }
    XFlush(display_);
  }

  void Restack(const std::vector<SurfaceId>& order) override {
    std::vector<Window> windows;
    for (SurfaceId id : order)
      if (Surface* s = Find(id); s != nullptr && s->mapped && !s->minimized) windows.push_back(s->window);
    if (windows.empty()) return;
    // The first window is raised in every case; with a window manager that is all that is sent.
    XRaiseWindow(display_, windows.front());
    // A window manager puts its windows into frames of its own, so they are
    // no longer siblings to restack; it keeps the order itself.
    if (!WindowManagerRuns()) XRestackWindows(display_, windows.data(), static_cast<int>(windows.size()));
    XFlush(display_);
  }

  void SetShape(SurfaceId id, const std::optional<std::vector<Box>>& shape) override {
    Surface* s = Find(id);
    // shapeEvent_ is -1 when Open found no shape extension, and shapes are then ignored.
    if (s == nullptr || shapeEvent_ < 0) return;
    // The same rectangles set both the visible (bounding) and the input region, so pixels outside
    // the shape neither show nor take clicks.
    for (int kind : {ShapeBounding, ShapeInput}) {
      if (!shape) {
        // A mask of None resets the region to the whole window.
        XShapeCombineMask(display_, s->window, kind, 0, 0, None, ShapeSet);
        continue;
      }
      std::vector<XRectangle> rects;
      rects.reserve(shape->size());
      for (const Box& b : *shape)
        rects.push_back(XRectangle{static_cast<short>(b.left), static_cast<short>(b.top),
                                   static_cast<unsigned short>(b.Width()), static_cast<unsigned short>(b.Height())});
      XShapeCombineRectangles(display_, s->window, kind, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet,
                              Unsorted);
    }
    XFlush(display_);
  }

  void SetTitle(SurfaceId id, const std::string& title) override {
    Surface* s = Find(id);
    if (s == nullptr) return;
    char* list[] = {const_cast<char*>(title.c_str())};
    XTextProperty text{};
    // A non-negative result means the title was converted, possibly with some characters replaced.
    // A negative one leaves the older WM_NAME and WM_ICON_NAME properties unset.
    if (Xutf8TextListToTextProperty(display_, list, 1, XStdICCTextStyle, &text) >= Success && text.value != nullptr) {
      XSetWMName(display_, s->window, &text);
      XSetWMIconName(display_, s->window, &text);
      XFree(text.value);
    }
    // The UTF-8 names are always written with the title's raw bytes, whatever the conversion above
    // gave.
    for (Atom name : {netName_, netIconName_})
      XChangeProperty(display_, s->window, name, utf8_, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XFlush(display_);
  }

  void Present(SurfaceId id, const PixelView& view, const Box& area) override {
    Surface* s = Find(id);
    if (s == nullptr || view.pixels == nullptr) return;
    // The area is clipped to the view. For example, area {-5, 0, 20, 10} on a 16 by 8 view copies
    // the 16 by 8 block from 0,0.
    const int left = std::max(0, area.left);
    const int top = std::max(0, area.top);
    const int right = std::min(view.width, area.right);
    const int bottom = std::min(view.height, area.bottom);
    if (right <= left || bottom <= top) return;
    const int w = right - left;
    const int h = bottom - top;
    buffer_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Rows are copied into the contiguous buffer_ because the image's rows are exactly w*4 bytes
    // apart, while view.stride may be longer. buffer_ is reused across calls.
    for (int y = 0; y < h; ++y)
      std::memcpy(&buffer_[static_cast<size_t>(y) * static_cast<size_t>(w)],
                  view.pixels + static_cast<size_t>(top + y) * static_cast<size_t>(view.stride) + static_cast<size_t>(left),
                  static_cast<size_t>(w) * sizeof(std::uint32_t));
    // Open accepts only depths 24 and 32, and the image takes each pixel as one 32-bit word.
    XImage* image = XCreateImage(display_, DefaultVisual(display_, screen_), static_cast<unsigned>(DefaultDepth(display_, screen_)),
                                 ZPixmap, 0, reinterpret_cast<char*>(buffer_.data()), static_cast<unsigned>(w),
                                 static_cast<unsigned>(h), 32, w * 4);
    if (image == nullptr) return;
    XPutImage(display_, s->window, gc_, image, 0, 0, left, top, static_cast<unsigned>(w), static_cast<unsigned>(h));
    image->data = nullptr;  // the buffer is ours
    XDestroyImage(image);
    XFlush(display_);
  }

  void GrabPointer(SurfaceId id) override {
    Surface* s = Find(id);
    if (s == nullptr) return;
    // With owner events on, events over the program's own windows still go to those windows; the
    // rest go to the grab window.
    if (XGrabPointer(display_, s->window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime) == GrabSuccess)
      grabbed_ = id;
    XFlush(display_);
  }

  void UngrabPointer() override {
    if (grabbed_ == 0) return;
    grabbed_ = 0;
    XUngrabPointer(display_, CurrentTime);
    XFlush(display_);
  }

  // Events Xlib has already read into its own queue do not make this descriptor readable;
  // ReadEvents loops on XPending, which counts those too.
  int EventFd() const override { return ConnectionNumber(display_); }

  void ReadEvents(std::vector<InputEvent>& out) override {
    while (XPending(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
      Translate(e, out);
    }
  }

  std::optional<std::pair<int, int>> PointerPosition() const override {
    Window rootReturn = 0;
    Window child = 0;
    int rx = 0;
    int ry = 0;
    int wx = 0;
    int wy = 0;
    unsigned mask = 0;
    // XQueryPointer returns false when the pointer is on another screen; the position is then
    // unknown.
    if (!XQueryPointer(display_, root_, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask)) return std::nullopt;
    return std::make_pair(rx, ry);
  }

  std::string ExternalHandle(SurfaceId id) const override {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return {};
    char text[32];
    // Lower-case hexadecimal without a prefix. For example, window 0x1c00005 gives "x11:1c00005".
    std::snprintf(text, sizeof text, "x11:%lx", static_cast<unsigned long>(it->second.window));
    return text;
  }

  std::vector<std::uint32_t> CaptureScreen(Box& area) override {
    area = Screen();
    XImage* image = XGetImage(display_, root_, 0, 0, static_cast<unsigned>(area.Width()),
                              static_cast<unsigned>(area.Height()), AllPlanes, ZPixmap);
    std::vector<std::uint32_t> pixels;
    // When the root cannot be read, the result is empty, but area still holds the screen.
    if (image == nullptr) return pixels;
    pixels.resize(static_cast<size_t>(area.Width()) * static_cast<size_t>(area.Height()));
    for (int y = 0; y < area.Height(); ++y)
      for (int x = 0; x < area.Width(); ++x)
        pixels[static_cast<size_t>(y) * static_cast<size_t>(area.Width()) + static_cast<size_t>(x)] =
            0xFF000000u | static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
  }

 private:
  Surface* Find(SurfaceId id) {
    auto it = surfaces_.find(id);
    // std::map keeps the pointer valid until that surface is erased.
    return it == surfaces_.end() ? nullptr : &it->second;
  }

  static bool IsPopup(const Surface& s) {
    return s.role == SurfaceRole::PopupMenu || s.role == SurfaceRole::DropDownList || s.role == SurfaceRole::Tooltip;
  }

  // Asked at every call, one server round trip each time, so a window manager that starts or stops
  // later is noticed.
  bool WindowManagerRuns() const { return XGetSelectionOwner(display_, wmSelection_) != None; }

  void SetWindowType(const Surface& s) {
    // Only a message box without a taskbar entry becomes a dialog; every other role is normal.
    Atom type = s.taskbarEntry || s.role != SurfaceRole::MessageBox ? typeNormal_ : typeDialog_;
    XChangeProperty(display_, s.window, windowType_, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type),
                    1);
  }

  // The states a window starts with when it is mapped.
  void SetStateProperty(const Surface& s) {
    std::vector<Atom> states;
    // Only the skip states are ever written, so a window with a taskbar entry starts with no
    // _NET_WM_STATE at all.
    if (!s.taskbarEntry) states = {skipTaskbar_, skipPager_};
    if (states.empty()) {
      XDeleteProperty(display_, s.window, netState_);
    } else {
      XChangeProperty(display_, s.window, netState_, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
    }
  }

  void SendToRoot(const Surface& s, Atom type, long a, long b, long c) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = s.window;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = a;
    e.xclient.data.l[1] = b;
    e.xclient.data.l[2] = c;
    e.xclient.data.l[3] = 1;  // from an application
    // The window manager selects substructure redirect on the root, so sending there with these
    // masks reaches it.
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }

  // action: 0 remove, 1 add.
  void SendStateChange(const Surface& s, long action, Atom state) {
    SendToRoot(s, netState_, action, static_cast<long>(state), 0);
  }

  // Asks the window manager to activate the window, as a request from an application with no
  // timestamp.
  void SendActivation(const Surface& s) { SendToRoot(s, netActiveWindow_, 1, CurrentTime, 0); }

  void Map(Surface& s) {
    if (IsPopup(s)) {
      XMapRaised(display_, s.window);
      return;
    }
    const bool managed = WindowManagerRuns();
    // Without a window manager a minimised window stays unmapped; SetMinimized(false) maps it.
    if (s.minimized && !managed) return;  // shown when it is brought back
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    // The initial state lets a managed window start minimised without first showing.
    hints.initial_state = s.minimized ? IconicState : NormalState;
    XSetWMHints(display_, s.window, &hints);
    SetStateProperty(s);
    // The window manager's first WM_STATE report for this map is expected to match and is not
    // reported as a desktop action.
    s.pendingMinimized = s.minimized;
    s.pendingSince = Clock::now();
    XMapRaised(display_, s.window);
    // Placed where the program asked, also under a window manager.
    if (!s.minimized) XMoveWindow(display_, s.window, s.area.left, s.area.top);
  }

  // Whether the window manager shows the window minimised; nothing while it
  // does not manage the window (withdrawn, or no window manager).
  std::optional<bool> ReadMinimized(Window w) {
    std::optional<bool> minimized;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // WM_STATE gives Iconic as true and Normal as false; a withdrawn or absent state gives
    // nothing.
    if (XGetWindowProperty(display_, w, wmState_, 0, 2, False, wmState_, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
      if (format == 32 && count >= 1) {
        const long state = reinterpret_cast<long*>(data)[0];
        if (state == IconicState) minimized = true;
        if (state == NormalState) minimized = false;
      }
      XFree(data);
    }
    // A window kept in NormalState but listed as hidden in _NET_WM_STATE still counts as
    // minimised. At most 64 atoms are read.
    if (minimized == false) {
      data = nullptr;
      if (XGetWindowProperty(display_, w, netState_, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
              Success &&
          data != nullptr) {
        const auto* states = reinterpret_cast<const long*>(data);
        if (format == 32 && std::find(states, states + count, static_cast<long>(stateHidden_)) != states + count)
          minimized = true;
        XFree(data);
      }
    }
    return minimized;
  }

  // The window manager changed the window's state: reported when it is not
  // what the program last asked for.
  void StateChanged(SurfaceId id, std::vector<InputEvent>& out) {
    Surface* s = Find(id);
    if (s == nullptr || !s->mapped || IsPopup(*s)) return;
    const std::optional<bool> minimized = ReadMinimized(s->window);
    if (!minimized) return;
    // The settle time is measured from the latest request. For example, after SetMinimized(true),
    // a Normal report 0.3 s later is ignored and an Iconic report clears the request. If only a
    // Normal report comes, 3 s later, the request is dropped and Restored is reported.
    if (s->pendingMinimized) {
      if (*s->pendingMinimized == *minimized || Clock::now() - s->pendingSince < kStateSettleTime) {
        if (*s->pendingMinimized == *minimized) s->pendingMinimized.reset();
        return;
      }
      s->pendingMinimized.reset();
    }
    // Reports that match the recorded state produce no event.
    if (s->minimized == *minimized) return;
    s->minimized = *minimized;
    InputEvent event;
    event.kind = *minimized ? InputEvent::Kind::Minimized : InputEvent::Kind::Restored;
    event.surface = id;
    out.push_back(event);
  }

  SurfaceId IdOf(Window w) const {
    // Linear search. It returns 0 for windows that are not surfaces, such as events still queued
    // for a destroyed one.
    for (const auto& [id, s] : surfaces_)
      if (s.window == w) return id;
    return 0;
  }

  void Translate(XEvent& e, std::vector<InputEvent>& out) {
    InputEvent event;
    switch (e.type) {
      case MotionNotify:
        // Only the latest position of a run of moves matters.
        while (XCheckTypedWindowEvent(display_, e.xmotion.window, MotionNotify, &e)) {
        }
        event.kind = InputEvent::Kind::PointerMove;
        event.x = e.xmotion.x_root;
        event.y = e.xmotion.y_root;
        event.time = static_cast<std::uint32_t>(e.xmotion.time);
        event.surface = IdOf(e.xmotion.window);
        out.push_back(event);
        return;
      case LeaveNotify:
      case EnterNotify:
        // The window layer works out from the position where the pointer is.
        if (e.xcrossing.mode != NotifyNormal) return;
        event.kind = InputEvent::Kind::PointerMove;
        event.x = e.xcrossing.x_root;
        event.y = e.xcrossing.y_root;
        event.time = static_cast<std::uint32_t>(e.xcrossing.time);
        out.push_back(event);
        return;
      case ButtonPress:
      case ButtonRelease:
        // Buttons other than 1 to 3 are dropped.
        if (e.xbutton.button < 1 || e.xbutton.button > 3) return;
        event.kind = e.type == ButtonPress ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        event.button = static_cast<int>(e.xbutton.button);
        event.x = e.xbutton.x_root;
        event.y = e.xbutton.y_root;
        event.time = static_cast<std::uint32_t>(e.xbutton.time);
        event.surface = IdOf(e.xbutton.window);
        out.push_back(event);
        return;
      case KeyPress:
      case KeyRelease: {
        char text[8] = {};
        KeySym symbol = 0;
        // XLookupString gives the key symbol with shift and lock applied, and the text the key
        // types.
        const int length = XLookupString(&e.xkey, text, sizeof text, &symbol, nullptr);
        event.kind = e.type == KeyPress ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        event.key = VirtualKeyFromKeySym(static_cast<unsigned long>(symbol));
        // A key with no virtual code is dropped together with any text it typed.
        if (event.key == 0) return;
        // A character is set only for a press that typed exactly one byte; releases and longer
        // texts carry 0.
        if (e.type == KeyPress && length == 1) event.character = static_cast<unsigned char>(text[0]);
        event.time = static_cast<std::uint32_t>(e.xkey.time);
        event.surface = IdOf(e.xkey.window);
        out.push_back(event);
        return;
      }
      case Expose:
        event.kind = kExposeKind;
        event.surface = IdOf(e.xexpose.window);
        // Unlike the pointer events, this area is in window coordinates; x and y stay 0.
        event.area = Box{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height};
        out.push_back(event);
        return;
      case PropertyNotify:
        // Both properties carry minimised state; changes to other properties, such as the titles
        // and icons set here, are ignored.
        if (e.xproperty.atom == wmState_ || e.xproperty.atom == netState_) StateChanged(IdOf(e.xproperty.window), out);
        return;
      case ClientMessage:
        // Only WM_DELETE_WINDOW protocol messages are reported; other client messages are dropped.
        if (e.xclient.message_type == protocols_ && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow_) {
          event.kind = InputEvent::Kind::CloseRequest;
          event.surface = IdOf(e.xclient.window);
          out.push_back(event);
        }
        return;
      default:
        return;
    }
  }

  // Owned by this object and closed in the destructor.
  Display* display_;
  int shapeEvent_;
  int screen_ = 0;
  Window root_ = 0;
  GC gc_ = nullptr;
  Atom deleteWindow_ = 0;
  Atom protocols_ = 0;
  Atom motifHints_ = 0;
  Atom netName_ = 0;
  Atom utf8_ = 0;
  Atom windowType_ = 0;
  Atom typeNormal_ = 0;
  Atom typeDialog_ = 0;
  Atom netState_ = 0;
  Atom stateHidden_ = 0;
  Atom skipTaskbar_ = 0;
  Atom skipPager_ = 0;
  Atom netIcon_ = 0;
  Atom netIconName_ = 0;
  Atom netActiveWindow_ = 0;
  Atom wmState_ = 0;
  Atom wmSelection_ = 0;
  std::map<SurfaceId, Surface> surfaces_;
  SurfaceId next_ = 1;
  // The surface that holds the pointer grab, or 0 for none.
  SurfaceId grabbed_ = 0;
  // Scratch pixels for Present, kept between calls.
  std::vector<std::uint32_t> buffer_;
};

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::Open(std::string& error) {
  // A null name makes Xlib use the DISPLAY variable.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    error = "cannot open the X display";
    return nullptr;
  }
  const int depth = DefaultDepth(display, DefaultScreen(display));
  // Present sends 32-bit pixels in the default visual, so other depths are refused before any
  // window exists.
  if (depth != 24 && depth != 32) {
    error = "the X screen's depth is not 24 or 32 bits";
    XCloseDisplay(display);
    return nullptr;
  }
  // Installed only once the display is usable. The handler is process-wide, so it also covers any
  // other display the process opens.
  XSetErrorHandler(&ReportXError);
  int shapeEvent = -1;
  int shapeError = 0;
  // Without the shape extension, shapeEvent stays -1 and SetShape does nothing.
  if (!XShapeQueryExtension(display, &shapeEvent, &shapeError)) shapeEvent = -1;
  return std::make_unique<X11PresenterImpl>(display, shapeEvent);
}

}  // namespace vexmira::display
