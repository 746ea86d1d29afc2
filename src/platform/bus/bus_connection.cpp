/*
 * Wraps a private libdbus connection to one bus. Open connects and registers, ClaimName asks for a
 * well-known name, and Call makes a blocking method call. Fd and ServeArrived let a caller poll
 * the socket and answer incoming calls. Message bodies pass through WriteBody, ReadBody, CallOf
 * and ReplyMessage. Each DBusError sits in a ScopedError, so it is freed on every return path.
 */
#include "platform/bus/bus_connection.h"

#include <dbus/dbus.h>

#include "platform/bus/bus_message.h"

namespace vexmira::bus {

namespace {

// A DBusError that frees itself.
class ScopedError {
 public:
  ScopedError() { dbus_error_init(&error_); }
  ScopedError(const ScopedError&) = delete;
  ScopedError& operator=(const ScopedError&) = delete;
  ~ScopedError() { dbus_error_free(&error_); }
  DBusError* get() { return &error_; }
  bool IsSet() const { return dbus_error_is_set(&error_) != FALSE; }
  // An error with no name reports kErrorFailed, so callers always get a name.
  std::string Name() const { return error_.name != nullptr ? error_.name : kErrorFailed; }
  std::string Text() const { return error_.message != nullptr ? error_.message : ""; }

 private:
  DBusError error_;
};

}  // namespace

BusConnectionResult BusConnection::Open(const std::string& address) {
  if (address.empty()) return {nullptr, "no session bus"};
  ScopedError error;
  // A private connection is not shared with other libdbus users in this process. It must be closed
  // before its last unref, as is done here and in the destructor.
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), error.get());
  if (connection == nullptr) return {nullptr, error.IsSet() ? error.Text() : "cannot connect to " + address};
  // The program decides when to end, not the bus.
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  // Registering sends the greeting the bus requires before anything else. On failure the
  // connection is closed and released, since the caller gets none.
  if (!dbus_bus_register(connection, error.get())) {
    std::string problem = error.IsSet() ? error.Text() : "the bus did not answer";
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return {nullptr, problem};
  }
  // From here the reference belongs to the new object, whose destructor closes and releases it.
  return {std::unique_ptr<BusConnection>(new BusConnection(connection)), {}};
}

BusConnection::~BusConnection() {
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
}

NameClaim BusConnection::ClaimName(const std::string& name, std::string* problem) {
  ScopedError error;
  // DO_NOT_QUEUE makes the bus answer at once instead of queueing this connection as a later
  // owner.
  const int answer = dbus_bus_request_name(connection_, name.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, error.get());
  if (answer == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER || answer == DBUS_REQUEST_NAME_REPLY_ALREADY_OWNER) {
    return NameClaim::Owned;
  }
  // IN_QUEUE is also counted as held by another.
  if (answer == DBUS_REQUEST_NAME_REPLY_EXISTS || answer == DBUS_REQUEST_NAME_REPLY_IN_QUEUE) {
    if (problem != nullptr) *problem = "the name " + name + " belongs to another program";
    return NameClaim::HeldByAnother;
  }
  // Any other answer, including the -1 that comes with a set error, counts as Failed.
  if (problem != nullptr) *problem = error.IsSet() ? error.Text() : "the bus refused the name " + name;
  return NameClaim::Failed;
}

BusReply BusConnection::Call(const std::string& destination, const std::string& path, const std::string& interface,
                             const std::string& member, const std::vector<BusValue>& arguments,
                             int timeoutMilliseconds) {
  MessagePtr call(
      dbus_message_new_method_call(destination.c_str(), path.c_str(), interface.c_str(), member.c_str()));
  if (!call || !WriteBody(call.get(), arguments)) return BusReply::Error(kErrorFailed, "out of memory");
  // Auto-start is off, so a destination that is not running gives an error instead of being
  // started by the bus.
  dbus_message_set_auto_start(call.get(), FALSE);
  ScopedError error;
  MessagePtr reply(
      dbus_connection_send_with_reply_and_block(connection_, call.get(), timeoutMilliseconds, error.get()));
  if (!reply) return BusReply::Error(error.Name(), error.Text());
  auto values = ReadBody(reply.get());
  // A reply body that ReadBody cannot read becomes a failure, not a partial list of values.
  if (!values) return BusReply::Error(kErrorFailed, "the answer has a form this program does not read");
  return BusReply::Values(std::move(*values));
}

int BusConnection::Fd() const {
  int fd = -1;
  // Returns -1 when libdbus has no Unix descriptor for the connection.
  if (!dbus_connection_get_unix_fd(connection_, &fd)) return -1;
  return fd;
}

bool BusConnection::ServeArrived(const std::function<BusReply(const BusCall&)>& serve) {
  // A zero timeout makes this a single non-blocking pass of reading and writing; false means the
  // connection is already gone.
  if (!dbus_connection_read_write(connection_, 0)) return false;
  // Every queued message is handled before returning, so one wake-up of the caller's poll empties
  // the queue.
  while (MessagePtr message{dbus_connection_pop_message(connection_)}) {
    // libdbus queues this local signal when the connection drops.
    if (dbus_message_is_signal(message.get(), DBUS_INTERFACE_LOCAL, "Disconnected")) return false;
    if (dbus_message_get_type(message.get()) != DBUS_MESSAGE_TYPE_METHOD_CALL) continue;
    const BusReply reply = serve(CallOf(message.get()));
    // Calls flagged no-reply are still served but get no answer.
    if (dbus_message_get_no_reply(message.get())) continue;
    MessagePtr answer = ReplyMessage(message.get(), reply);
    // If the reply cannot be built, a plain out-of-memory error is tried instead; if that also
    // fails, the caller gets no answer.
    if (!answer) answer = ReplyMessage(message.get(), BusReply::Error(kErrorFailed, "out of memory"));
    if (answer) dbus_connection_send(connection_, answer.get(), nullptr);
    // Flushes after each answer, so it is sent before the next call is served.
    dbus_connection_flush(connection_);
  }
  return dbus_connection_get_is_connected(connection_) != FALSE;
}

}  // namespace vexmira::bus
