#pragma once
// Helpers for the web view's tests: PNG pictures made by the test, a local
// TCP server that answers (or never answers), and waiting on the view.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/png_writer.h"
#include "platform/ui/message_functions.h"
#include "support/message_pump.h"
#include "support/temp_dir.h"

namespace web_test {

// Writes a solid `width` x `height` PNG of `rgb` (0xRRGGBB) and returns its path.
inline std::string SolidPng(const TempDir& dir, const std::string& name, int width, int height, std::uint32_t rgb) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xFF000000u | rgb);
  const std::string path = dir.Path(name);
  vexmira::display::WritePng(path, pixels.data(), width, height, width);
  return path;
}

// A server on 127.0.0.1 that accepts connections and, for each, sends
// `reply` (or nothing at all while `reply` is empty) and keeps the connection
// until it stops.
class LocalServer {
 public:
  explicit LocalServer(std::string reply = {}) : m_reply(std::move(reply)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 8);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  ~LocalServer() {
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    ::close(m_listener);
    for (int c : m_clients) ::close(c);
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  int Connections() const { return m_connections.load(); }

 private:
  void Serve() {
    while (!m_stopping) {
      const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      ++m_connections;
      m_clients.push_back(client);
      if (!m_reply.empty()) {
        char request[4096];
        [[maybe_unused]] const ssize_t got = ::recv(client, request, sizeof request, 0);
        [[maybe_unused]] const ssize_t sent = ::send(client, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
        ::shutdown(client, SHUT_WR);
      }
    }
  }

  std::string m_reply;
  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stopping{false};
  std::atomic<int> m_connections{0};
  std::vector<int> m_clients;
  std::thread m_thread;
};

// Handles the thread's messages until `done` holds; false after `timeout`.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  return PumpMessagesUntil(done, timeout);
}

}  // namespace web_test
