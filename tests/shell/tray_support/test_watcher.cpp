/*
 * Serves a test StatusNotifierWatcher on one user-bus connection and acts as the panel host on a
 * second one. Start opens bus_, exports the vtable at /StatusNotifierWatcher, subscribes to
 * NameOwnerChanged and claims the watcher name, then runs Serve on its own thread until the
 * eventfd stop_ is written. OnRegister and OnNameOwnerChanged run on that thread and change items_
 * under mutex_, waking changed_ so Items and WaitForItems on the caller's thread see each change.
 * The host-side reads and calls go through host_, which Host opens on first use, and they block
 * the caller's thread. The destructor stops and joins the thread before it releases the slots and
 * connections the thread uses.
 */
#include "shell/tray_support/test_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Used both as the bus name requested in Start and as the interface name of the exported object
// and its signals.
constexpr const char* kName = "org.kde.StatusNotifierWatcher";
// Every host-side call addresses the item by its bus name alone; the object path and interface
// stay fixed.
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

}  // namespace

// Each callback receives the `this` passed to sd_bus_add_object_vtable as userdata and casts it
// back; the three properties are read-only getters, and RegisterStatusNotifierItem takes one
// string and returns nothing.
const sd_bus_vtable TestStatusNotifierWatcher::kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", &TestStatusNotifierWatcher::OnRegister, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("IsStatusNotifierHostRegistered", "b", &TestStatusNotifierWatcher::GetHostRegistered, 0, 0),
    SD_BUS_PROPERTY("RegisteredStatusNotifierItems", "as", &TestStatusNotifierWatcher::GetItems, 0, 0),
    SD_BUS_PROPERTY("ProtocolVersion", "i", &TestStatusNotifierWatcher::GetProtocolVersion, 0, 0),
    SD_BUS_SIGNAL("StatusNotifierItemRegistered", "s", 0),
    SD_BUS_SIGNAL("StatusNotifierItemUnregistered", "s", 0),
    SD_BUS_VTABLE_END};

// If Start failed before the thread began, thread_ is not joinable, stop_ may still be -1 and the
// handles may be null, so only the release steps that apply take effect.
TestStatusNotifierWatcher::~TestStatusNotifierWatcher() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    // Adding 1 to the eventfd counter makes stop_ readable, which the poll in Serve notices within
    // one wait; the join must finish before bus_ and the slots are released.
    [[maybe_unused]] const ssize_t written = write(stop_, &one, sizeof one);
    thread_.join();
  }
  // stop_ stays -1 unless Start got as far as creating the eventfd.
  if (stop_ >= 0) close(stop_);
  sd_bus_slot_unref(match_);
  sd_bus_slot_unref(object_);
  sd_bus_flush_close_unref(bus_);
  sd_bus_flush_close_unref(host_);
}

// Each step runs only if the previous one succeeded, and sd-bus reports failures as negative errno
// values, hence strerror(-r); on false, `problem` holds the reason and no thread has been started.
bool TestStatusNotifierWatcher::Start(std::string& problem) {
  int r = sd_bus_open_user(&bus_);
  if (r < 0) {
    problem = std::string("no session bus: ") + std::strerror(-r);
    return false;
  }
  // The object and the match are in place before the name is claimed, so the watcher can answer as
  // soon as clients can find it.
  r = sd_bus_add_object_vtable(bus_, &object_, "/StatusNotifierWatcher", kName, kVtable, this);
  if (r >= 0)
    r = sd_bus_match_signal(bus_, &match_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                            "NameOwnerChanged", &TestStatusNotifierWatcher::OnNameOwnerChanged, this);
  // With flags 0 the request does not queue or replace, so it fails when another connection
  // already owns the name.
  if (r >= 0) r = sd_bus_request_name(bus_, kName, 0);
  if (r < 0) {
    problem = std::string("cannot be the watcher: ") + std::strerror(-r);
    return false;
  }
  // Created before the thread starts so that Serve always polls a real descriptor.
  stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  thread_ = std::thread([this] { Serve(); });
  return true;
}

// sd_bus_process returns a positive value when it handled something, so the loop runs again
// without waiting; only when it returns 0 does it poll both the bus descriptor and stop_. The 100
// ms timeout bounds each wait. The loop ends on a bus error or when stop_ becomes readable.
void TestStatusNotifierWatcher::Serve() {
  for (;;) {
    const int r = sd_bus_process(bus_, nullptr);
    if (r < 0) return;
    if (r > 0) continue;
    // sd_bus_get_events gives the poll flags the connection needs at this moment, such as POLLOUT
    // while output is still queued.
    pollfd fds[2] = {{sd_bus_get_fd(bus_), static_cast<short>(sd_bus_get_events(bus_)), 0}, {stop_, POLLIN, 0}};
    poll(fds, 2, 100);
    if (fds[1].revents & POLLIN) return;
  }
}

