// The tray icon as a StatusNotifierItem on the session D-Bus.
//
// Each icon has a connection of its own, named
// org.kde.StatusNotifierItem-<pid>-<window>-<id>, with the item at
// /StatusNotifierItem, and registers with org.kde.StatusNotifierWatcher. A
// thread of the icon serves the connection: the host's Activate,
// SecondaryActivate and ContextMenu calls become posted callback messages;
// property reads are answered from what was fixed at creation. When the
// watcher restarts, the item registers again. Removing the icon closes the
// connection, which takes the name and the item off the bus.

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/unique_fd.h"
#include "platform/shell_tray/icon_pixels.h"
#include "platform/shell_tray/tray_backends.h"
#include "platform/shell_tray/tray_callback.h"
#include "platform/ui/window_messages.h"

namespace vexmira::shell_tray {

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
// Two seconds in microseconds; it bounds each synchronous call made through the bus.
constexpr std::uint64_t kCallTimeoutUs = 2'000'000;
// The sizes the icon is offered at; hosts pick the one closest to theirs.
constexpr std::array<int, 5> kPixmapSizes = {16, 22, 24, 32, 48};

struct BusCloser {
  // Flushes queued outgoing messages before closing, so a last reply still reaches the host.
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using BusPtr = std::unique_ptr<sd_bus, BusCloser>;
struct SlotReleaser {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
using SlotPtr = std::unique_ptr<sd_bus_slot, SlotReleaser>;

// A method call's error, freed when it goes.
class BusError {
 public:
  BusError() = default;
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  ~BusError() { sd_bus_error_free(&error_); }
  sd_bus_error* get() { return &error_; }
  // sd-bus returns negative errno codes; without a D-Bus error message the text comes from
  // strerror of the code's absolute value.
  std::string Text(int code) const {
    return error_.message != nullptr ? error_.message : std::strerror(code < 0 ? -code : code);
  }

 private:
  sd_bus_error error_ = SD_BUS_ERROR_NULL;
};

struct MessageReleaser {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using MessagePtr = std::unique_ptr<sd_bus_message, MessageReleaser>;

class StatusNotifierItem final : public TrayIcon {
 public:
  // The icon is resized once here for every offered size; an empty picture leaves pixmaps_ empty,
  // so IconPixmap answers an empty array.
  StatusNotifierItem(const TrayIconRequest& request, BusPtr bus, std::string name)
      : callback_(request.window, request.id, request.callbackMessage),
        title_(request.tip),
        name_(std::move(name)),
        bus_(std::move(bus)) {
    const IconPixels picture = PixelsOfIcon(request.icon);
    if (!picture.Empty()) {
      for (int size : kPixmapSizes) pixmaps_.push_back(ResizeIcon(picture, size, size));
    }
  }
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // The eventfd write makes stop_ readable, so Serve's poll wakes and returns. The join comes
  // before the slots and the bus go, because Serve uses bus_ until it returns; slots are released
  // before the bus they belong to. When Publish failed before starting the thread, nothing is
  // joined.
  ~StatusNotifierItem() override {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = write(stop_.Get(), &one, sizeof one);
      thread_.join();
    }
    watcherMatch_.reset();
    object_.reset();
    bus_.reset();
  }

  // Exports the item, takes the name and registers with the watcher.
  bool Publish(std::string& why) {
    // The stop descriptor must exist before the thread starts, since Serve polls it from its first
    // pass.
    stop_ = UniqueFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stop_.Valid()) {
      why = "no event descriptor";
      return false;
    }
    sd_bus_slot* slot = nullptr;
    // `this` is the userdata every callback gets back through Self, so the export must end before
    // the item does; object_ keeps it alive until the destructor.
    int r = sd_bus_add_object_vtable(bus_.get(), &slot, kItemPath, kItemInterface, kVtable, this);
    if (r < 0) {
      why = std::string("cannot export the item: ") + std::strerror(-r);
      return false;
    }
    object_.reset(slot);
    // Flags 0 means the request fails rather than queues when another connection owns the name.
    r = sd_bus_request_name(bus_.get(), name_.c_str(), 0);
    if (r < 0) {
      why = "cannot own " + name_ + ": " + std::strerror(-r);
      return false;
    }
    slot = nullptr;
    r = sd_bus_match_signal(bus_.get(), &slot, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                            "NameOwnerChanged", &StatusNotifierItem::OnNameOwnerChanged, this);
    // A match that cannot be added is not an error; the item then just does not register again
    // after a watcher restart.
    if (r >= 0) watcherMatch_.reset(slot);
    BusError error;
    // This call runs on the calling thread before the serving thread exists, so no other thread is
    // using the bus yet; it waits up to kCallTimeoutUs for the watcher's answer.
    r = sd_bus_call_method(bus_.get(), kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                           error.get(), nullptr, "s", name_.c_str());
    if (r < 0) {
      why = "the watcher refused the item: " + error.Text(r);
      return false;
    }
    // Started only after every step succeeded; from here on the bus is driven by this thread until
    // the destructor joins it.
    thread_ = std::thread([this] { Serve(); });
    return true;
  }

