#pragma once
// A thread that fetches web addresses one after another, so that the window
// thread never waits on the network. The window thread queues requests and
// takes finished ones; the worker calls `notify` after each one it finishes
// (on the worker thread: post a message from it, touch no window).
//
// Destruction cancels the transfer under way, drops the queue and joins the
// thread; a fetch stuck on a connection ends within about a second.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/url_fetch.h"

namespace vexmira::web {

struct FinishedFetch {
  std::uint64_t id = 0;
  std::string url;
  FetchResult result;
};

class FetchWorker {
 public:
  explicit FetchWorker(std::function<void()> notify);
  ~FetchWorker();
  FetchWorker(const FetchWorker&) = delete;
  FetchWorker& operator=(const FetchWorker&) = delete;

  void Request(std::uint64_t id, std::string url);
  // Fetches finished since the last call, in the order they finished.
  std::vector<FinishedFetch> TakeFinished();
  // Requests queued or under way.
  std::size_t Outstanding() const;

 private:
  struct Pending {
    std::uint64_t id;
    std::string url;
  };
  void Run();

  std::function<void()> m_notify;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Pending> m_queue;
  std::vector<FinishedFetch> m_finished;
  std::size_t m_underWay = 0;
  bool m_stopping = false;
  std::atomic<bool> m_cancel{false};
  std::thread m_thread;  // last: starts when everything above exists
};

}  // namespace vexmira::web