// Records the item and replies on the serving thread; if the argument cannot be read as a string,
// the negative code goes back to sd-bus and the caller gets an error instead of a reply.
int TestStatusNotifierWatcher::OnRegister(sd_bus_message* call, void* userdata, sd_bus_error*) {
  auto& self = *static_cast<TestStatusNotifierWatcher*>(userdata);
  const char* service = nullptr;
  // `service` points into the message and is only valid while `call` lives, so it is copied into
  // items_ below.
  if (const int r = sd_bus_message_read(call, "s", &service); r < 0) return r;
  const char* sender = sd_bus_message_get_sender(call);
  {
    std::lock_guard lock(self.mutex_);
    // Stores the sender's unique name next to the service string so that either one can match a
    // later NameOwnerChanged; a repeated registration adds a second entry, and it counts toward
    // WaitForItems.
    self.items_.emplace_back(service, sender != nullptr ? sender : "");
  }
  self.changed_.notify_all();
  // Notifies outside the lock; the result of the signal emission is ignored, so the reply goes out
  // even when the emission fails.
  sd_bus_emit_signal(self.bus_, "/StatusNotifierWatcher", kName, "StatusNotifierItemRegistered", "s", service);
  return sd_bus_reply_method_return(call, "");
}

// Removes items whose name has left the bus. For example, an item registered as ":1.42" by ":1.42"
// is erased when the signal reports (":1.42", ":1.42", ""). It returns 0 on every path, including
// unreadable signals.
int TestStatusNotifierWatcher::OnNameOwnerChanged(sd_bus_message* signal, void* userdata, sd_bus_error*) {
  auto& self = *static_cast<TestStatusNotifierWatcher*>(userdata);
  const char* name = nullptr;
  const char* before = nullptr;
  const char* after = nullptr;
  // The three strings are the name, its old owner and its new owner.
  if (sd_bus_message_read(signal, "sss", &name, &before, &after) < 0) return 0;
  // A non-empty new owner means the name only changed hands, so nothing is removed.
  if (after != nullptr && *after != '\0') return 0;
  {
    std::lock_guard lock(self.mutex_);
    // Matching on either field removes items registered under a well-known name when that name
    // goes away, and removes every item a connection registered when the connection itself leaves.
    std::erase_if(self.items_, [&](const auto& item) { return item.first == name || item.second == name; });
  }
  self.changed_.notify_all();
  return 0;
}

// hostRegistered_ is set only by the constructor, so this getter reads it without taking mutex_.
int TestStatusNotifierWatcher::GetHostRegistered(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                                                 void* userdata, sd_bus_error*) {
  // D-Bus booleans travel as an int, hence the 1 or 0.
  return sd_bus_message_append(reply, "b", static_cast<TestStatusNotifierWatcher*>(userdata)->hostRegistered_ ? 1 : 0);
}

// Reports only the service strings, in registration order, and holds mutex_ so that a concurrent
// Items or WaitForItems never sees a half-changed list.
int TestStatusNotifierWatcher::GetItems(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                                        void* userdata, sd_bus_error*) {
  auto& self = *static_cast<TestStatusNotifierWatcher*>(userdata);
  // The lock is held for the whole reply build, so the list cannot change between opening and
  // closing the array.
  std::lock_guard lock(self.mutex_);
  int r = sd_bus_message_open_container(reply, 'a', "s");
  for (const auto& item : self.items_) {
    // After the first failed append the rest are skipped, and that error code is returned.
    if (r >= 0) r = sd_bus_message_append(reply, "s", item.first.c_str());
  }
  if (r >= 0) r = sd_bus_message_close_container(reply);
  return r;
}

int TestStatusNotifierWatcher::GetProtocolVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                                                  void*, sd_bus_error*) {
  // Always reports protocol version 0.
  return sd_bus_message_append(reply, "i", 0);
}

// Returns a copy taken under the lock, so the caller can use it while the serving thread keeps
// changing items_.
std::vector<std::string> TestStatusNotifierWatcher::Items() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& item : items_) names.push_back(item.first);
  return names;
}

// Returns true as soon as the size equals `count` exactly, and returns at once if it already does;
// it returns false when the timeout passes first. For example, WaitForItems(0) succeeds once every
// registered item has left the bus.
bool TestStatusNotifierWatcher::WaitForItems(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate runs under mutex_ after each notification from the callbacks.
  return changed_.wait_for(lock, timeout, [&] { return items_.size() == count; });
}

// Opens a second user-bus connection on first use, apart from bus_, which the serving thread owns;
// the calls made on it block the caller's thread.
sd_bus* TestStatusNotifierWatcher::Host() {
  // A failed open leaves host_ null, so the next host-side call tries again.
  if (host_ == nullptr && sd_bus_open_user(&host_) < 0) host_ = nullptr;
  return host_;
}

// Calls `method` on the item with two int32 arguments, waits for the reply and discards its
// contents. It returns false when no host connection can be opened, and in that case `error` is
// left untouched.
bool TestStatusNotifierWatcher::Call(const std::string& item, const char* method, int x, int y, std::string* error) {
  sd_bus* host = Host();
  if (host == nullptr) return false;
  sd_bus_error failure = SD_BUS_ERROR_NULL;
  // `item` must be a bus name, such as the one OnRegister stored.
  const int r = sd_bus_call_method(host, item.c_str(), kItemPath, kItemInterface, method, &failure, nullptr, "ii", x, y);
  // Prefers the remote D-Bus error message, such as "no such method", and falls back to the local
  // errno text.
  if (r < 0 && error != nullptr) *error = failure.message != nullptr ? failure.message : std::strerror(-r);
  sd_bus_error_free(&failure);
  return r >= 0;
}