 private:
  // The connection's thread: serves calls until told to stop.
  void Serve() {
    for (;;) {
      // A positive result means a message was handled and more may be queued, so processing
      // repeats before any wait.
      const int r = sd_bus_process(bus_.get(), nullptr);
      if (r < 0) return;  // the bus went away; the icon stays in the record, silent
      if (r > 0) continue;
      pollfd fds[2] = {{sd_bus_get_fd(bus_.get()), static_cast<short>(sd_bus_get_events(bus_.get())), 0},
                       {stop_.Get(), POLLIN, 0}};
      std::uint64_t until = 0;
      int timeout = -1;
      // `until` is an absolute CLOCK_MONOTONIC time in microseconds. No timeout, or UINT64_MAX,
      // leaves timeout at -1, so poll waits for the bus or the stop descriptor alone.
      if (sd_bus_get_timeout(bus_.get(), &until) > 0 && until != UINT64_MAX) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::uint64_t nowUs = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
        // Rounded up to whole milliseconds so poll does not wake just short of the deadline: 1500
        // microseconds left gives (1500+999)/1000 = 2 ms. The wait is capped at 60000 ms, and a
        // passed deadline gives 0.
        timeout = until > nowUs ? static_cast<int>(std::min<std::uint64_t>((until - nowUs + 999) / 1000, 60'000)) : 0;
      }
      // A signal interrupting poll just starts another pass.
      if (poll(fds, 2, timeout) < 0 && errno != EINTR) return;
      if (fds[1].revents & POLLIN) return;
    }
  }

  static StatusNotifierItem& Self(void* userdata) { return *static_cast<StatusNotifierItem*>(userdata); }

  // x and y are written even when the read fails, leaving them 0; callers check the returned code
  // first.
  static int Point(sd_bus_message* call, int& x, int& y) {
    std::int32_t px = 0, py = 0;
    const int r = sd_bus_message_read(call, "ii", &px, &py);
    x = px;
    y = py;
    return r;
  }

  static int OnActivate(sd_bus_message* call, void* userdata, sd_bus_error*) {
    int x = 0, y = 0;
    // A negative return from a method handler makes sd-bus answer the host with an error instead
    // of posting anything.
    if (const int r = Point(call, x, y); r < 0) return r;
    // The host's Activate is posted as a double click followed by a button release, both at the
    // point the host gave.
    Self(userdata).callback_.Post(WM_LBUTTONDBLCLK, x, y);
    Self(userdata).callback_.Post(WM_LBUTTONUP, x, y);
    return sd_bus_reply_method_return(call, "");
  }

  static int OnSecondaryActivate(sd_bus_message* call, void* userdata, sd_bus_error*) {
    int x = 0, y = 0;
    if (const int r = Point(call, x, y); r < 0) return r;
    Self(userdata).callback_.Post(WM_MBUTTONDOWN, x, y);
    Self(userdata).callback_.Post(WM_MBUTTONUP, x, y);
    return sd_bus_reply_method_return(call, "");
  }

  static int OnContextMenu(sd_bus_message* call, void* userdata, sd_bus_error*) {
    int x = 0, y = 0;
    if (const int r = Point(call, x, y); r < 0) return r;
    Self(userdata).callback_.Post(WM_RBUTTONDOWN, x, y);
    Self(userdata).callback_.Post(WM_RBUTTONUP, x, y);
    return sd_bus_reply_method_return(call, "");
  }

  // The arguments are read so a malformed call is rejected, but a scroll posts no message to the
  // window.
  static int OnScroll(sd_bus_message* call, void*, sd_bus_error*) {
    std::int32_t delta = 0;
    const char* orientation = nullptr;
    if (const int r = sd_bus_message_read(call, "is", &delta, &orientation); r < 0) return r;
    return sd_bus_reply_method_return(call, "");
  }

  static int OnNameOwnerChanged(sd_bus_message* signal, void* userdata, sd_bus_error*) {
    const char* name = nullptr;
    const char* before = nullptr;
    const char* after = nullptr;
    if (sd_bus_message_read(signal, "sss", &name, &before, &after) < 0) return 0;
    // An empty new owner means the watcher left the bus; only a new owner triggers registration.
    if (std::strcmp(name, kWatcherName) != 0 || after == nullptr || *after == '\0') return 0;
    // A new watcher: register with it too.
    StatusNotifierItem& self = Self(userdata);
    // Asynchronous with no reply handler, because this runs on the serving thread, which must keep
    // processing the bus.
    sd_bus_call_method_async(self.bus_.get(), nullptr, kWatcherName, kWatcherPath, kWatcherName,
                             "RegisterStatusNotifierItem", nullptr, nullptr, "s", self.name_.c_str());
    return 0;
  }

  // Id, Category and Status are fixed and Title is the tip taken at creation; the icon-name
  // properties share this getter and answer an empty string.
  static int GetString(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata,
                       sd_bus_error*) {
    const StatusNotifierItem& self = Self(userdata);
    const char* value = "";
    if (std::strcmp(property, "Category") == 0) value = "ApplicationStatus";
    else if (std::strcmp(property, "Id") == 0) value = "vexmira";
    else if (std::strcmp(property, "Title") == 0) value = self.title_.c_str();
    else if (std::strcmp(property, "Status") == 0) value = "Active";
    return sd_bus_message_append(reply, "s", value);
  }

  static int GetZero(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "i", 0);
  }

