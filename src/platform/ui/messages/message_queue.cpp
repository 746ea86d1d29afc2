/*
 * Keeps one thread's message queue. Posts, the quit flag and cross-thread sends are stored under a
 * single mutex, and each producer then bumps an eventfd so the owner's poll wakes up. The owner
 * drains the eventfd after polling. CrossThreadSend is a one-shot rendezvous: the sender blocks in
 * Wait until the owner, or Forget, calls Finish. Quit is a flag rather than a queue entry, and it
 * is reported only once no posted message remains.
 */
#include "platform/ui/message_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace vexmira::ui {

// The result is stored under the lock and the notify comes after unlocking; finished_ makes a
// Finish that happens before Wait still count.
void CrossThreadSend::Finish(LRESULT result) {
  {
    std::lock_guard lock(mutex_);
    result_ = result;
    finished_ = true;
  }
  done_.notify_all();
}

// The predicate also covers spurious wake-ups and a Finish that already happened.
LRESULT CrossThreadSend::Wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return finished_; });
  return result_;
}

// A nonblocking eventfd used as a counter; if it cannot be made, Wake and DrainWake do nothing.
MessageQueue::MessageQueue() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// Adds 1 to the counter, which makes the descriptor readable.
void MessageQueue::Wake() {
  if (!wake_.Valid()) return;
  const std::uint64_t one = 1;
  // A full counter still wakes the reader; nothing to do on failure.
  [[maybe_unused]] auto written = write(wake_.Get(), &one, sizeof one);
}

// One read resets the counter to 0; with nothing pending it fails at once instead of blocking.
void MessageQueue::DrainWake() {
  if (!wake_.Valid()) return;
  std::uint64_t count = 0;
  [[maybe_unused]] auto read_bytes = read(wake_.Get(), &count, sizeof count);
}

void MessageQueue::Post(const MSG& message) {
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(message);
  }
  Wake();
}

// Replaces any earlier exit code, so at most one quit is pending.
void MessageQueue::PostQuit(int exitCode) {
  {
    std::lock_guard lock(mutex_);
    quit_ = exitCode;
  }
  Wake();
}

void MessageQueue::Send(std::shared_ptr<CrossThreadSend> send) {
  {
    std::lock_guard lock(mutex_);
    sent_.push_back(std::move(send));
  }
  Wake();
}

// Matches the window exactly, with no children, unlike the message loop's filter.
static bool Passes(const MSG& m, HWND window, UINT first, UINT last) {
  if (window != nullptr && m.hwnd != window) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

// Returns the first match in posting order; messages the filter skips stay where they are.
bool MessageQueue::TakePosted(HWND window, UINT first, UINT last, bool remove, MSG& out) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(posted_.begin(), posted_.end(),
                         [&](const MSG& m) { return Passes(m, window, first, last); });
  if (it == posted_.end()) return false;
  out = *it;
  if (remove) posted_.erase(it);
  return true;
}

std::shared_ptr<CrossThreadSend> MessageQueue::TakeSent() {
  std::lock_guard lock(mutex_);
  if (sent_.empty()) return nullptr;
  auto send = std::move(sent_.front());
  sent_.pop_front();
  return send;
}

std::optional<int> MessageQueue::PendingQuit() {
  std::lock_guard lock(mutex_);
  // A posted message still waiting, even one a filter would skip, holds the quit back.
  if (!posted_.empty()) return std::nullopt;
  return quit_;
}

void MessageQueue::ClearQuit() {
  std::lock_guard lock(mutex_);
  quit_.reset();
}

bool MessageQueue::HasPosted() {
  std::lock_guard lock(mutex_);
  // Counts sends and a pending quit as well as posts, so the owner does not sleep on any of them.
  return !posted_.empty() || !sent_.empty() || quit_.has_value();
}

// Sends are collected under the lock and finished after it, so every waiting sender for this
// window gets 0.
void MessageQueue::Forget(HWND window) {
  std::deque<std::shared_ptr<CrossThreadSend>> orphaned;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(posted_, [window](const MSG& m) { return m.hwnd == window; });
    for (auto it = sent_.begin(); it != sent_.end();) {
      if ((*it)->message().hwnd == window) {
        orphaned.push_back(std::move(*it));
        it = sent_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& send : orphaned) send->Finish(0);
}

}  // namespace vexmira::ui
