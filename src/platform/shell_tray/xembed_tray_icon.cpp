// The tray icon as an XEmbed client of the freedesktop system tray.
//
// The icon is a small X window on a connection of its own. It asks the
// manager that owns _NET_SYSTEM_TRAY_S<screen> to dock it
// (SYSTEM_TRAY_REQUEST_DOCK) and counts as shown once the manager has
// reparented it. It draws the icon scaled to whatever size the manager
// gives it: over the manager's own background (the window's background is
// its parent's, read back and blended with), or with true transparency when
// the manager asks for a visual with alpha (_NET_SYSTEM_TRAY_VISUAL).
// Presses and releases become posted callback messages, from the icon's
// thread. If the manager goes away the icon hides and docks again with the
// next manager that takes the selection.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/unique_fd.h"
#include "platform/shell_tray/icon_pixels.h"
#include "platform/shell_tray/tray_backends.h"
#include "platform/shell_tray/tray_callback.h"

namespace vexmira::shell_tray {

namespace {

// Opcode of the dock request; RequestDock sends it as the second long of the client message.
constexpr long kRequestDock = 0;
constexpr long kXEmbedVersion = 0;
// _XEMBED_INFO holds the version and then flags; flag 1 asks the embedder to map the window once
// it is docked.
constexpr long kXEmbedMapped = 1;
// Size used until the manager's first resize arrives as a ConfigureNotify.
constexpr int kInitialSize = 22;
// How long WaitUntilDocked waits for the reparent.
constexpr auto kDockWait = std::chrono::seconds(2);

// display_ is the first member, so the connection closes after every other member is gone.
struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Xlib's own allocations.
struct XFreer {
  void operator()(void* data) const { XFree(data); }
};

class XEmbedTrayIcon final : public TrayIcon {
 public:
  // Every atom is interned on the icon's own connection. The selection name carries the screen
  // number, so screen 0 gives _NET_SYSTEM_TRAY_S0.
  XEmbedTrayIcon(const TrayIconRequest& request, DisplayPtr display)
      : display_(std::move(display)),
        callback_(request.window, request.id, request.callbackMessage),
        picture_(PixelsOfIcon(request.icon)),
        tip_(request.tip) {
    screen_ = DefaultScreen(display_.get());
    root_ = RootWindow(display_.get(), screen_);
    selection_ = XInternAtom(display_.get(), ("_NET_SYSTEM_TRAY_S" + std::to_string(screen_)).c_str(), False);
    opcode_ = XInternAtom(display_.get(), "_NET_SYSTEM_TRAY_OPCODE", False);
    managerAtom_ = XInternAtom(display_.get(), "MANAGER", False);
    xembedInfo_ = XInternAtom(display_.get(), "_XEMBED_INFO", False);
    trayVisual_ = XInternAtom(display_.get(), "_NET_SYSTEM_TRAY_VISUAL", False);
  }
  XEmbedTrayIcon(const XEmbedTrayIcon&) = delete;
  XEmbedTrayIcon& operator=(const XEmbedTrayIcon&) = delete;

  // The eventfd write wakes Serve's poll and the join waits for it, so from here only this thread
  // uses the connection. A failed Dock never starts the thread, and the cleanup below still runs
  // for whatever was created.
  ~XEmbedTrayIcon() override {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = write(stop_.Get(), &one, sizeof one);
      thread_.join();
    }
    if (gc_ != nullptr) XFreeGC(display_.get(), gc_);
    if (icon_ != 0) {
      // Unmapped first, so the manager lets it go without keeping a hole.
      XUnmapWindow(display_.get(), icon_);
      XDestroyWindow(display_.get(), icon_);
    }
    if (colormap_ != 0) XFreeColormap(display_.get(), colormap_);
    // XSync pushes the destroy requests to the server before the connection closes.
    XSync(display_.get(), False);
  }

