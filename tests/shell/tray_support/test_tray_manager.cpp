// A system-tray manager for tests: owns _NET_SYSTEM_TRAY_S<screen>, shows a
// strip at the top right of the screen and docks icons into it, 24 x 24
// each, as the freedesktop system-tray protocol asks. It reports on
// standard output, one line each:
//   ready 0x<strip window>
//   docked 0x<icon window> <x> <y> <width> <height>   (screen coordinates)
//   undocked 0x<icon window>
// It runs until killed or until standard input closes.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An icon's size and the strip's size in pixels. Icons are centred vertically in the strip.
constexpr int kIconSize = 24;
constexpr int kStripWidth = 200;
constexpr int kStripHeight = 32;
// The opcode values carried in data.l[1] by the system-tray request and by the XEmbed notify
// message.
constexpr long kRequestDock = 0;
constexpr long kEmbeddedNotify = 0;

// Installed as the X error handler so that a request on an icon window that has already gone does
// not end the program.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  XSetErrorHandler(&IgnoreErrors);
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  // The selection name carries the screen number, for example _NET_SYSTEM_TRAY_S0 on screen 0.
  const Atom selection = XInternAtom(display, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str(), False);
  const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  const Atom manager = XInternAtom(display, "MANAGER", False);
  const Atom xembed = XInternAtom(display, "_XEMBED", False);

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0x30343A;
  // SubstructureNotifyMask on the strip delivers DestroyNotify and ReparentNotify for docked
  // children.
  attributes.event_mask = SubstructureNotifyMask;
  const int left = DisplayWidth(display, screen) - kStripWidth;
  const Window strip = XCreateWindow(display, root, left, 0, kStripWidth, kStripHeight, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapRaised(display, strip);
  XSetSelectionOwner(display, selection, strip, CurrentTime);
  // Ownership is read back because setting it reports no failure. If another manager holds the
  // selection, the run ends.
  if (XGetSelectionOwner(display, selection) != strip) {
    std::fprintf(stderr, "the selection is taken\n");
    return 1;
  }
  // The MANAGER message to the root window tells waiting tray clients that a manager now owns the
  // selection and which window it is.
  XEvent announce{};
  announce.xclient.type = ClientMessage;
  announce.xclient.window = root;
  announce.xclient.message_type = manager;
  announce.xclient.format = 32;
  announce.xclient.data.l[0] = CurrentTime;
  announce.xclient.data.l[1] = static_cast<long>(selection);
  announce.xclient.data.l[2] = static_cast<long>(strip);
  XSendEvent(display, root, False, StructureNotifyMask, &announce);
  XFlush(display);
  std::printf("ready 0x%lx\n", strip);
  std::fflush(stdout);

  std::vector<Window> icons;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ClientMessage && event.xclient.message_type == opcode && event.xclient.data.l[1] == kRequestDock) {
        const Window icon = static_cast<Window>(event.xclient.data.l[2]);
        // Icons go left to right with 4-pixel gaps, and the slot comes from the current count.
        // With two icons already docked the next sits at x = 4 + 2 * 28 = 60, with y = (32 - 24) /
        // 2 = 4.
        const int x = 4 + static_cast<int>(icons.size()) * (kIconSize + 4);
        const int y = (kStripHeight - kIconSize) / 2;
        XSelectInput(display, icon, StructureNotifyMask);
        // The save set hands the icon back to the root, rather than destroying it, if this manager
        // goes away.
        XAddToSaveSet(display, icon);
        XReparentWindow(display, icon, strip, x, y);
        XResizeWindow(display, icon, kIconSize, kIconSize);
        XMapRaised(display, icon);
        XEvent notify{};
        notify.xclient.type = ClientMessage;
        notify.xclient.window = icon;
        notify.xclient.message_type = xembed;
        notify.xclient.format = 32;
        notify.xclient.data.l[0] = CurrentTime;
        notify.xclient.data.l[1] = kEmbeddedNotify;
        // The embedder window goes in data.l[3] of the embedded-notify message.
        notify.xclient.data.l[3] = static_cast<long>(strip);
        XSendEvent(display, icon, False, NoEventMask, &notify);
        // XSync makes the docking requests reach the server before the docked line is printed.
        XSync(display, False);
        icons.push_back(icon);
        std::printf("docked 0x%lx %d %d %d %d\n", icon, left + x, y, kIconSize, kIconSize);
        std::fflush(stdout);
      } else if (event.type == DestroyNotify || (event.type == ReparentNotify && event.xreparent.parent != strip)) {
        const Window gone = event.type == DestroyNotify ? event.xdestroywindow.window : event.xreparent.window;
        if (std::find(icons.begin(), icons.end(), gone) != icons.end()) {
          std::erase(icons, gone);
          std::printf("undocked 0x%lx\n", gone);
          std::fflush(stdout);
        }
      }
    }
    // Blocks on both the X connection and standard input. A read of end of file or an error on
    // stdin ends the loop.
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {0, POLLIN, 0}};
    poll(fds, 2, -1);
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char buffer[64];
      if (read(0, buffer, sizeof buffer) <= 0) break;
    }
  }
  XCloseDisplay(display);
  return 0;
}