  static int GetFalse(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "b", 0);
  }

  // a(iiay): each picture's width, height and ARGB32 pixels in network byte order.
  static int AppendPixmaps(sd_bus_message* reply, const std::vector<IconPixels>& pictures) {
    int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
    for (const IconPixels& picture : pictures) {
      if (r < 0) return r;
      std::vector<std::uint8_t> bytes;
      bytes.reserve(picture.pixels.size() * 4);
      for (std::uint32_t p : picture.pixels) {
        bytes.push_back(static_cast<std::uint8_t>(p >> 24));
        bytes.push_back(static_cast<std::uint8_t>(p >> 16));
        bytes.push_back(static_cast<std::uint8_t>(p >> 8));
        bytes.push_back(static_cast<std::uint8_t>(p));
      }
      r = sd_bus_message_open_container(reply, 'r', "iiay");
      if (r >= 0) r = sd_bus_message_append(reply, "ii", picture.width, picture.height);
      if (r >= 0) r = sd_bus_message_append_array(reply, 'y', bytes.data(), bytes.size());
      if (r >= 0) r = sd_bus_message_close_container(reply);
    }
    if (r < 0) return r;
    return sd_bus_message_close_container(reply);
  }

  static int GetIconPixmap(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                           sd_bus_error*) {
    return AppendPixmaps(reply, Self(userdata).pixmaps_);
  }

  static int GetNoPixmap(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return AppendPixmaps(reply, {});
  }

  // (sa(iiay)ss): icon name, icon pictures, title, description.
  static int GetToolTip(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                        sd_bus_error*) {
    const StatusNotifierItem& self = Self(userdata);
    int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
    if (r >= 0) r = sd_bus_message_append(reply, "s", "");
    if (r >= 0) r = AppendPixmaps(reply, {});
    if (r >= 0) r = sd_bus_message_append(reply, "ss", self.title_.c_str(), "");
    if (r >= 0) r = sd_bus_message_close_container(reply);
    return r;
  }

  static const sd_bus_vtable kVtable[];