  // The steps run in order: the stop descriptor first, then the manager, then the window and dock
  // request. The serving thread starts only after docking, so one thread at a time uses the
  // connection. On failure `why` names the step that failed.
  bool Dock(std::string& why) {
    stop_ = UniqueFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stop_.Valid()) {
      why = "no event descriptor";
      return false;
    }
    // The grab keeps the owner from vanishing between reading the selection owner and selecting
    // its StructureNotify, so its DestroyNotify cannot be missed.
    XGrabServer(display_.get());
    manager_ = XGetSelectionOwner(display_.get(), selection_);
    if (manager_ != 0) XSelectInput(display_.get(), manager_, StructureNotifyMask);
    XUngrabServer(display_.get());
    if (manager_ == 0) {
      why = "no system-tray manager owns the selection";
      return false;
    }
    MakeWindow();
    // New managers announce themselves on the root window with a MANAGER client message, which
    // Handle uses to dock again.
    XSelectInput(display_.get(), root_, StructureNotifyMask);
    RequestDock();
    if (!WaitUntilDocked()) {
      why = "the system-tray manager did not dock the icon";
      return false;
    }
    thread_ = std::thread([this] { Serve(); });
    return true;
  }

 private:
  // A visual with alpha when the manager names one, else the screen's.
  void ChooseVisual() {
    visual_ = DefaultVisual(display_.get(), screen_);
    depth_ = DefaultDepth(display_.get(), screen_);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // One 32-bit item is read. Xlib returns format-32 data as an array of long, hence the unsigned
    // long cast below. Any failure or mismatch keeps the screen's default visual.
    if (XGetWindowProperty(display_.get(), manager_, trayVisual_, 0, 1, False, XA_VISUALID, &type, &format, &count,
                           &after, &data) != Success)
      return;
    std::unique_ptr<unsigned char, XFreer> owned(data);
    if (type != XA_VISUALID || format != 32 || count != 1) return;
    XVisualInfo wanted{};
    wanted.visualid = static_cast<VisualID>(*reinterpret_cast<unsigned long*>(data));
    wanted.screen = screen_;
    int found = 0;
    std::unique_ptr<XVisualInfo, XFreer> info(XGetVisualInfo(display_.get(), VisualIDMask | VisualScreenMask, &wanted, &found));
    // Only a 32-bit visual is taken as carrying alpha.
    if (found < 1 || info->depth != 32) return;
    visual_ = info->visual;
    depth_ = 32;
    alpha_ = true;
  }

  void MakeWindow() {
    ChooseVisual();
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    // A window whose visual differs from its parent's needs its own colormap plus explicit
    // background and border pixels, or creation fails with BadMatch. Background 0 is fully
    // transparent. With the default visual, ParentRelative lets the manager's background show and
    // be read back.
    if (alpha_) {
      colormap_ = XCreateColormap(display_.get(), root_, visual_, AllocNone);
      attributes.colormap = colormap_;
      attributes.background_pixel = 0;
      attributes.border_pixel = 0;
      mask |= CWColormap | CWBackPixel | CWBorderPixel;
    } else {
      attributes.background_pixmap = ParentRelative;
      mask |= CWBackPixmap;
    }
    icon_ = XCreateWindow(display_.get(), root_, 0, 0, kInitialSize, kInitialSize, 0, depth_, InputOutput, visual_, mask,
                          &attributes);
    width_ = height_ = kInitialSize;
    gc_ = XCreateGC(display_.get(), icon_, 0, nullptr);
    const long info[2] = {kXEmbedVersion, kXEmbedMapped};
    XChangeProperty(display_.get(), icon_, xembedInfo_, xembedInfo_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    // The tip goes into WM_NAME and, as UTF-8, into _NET_WM_NAME.
    XStoreName(display_.get(), icon_, tip_.c_str());
    const Atom utf8 = XInternAtom(display_.get(), "UTF8_STRING", False);
    XChangeProperty(display_.get(), icon_, XInternAtom(display_.get(), "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(tip_.data()), static_cast<int>(tip_.size()));
    XClassHint hint{};
    std::string name = "vexmira", className = "Vexmira";
    hint.res_name = name.data();
    hint.res_class = className.data();
    XSetClassHint(display_.get(), icon_, &hint);
  }

  // data.l[0] is the time, l[1] the opcode and l[2] the window to dock. XFlush sends it at once,
  // because the caller may block in poll next.
  void RequestDock() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = manager_;
    event.xclient.message_type = opcode_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = kRequestDock;
    event.xclient.data.l[2] = static_cast<long>(icon_);
    XSendEvent(display_.get(), manager_, False, NoEventMask, &event);
    XFlush(display_.get());
  }

  // Handles events on the calling thread until a ReparentNotify marks the icon docked, the manager
  // is destroyed, or kDockWait runs out. Each poll waits at most the time left, e.g. 1200 ms after
  // 800 ms have passed. The poll result is ignored because the loop rechecks the queue and the
  // deadline.
  bool WaitUntilDocked() {
    const auto deadline = std::chrono::steady_clock::now() + kDockWait;
    while (!docked_) {
      while (XPending(display_.get()) > 0 && !docked_) {
        XEvent event;
        XNextEvent(display_.get(), &event);
        Handle(event);
        if (manager_ == 0) return false;
      }
      if (docked_) break;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(display_.get()), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left));
    }
    return true;
  }