// Returns nullopt when there is no host connection or when the read fails, for example because the
// property is missing or is not of type string.
std::optional<std::string> TestStatusNotifierWatcher::StringProperty(const std::string& item, const char* name) {
  sd_bus* host = Host();
  if (host == nullptr) return std::nullopt;
  char* value = nullptr;
  sd_bus_error failure = SD_BUS_ERROR_NULL;
  // On success, sd-bus allocates `value` with malloc, so the code copies it and frees it below.
  const int r = sd_bus_get_property_string(host, item.c_str(), kItemPath, kItemInterface, name, &failure, &value);
  sd_bus_error_free(&failure);
  if (r < 0) return std::nullopt;
  // The copy is made before free; otherwise `text` would read released memory.
  std::string text = value;
  free(value);
  return text;
}

// ToolTip is a struct of (icon name, pixmaps, title, description). The code steps through it in
// that order and returns only the title; any failed step gives nullopt.
std::optional<std::string> TestStatusNotifierWatcher::ToolTipTitle(const std::string& item) {
  sd_bus* host = Host();
  if (host == nullptr) return std::nullopt;
  sd_bus_message* reply = nullptr;
  sd_bus_error failure = SD_BUS_ERROR_NULL;
  // The reply is left positioned inside the property's variant, so the struct can be entered
  // directly.
  int r = sd_bus_get_property(host, item.c_str(), kItemPath, kItemInterface, "ToolTip", &failure, &reply, "(sa(iiay)ss)");
  sd_bus_error_free(&failure);
  if (r < 0) return std::nullopt;
  const char* iconName = nullptr;
  const char* title = nullptr;
  const char* description = nullptr;
  // The icon name and description are read only so the cursor can move past them.
  r = sd_bus_message_enter_container(reply, 'r', "sa(iiay)ss");
  if (r >= 0) r = sd_bus_message_read(reply, "s", &iconName);
  // Skipping the pixmap array moves the cursor to the title without decoding the array.
  if (r >= 0) r = sd_bus_message_skip(reply, "a(iiay)");
  if (r >= 0) r = sd_bus_message_read(reply, "ss", &title, &description);
  std::optional<std::string> out;
  // The title points into `reply`, so it is copied into `out` before the message is released.
  if (r >= 0) out = title;
  sd_bus_message_unref(reply);
  return out;
}

// Each array element is (width, height, bytes). The bytes are packed four at a time into one ARGB
// word, first byte highest: FF 10 20 30 becomes 0xFF102030. Any read error discards every picture
// read so far and returns nullopt. Width and height are passed on as read, without being checked
// against the pixel count.
std::optional<std::vector<TestStatusNotifierWatcher::Picture>> TestStatusNotifierWatcher::IconPixmap(const std::string& item) {
  sd_bus* host = Host();
  if (host == nullptr) return std::nullopt;
  sd_bus_message* reply = nullptr;
  sd_bus_error failure = SD_BUS_ERROR_NULL;
  // On failure, failure and reply hold nothing that needs freeing beyond the sd_bus_error_free
  // call.
  int r = sd_bus_get_property(host, item.c_str(), kItemPath, kItemInterface, "IconPixmap", &failure, &reply, "a(iiay)");
  sd_bus_error_free(&failure);
  if (r < 0) return std::nullopt;
  std::vector<Picture> pictures;
  r = sd_bus_message_enter_container(reply, 'a', "(iiay)");
  // Entering the next struct returns 0 once the array is exhausted, which ends the loop with r ==
  // 0, the success case.
  while (r >= 0 && (r = sd_bus_message_enter_container(reply, 'r', "iiay")) > 0) {
    Picture picture;
    const void* bytes = nullptr;
    std::size_t size = 0;
    r = sd_bus_message_read(reply, "ii", &picture.width, &picture.height);
    if (r >= 0) r = sd_bus_message_read_array(reply, 'y', &bytes, &size);
    if (r >= 0) {
      const auto* b = static_cast<const std::uint8_t*>(bytes);
      // Bytes left over after the last full group of four are dropped; a 10-byte array yields two
      // pixels.
      for (std::size_t i = 0; i + 3 < size; i += 4)
        picture.pixels.push_back(std::uint32_t{b[i]} << 24 | std::uint32_t{b[i + 1]} << 16 | std::uint32_t{b[i + 2]} << 8 | b[i + 3]);
      pictures.push_back(std::move(picture));
      // Leaving the struct moves the cursor to the next array element, ready for the next enter.
      r = sd_bus_message_exit_container(reply);
    }
  }
  sd_bus_message_unref(reply);
  // Only a negative r means failure; a zero left over from the final enter still returns the
  // pictures.
  if (r < 0) return std::nullopt;
  return pictures;
}