  // Posts the host's clicks to the window as its callback message, carrying the icon's id.
  TrayCallback callback_;
  std::string title_;
  std::vector<IconPixels> pixmaps_;
  std::string name_;
  BusPtr bus_;
  SlotPtr object_;
  SlotPtr watcherMatch_;
  // The eventfd that tells Serve to return.
  UniqueFd stop_;
  std::thread thread_;
};

// Every property is marked constant, so hosts may cache it; methods are unprivileged so any peer
// on the session bus may call them.
const sd_bus_vtable StatusNotifierItem::kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", &StatusNotifierItem::GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", &StatusNotifierItem::GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", &StatusNotifierItem::GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", &StatusNotifierItem::GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("WindowId", "i", &StatusNotifierItem::GetZero, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconName", "s", &StatusNotifierItem::GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", &StatusNotifierItem::GetIconPixmap, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("OverlayIconName", "s", &StatusNotifierItem::GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("OverlayIconPixmap", "a(iiay)", &StatusNotifierItem::GetNoPixmap, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AttentionIconName", "s", &StatusNotifierItem::GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AttentionIconPixmap", "a(iiay)", &StatusNotifierItem::GetNoPixmap, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AttentionMovieName", "s", &StatusNotifierItem::GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", &StatusNotifierItem::GetToolTip, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ItemIsMenu", "b", &StatusNotifierItem::GetFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Activate", "ii", "", &StatusNotifierItem::OnActivate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", &StatusNotifierItem::OnSecondaryActivate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ContextMenu", "ii", "", &StatusNotifierItem::OnContextMenu, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Scroll", "is", "", &StatusNotifierItem::OnScroll, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewAttentionIcon", "", 0),
    SD_BUS_SIGNAL("NewOverlayIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END};

// Whether `name` has an owner on the bus (without starting a service for it).
bool HasOwner(sd_bus* bus, const char* name) {
  BusError error;
  sd_bus_message* raw = nullptr;
  // NameHasOwner only asks, so a watcher that is not running is not started; any failed call
  // counts as no owner.
  if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                         error.get(), &raw, "s", name) < 0)
    return false;
  MessagePtr reply(raw);
  int has = 0;
  return sd_bus_message_read(reply.get(), "b", &has) >= 0 && has != 0;
}

// The watcher's IsStatusNotifierHostRegistered: a watcher without any host
// shows nothing.
bool WatcherHasHost(sd_bus* bus) {
  BusError error;
  int has = 0;
  if (sd_bus_get_property_trivial(bus, kWatcherName, kWatcherPath, kWatcherName, "IsStatusNotifierHostRegistered",
                                  error.get(), 'b', &has) < 0)
    return true;  // a watcher that does not say is taken at its word
  return has != 0;
}

}  // namespace

std::unique_ptr<TrayIcon> CreateStatusNotifierItem(const TrayIconRequest& request, std::string& why) {
  sd_bus* raw = nullptr;
  if (const int r = sd_bus_open_user(&raw); r < 0) {
    why = std::string("no session bus: ") + std::strerror(-r);
    return nullptr;
  }
  BusPtr bus(raw);
  // Applies to HasOwner, WatcherHasHost and the registration in Publish, all of which block.
  sd_bus_set_method_call_timeout(bus.get(), kCallTimeoutUs);
  if (!HasOwner(bus.get(), kWatcherName)) {
    why = "no StatusNotifierWatcher on the session bus";
    return nullptr;
  }
  if (!WatcherHasHost(bus.get())) {
    why = "the StatusNotifierWatcher has no host";
    return nullptr;
  }
  // The window handle is written as a decimal number: pid 1234, window 5 and id 1 give
  // "org.kde.StatusNotifierItem-1234-5-1".
  std::string name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" +
                     std::to_string(reinterpret_cast<std::uintptr_t>(request.window)) + "-" + std::to_string(request.id);
  auto item = std::make_unique<StatusNotifierItem>(request, std::move(bus), std::move(name));
  // On failure the item is destroyed here; its thread was never started, so the destructor only
  // releases the slots and closes the bus, which gives the name up again.
  if (!item->Publish(why)) return nullptr;
  return item;
}

}  // namespace vexmira::shell_tray