  // The icon's thread: events until told to stop.
  void Serve() {
    // Events already read into Xlib's queue do not make the socket readable, so the queue is
    // drained before each poll.
    for (;;) {
      while (XPending(display_.get()) > 0) {
        XEvent event;
        XNextEvent(display_.get(), &event);
        Handle(event);
      }
      pollfd fds[2] = {{ConnectionNumber(display_.get()), POLLIN, 0}, {stop_.Get(), POLLIN, 0}};
      // The loop ends on a poll error other than EINTR, on a write to the stop descriptor, or when
      // the connection hangs up or fails.
      if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
      if (fds[1].revents & POLLIN) return;
      if (fds[0].revents & (POLLHUP | POLLERR)) return;
    }
  }

  void Handle(const XEvent& event) {
    switch (event.type) {
      case ReparentNotify:
        // Any parent other than the root means the manager has embedded the window.
        if (event.xreparent.window != icon_) break;
        if (event.xreparent.parent != root_) {
          docked_ = true;
        } else if (docked_) {
          // The manager went and gave the window back: hide it until the next one.
          docked_ = false;
          XUnmapWindow(display_.get(), icon_);
          XFlush(display_.get());
        }
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == manager_) manager_ = 0;
        break;
      case ClientMessage:
        // A new manager announces itself on the root window.
        if (event.xclient.message_type == managerAtom_ && static_cast<Atom>(event.xclient.data.l[1]) == selection_) {
          manager_ = static_cast<Window>(event.xclient.data.l[2]);
          XSelectInput(display_.get(), manager_, StructureNotifyMask);
          if (!docked_) RequestDock();
        }
        break;
      case ConfigureNotify:
        // Only a real size change redraws; a move keeps the same picture.
        if (event.xconfigure.window == icon_ && (event.xconfigure.width != width_ || event.xconfigure.height != height_)) {
          width_ = event.xconfigure.width;
          height_ = event.xconfigure.height;
          Draw();
        }
        break;
      case Expose:
        // Count 0 marks the last Expose of a series, so one Draw covers them all.
        if (event.xexpose.window == icon_ && event.xexpose.count == 0) Draw();
        break;
      case ButtonPress:
        if (event.xbutton.window == icon_) {
          // Root coordinates are passed because the callback reports the screen point. The X
          // server time feeds the double-click check.
          if (auto message = clicks_.Press(static_cast<int>(event.xbutton.button), event.xbutton.x_root,
                                           event.xbutton.y_root, static_cast<std::uint32_t>(event.xbutton.time)))
            callback_.Post(*message, event.xbutton.x_root, event.xbutton.y_root);
        }
        break;
      case ButtonRelease:
        if (event.xbutton.window == icon_) {
          if (auto message = clicks_.Release(static_cast<int>(event.xbutton.button)))
            callback_.Post(*message, event.xbutton.x_root, event.xbutton.y_root);
        }
        break;
      default:
        break;
    }
  }

  // The icon, as large as fits, in the middle of the window.
  IconPixels Scene() const {
    IconPixels scene;
    // Width and height are at least 1. The icon is scaled to a square of the smaller side and
    // centred: a 30 by 22 window gives side 22 at left 4, top 0. Pixels outside it stay 0.
    scene.width = std::max(width_, 1);
    scene.height = std::max(height_, 1);
    scene.pixels.assign(static_cast<std::size_t>(scene.width) * static_cast<std::size_t>(scene.height), 0);
    const int side = std::min(scene.width, scene.height);
    const IconPixels scaled = ResizeIcon(picture_, side, side);
    if (scaled.Empty()) return scene;
    const int left = (scene.width - side) / 2;
    const int top = (scene.height - side) / 2;
    for (int y = 0; y < side; ++y) {
      std::copy_n(scaled.pixels.begin() + static_cast<std::ptrdiff_t>(y) * side, side,
                  scene.pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * scene.width + left);
    }
    return scene;
  }

  // What the window shows of its parent: 0x00RRGGBB pixels, or mid grey
  // where the server cannot say.
  std::vector<std::uint32_t> Background(int width, int height) {
    // Pixels start as mid grey and are read back only while the window is viewable.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0x808080);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_.get(), icon_, &attributes) || attributes.map_state != IsViewable) return pixels;
    // Clearing repaints the ParentRelative background over the last drawing, so the read-back
    // holds the parent's pixels, not the old icon.
    XClearWindow(display_.get(), icon_);
    XImage* image = XGetImage(display_.get(), icon_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    // Only a 0xRRGGBB layout is read; any other layout keeps the grey.
    if (image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF) {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
              static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    }
    XDestroyImage(image);
    return pixels;
  }

  void Draw() {
    // Nothing is drawn while undocked.
    if (!docked_) return;
    const IconPixels scene = Scene();
    std::vector<std::uint32_t> pixels =
        alpha_ ? Premultiplied(scene) : BlendOver(scene, Background(scene.width, scene.height));
    // The image wraps the vector's memory directly, at 4 bytes per pixel and rows of width * 4
    // bytes. It is put only when the server's layout uses 32 bits per pixel.
    XImage* image = XCreateImage(display_.get(), visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(scene.width),
                                 static_cast<unsigned>(scene.height), 32, scene.width * 4);
    if (image == nullptr) return;
    if (image->bits_per_pixel == 32) {
      XPutImage(display_.get(), icon_, gc_, image, 0, 0, 0, 0, static_cast<unsigned>(scene.width),
                static_cast<unsigned>(scene.height));
    }
    // XDestroyImage would free image->data, so it is cleared first and the vector frees its own
    // buffer.
    image->data = nullptr;  // the pixels are ours
    XDestroyImage(image);
    XFlush(display_.get());
  }

  DisplayPtr display_;
  TrayCallback callback_;
  IconPixels picture_;
  std::string tip_;
  ClickSequence clicks_;
  int screen_ = 0;
  Window root_ = 0;
  // 0 while there is no manager. Handle clears it on the manager's DestroyNotify and sets it from
  // a MANAGER announcement.
  Window manager_ = 0;
  Window icon_ = 0;
  Atom selection_ = 0, opcode_ = 0, managerAtom_ = 0, xembedInfo_ = 0, trayVisual_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  bool alpha_ = false;
  Colormap colormap_ = 0;
  GC gc_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  // Set on reparent into the manager, cleared when the window comes back to the root.
  bool docked_ = false;
  // Eventfd the destructor writes to so that Serve returns.
  UniqueFd stop_;
  std::thread thread_;
};

}  // namespace

// Opens a connection of the icon's own, from the DISPLAY environment variable. It returns nullptr
// with `why` set when the display cannot be opened or docking fails; the half-built icon is then
// destroyed.
std::unique_ptr<TrayIcon> CreateXEmbedTrayIcon(const TrayIconRequest& request, std::string& why) {
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) {
    why = "cannot open the display";
    return nullptr;
  }
  auto icon = std::make_unique<XEmbedTrayIcon>(request, std::move(display));
  if (!icon->Dock(why)) return nullptr;
  return icon;
}

}  // namespace vexmira::shell_tray
