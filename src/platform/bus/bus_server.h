#pragma once
// Serving method calls on a bus connection from a thread of its own.

#include <functional>
#include <memory>
#include <thread>

#include "platform/base/unique_fd.h"
#include "platform/bus/bus_connection.h"

namespace vexmira::bus {

class BusServer {
 public:
  // Called on the server's thread, one call at a time; what it returns is
  // sent back to the caller. It may wait, but must give up when whoever
  // stops the server asks it to (the server can't interrupt it).
  using Handler = std::function<BusReply(const BusCall&)>;

  // Takes `connection` and serves it until Stop. Null when the thread's wake-up
  // descriptor can't be made.
  static std::unique_ptr<BusServer> Start(std::unique_ptr<BusConnection> connection, Handler handler);

  BusServer(const BusServer&) = delete;
  BusServer& operator=(const BusServer&) = delete;
  ~BusServer();

  // Ends the thread after the call it is serving, if any, and closes the
  // connection, which gives up its names. Any thread but the server's own;
  // idempotent.
  void Stop();

 private:
  BusServer(std::unique_ptr<BusConnection> connection, Handler handler, UniqueFd wake);
  void Run();

  std::unique_ptr<BusConnection> connection_;  // used on the server's thread only, until Stop joins it
  Handler handler_;
  UniqueFd wake_;
  std::thread thread_;
};

}  // namespace vexmira::bus
