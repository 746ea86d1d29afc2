/*
 * Runs one worker thread that takes queued requests in arrival order, fetches each with the shared
 * cancel flag, and appends results under the mutex the window thread also takes. The stop flag,
 * set by the destructor, ends both the wait and a loop whose fetch has just returned.
 */
#include "platform/web/fetch_worker.h"

#include <utility>

namespace vexmira::web {

FetchWorker::FetchWorker(std::function<void()> notify) : m_notify(std::move(notify)), m_thread([this] { Run(); }) {}

FetchWorker::~FetchWorker() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_queue.clear();
  }
  // FetchUrl is given this flag, so a transfer under way can end early instead of holding up join.
  m_cancel.store(true);
  m_wake.notify_all();
  m_thread.join();
}

void FetchWorker::Request(std::uint64_t id, std::string url) {
  {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(Pending{id, std::move(url)});
  }
  m_wake.notify_one();
}

std::vector<FinishedFetch> FetchWorker::TakeFinished() {
  std::lock_guard lock(m_mutex);
  return std::exchange(m_finished, {});
}

std::size_t FetchWorker::Outstanding() const {
  std::lock_guard lock(m_mutex);
  return m_queue.size() + m_underWay;
}

void FetchWorker::Run() {
  for (;;) {
    Pending next;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
      if (m_stopping) return;
      next = std::move(m_queue.front());
      m_queue.pop_front();
      m_underWay = 1;
    }
    FinishedFetch done{next.id, next.url, FetchUrl(next.url, m_cancel)};
    {
      std::lock_guard lock(m_mutex);
      m_underWay = 0;
      // A fetch finishing during destruction is dropped and notify is not called.
      if (m_stopping) return;
      m_finished.push_back(std::move(done));
    }
    if (m_notify) m_notify();
  }
}

}  // namespace vexmira::web
