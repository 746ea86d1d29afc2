/*
 * Runs one thread that polls the bus connection together with an eventfd. Stop adds to the eventfd
 * to wake the thread, joins it, and only then drops the connection.
 */
#include "platform/bus/bus_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace vexmira::bus {

std::unique_ptr<BusServer> BusServer::Start(std::unique_ptr<BusConnection> connection, Handler handler) {
  UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wake.Valid() || !connection || connection->Fd() < 0) return nullptr;
  return std::unique_ptr<BusServer>(new BusServer(std::move(connection), std::move(handler), std::move(wake)));
}

BusServer::BusServer(std::unique_ptr<BusConnection> connection, Handler handler, UniqueFd wake)
    : connection_(std::move(connection)), handler_(std::move(handler)), wake_(std::move(wake)) {
  // The thread starts only after every member is initialised, because Run uses the connection, the
  // handler and the wake descriptor.
  thread_ = std::thread([this] { Run(); });
}

BusServer::~BusServer() { Stop(); }

void BusServer::Stop() {
  if (!thread_.joinable()) return;
  const std::uint64_t one = 1;
  // Adding 1 to the eventfd counter makes it readable, which ends the poll loop.
  [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
  thread_.join();
  // The connection is destroyed only after the join, so Run never uses a closed connection.
  connection_.reset();
}

void BusServer::Run() {
  pollfd fds[2] = {{connection_->Fd(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
  // Calls that came with the hello are already buffered: serve them first.
  if (!connection_->ServeArrived(handler_)) return;
  for (;;) {
    fds[0].revents = fds[1].revents = 0;
    // The poll waits with no timeout. EINTR is retried, and any other poll error ends the thread.
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The wake-up wins even when bus input has arrived at the same time.
    if (fds[1].revents != 0) return;
    if (fds[0].revents != 0 && !connection_->ServeArrived(handler_)) return;
  }
}

}  // namespace vexmira::bus
