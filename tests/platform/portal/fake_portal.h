#pragma once
// A stand-in for the desktop portal's file chooser on a test's private bus:
// it owns org.freedesktop.portal.Desktop, takes OpenFile and SaveFile calls,
// notes what they asked for, and answers each with the Response it was
// given. It serves on a thread of its own until destroyed.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct DBusConnection;

class FakePortal {
 public:
  struct Answer {
    std::uint32_t response = 0;        // 0 chosen, 1 cancelled, 2 ended otherwise
    std::vector<std::string> uris;
    std::string currentFilter;         // the name of the filter left chosen, or empty
    bool silent = false;               // takes the call but never responds
  };

  // What one call asked for.
  struct Call {
    std::string method;  // OpenFile or SaveFile
    std::string parent;
    std::string title;
    std::string requestPath;  // the Request object it was given
    std::vector<std::pair<std::string, std::vector<std::string>>> filters;  // name, globs
    std::string currentFilter;
    std::string currentFolder;
    std::string currentName;
    std::optional<bool> modal;
    std::optional<bool> multiple;
  };

  FakePortal(const std::string& busAddress, Answer answer);
  FakePortal(const FakePortal&) = delete;
  FakePortal& operator=(const FakePortal&) = delete;
  ~FakePortal();

  // Whether it holds the portal's name and serves.
  bool Serving() const { return serving_; }
  std::vector<Call> Calls();
  // The Request objects closed by the caller.
  std::vector<std::string> Closed();
  // Waits up to two seconds for a first Close.
  bool WaitForClose();

 private:
  void Serve();

  Answer answer_;
  DBusConnection* connection_ = nullptr;
  bool serving_ = false;
  int stop_[2] = {-1, -1};
  std::mutex mutex_;
  std::vector<Call> calls_;
  std::vector<std::string> closed_;
  std::thread thread_;
};
