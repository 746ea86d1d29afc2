#pragma once
// The message queue of one user-interface thread.
//
// Posting is safe from any thread; everything else is for the owning
// thread. A waiting owner is woken through an event descriptor, so the
// presenter's connection and the queue can be waited on together.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <condition_variable>

#include "platform/base/unique_fd.h"
#include "platform/ui/window_messages.h"

namespace vexmira::ui {

// A message sent from another thread: the sender waits until the owner
// has run it (or the window went away) and reads the result.
class CrossThreadSend {
 public:
  explicit CrossThreadSend(const MSG& message) : message_(message) {}
  const MSG& message() const { return message_; }
  void Finish(LRESULT result);
  LRESULT Wait();

 private:
  MSG message_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  LRESULT result_ = 0;
};

class MessageQueue {
 public:
  MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  // Any thread.
  void Post(const MSG& message);
  void PostQuit(int exitCode);
  void Send(std::shared_ptr<CrossThreadSend> send);
  void Wake();

  // Owner thread. Takes the first posted message that passes the filter
  // (null window = any; min == max == 0 = any message).
  bool TakePosted(HWND window, UINT first, UINT last, bool remove, MSG& out);
  std::shared_ptr<CrossThreadSend> TakeSent();
  // The exit code once a quit was posted and every posted message before it is gone.
  std::optional<int> PendingQuit();
  void ClearQuit();
  // Drops every posted message addressed to `window` and answers its sends with 0.
  void Forget(HWND window);
  bool HasPosted();
  int WakeFd() const { return wake_.Get(); }
  void DrainWake();

 private:
  std::mutex mutex_;
  std::deque<MSG> posted_;
  std::deque<std::shared_ptr<CrossThreadSend>> sent_;
  std::optional<int> quit_;
  UniqueFd wake_;
};

}  // namespace vexmira::ui
