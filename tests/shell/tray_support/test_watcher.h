#pragma once
// A StatusNotifierWatcher for tests, on the session bus of
// DBUS_SESSION_BUS_ADDRESS: it owns org.kde.StatusNotifierWatcher, takes
// RegisterStatusNotifierItem calls, forgets items whose name leaves the
// bus, and acts as the host that shows them: it reads their properties and
// calls Activate and ContextMenu the way a panel does on a click.
//
// Threads: the watcher serves its connection on a thread of its own; the
// host's calls run on the caller's thread over a second connection.

#include <systemd/sd-bus.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TestStatusNotifierWatcher {
 public:
  // `hostRegistered`: what IsStatusNotifierHostRegistered says.
  explicit TestStatusNotifierWatcher(bool hostRegistered = true) : hostRegistered_(hostRegistered) {}
  TestStatusNotifierWatcher(const TestStatusNotifierWatcher&) = delete;
  TestStatusNotifierWatcher& operator=(const TestStatusNotifierWatcher&) = delete;
  ~TestStatusNotifierWatcher();

  bool Start(std::string& problem);

  // The registered items' bus names, in order of registration.
  std::vector<std::string> Items();
  // Waits until exactly `count` items are registered.
  bool WaitForItems(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Host side. Calls `method` ("Activate", "ContextMenu", ...) with x, y on the item.
  bool Call(const std::string& item, const char* method, int x, int y, std::string* error = nullptr);
  std::optional<std::string> StringProperty(const std::string& item, const char* name);
  // ToolTip's title.
  std::optional<std::string> ToolTipTitle(const std::string& item);
  // IconPixmap: each picture's size and ARGB pixels (straight alpha, host order).
  struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
  };
  std::optional<std::vector<Picture>> IconPixmap(const std::string& item);

 private:
  void Serve();
  static int OnRegister(sd_bus_message* call, void* userdata, sd_bus_error* error);
  static int OnNameOwnerChanged(sd_bus_message* signal, void* userdata, sd_bus_error* error);
  static int GetHostRegistered(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                               sd_bus_error*);
  static int GetItems(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*);
  static int GetProtocolVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*);
  static const sd_bus_vtable kVtable[];
  sd_bus* Host();

  bool hostRegistered_;
  sd_bus* bus_ = nullptr;
  sd_bus_slot* object_ = nullptr;
  sd_bus_slot* match_ = nullptr;
  sd_bus* host_ = nullptr;
  int stop_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<std::string, std::string>> items_;  // (service, owner's unique name)
};
