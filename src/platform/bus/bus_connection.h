#pragma once
// A private connection to a message bus, for one thread at a time.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bus/bus_value.h"

struct DBusConnection;

namespace vexmira::bus {

class BusConnection;

struct BusConnectionResult {
  std::unique_ptr<BusConnection> connection;  // null on failure
  std::string problem;                        // what went wrong, for a message
};

enum class NameClaim { Owned, HeldByAnother, Failed };

class BusConnection {
 public:
  // Connects to the bus at `address` and says hello to it.
  static BusConnectionResult Open(const std::string& address);

  BusConnection(const BusConnection&) = delete;
  BusConnection& operator=(const BusConnection&) = delete;
  ~BusConnection();

  // Asks for the well-known `name` without queueing behind an owner.
  // `problem` gets the bus's words on failure.
  NameClaim ClaimName(const std::string& name, std::string* problem);

  // Calls `member` on `destination` and waits up to `timeoutMilliseconds` for
  // the answer. A destination without an owner is not started. Errors come
  // back as the reply's error (the bus's own, such as NameHasNoOwner or
  // NoReply, included).
  BusReply Call(const std::string& destination, const std::string& path, const std::string& interface,
                const std::string& member, const std::vector<BusValue>& arguments, int timeoutMilliseconds);

  // --- Serving, from the one thread that serves ---
  // The descriptor to wait on for input.
  int Fd() const;
  // Reads what has arrived without waiting, hands each method call to
  // `serve` and sends its answer (unless the caller wants none). False once
  // the connection is closed.
  bool ServeArrived(const std::function<BusReply(const BusCall&)>& serve);

 private:
  explicit BusConnection(DBusConnection* connection) : connection_(connection) {}
  DBusConnection* connection_;
};

}  // namespace vexmira::bus
