/*
 * Queues graph events from any thread and hands them out in order. Every method takes m_mutex. Get
 * and WaitForCompletion both wait on m_arrived, each with its own condition. Notify counts each
 * renderer's EC_COMPLETE against the number set by ExpectCompletions and queues a single combined
 * event.
 */
#include "platform/media/graph/graph_events.h"

#include <chrono>

namespace vexmira::media {
namespace {

// With a timeout, the result is the predicate's value when the wait ends, so false means nothing
// arrived in time.
template <typename Predicate>
bool WaitFor(std::condition_variable& signal, std::unique_lock<std::mutex>& lock, LONG milliseconds,
             Predicate ready) {
  if (milliseconds < 0) {  // INFINITE
    signal.wait(lock, ready);
    return true;
  }
  return signal.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
}

}  // namespace

void GraphEvents::Notify(LONG code, LONG_PTR param1, LONG_PTR param2) {
  if (code == EC_COMPLETE) {
    std::unique_lock lock(m_mutex);
    if (m_aggregateCompletion) {
      // param2 names the renderer, and the set drops repeats. With 2 expected, the first
      // renderer's event is held and the second queues one EC_COMPLETE with param2 0. Later ones
      // are dropped until the count is reset. A param2 of 0 passes at once.
      if (param2 != 0) m_completed.insert(param2);
      const bool allDone = m_completed.size() >= m_expected || param2 == 0;
      if (!allDone || m_completionSent) return;
      m_completionSent = true;
      // Queue takes the same non-recursive mutex, so the lock must be released first.
      lock.unlock();
      Queue(Event{EC_COMPLETE, param1, 0});
      return;
    }
  }
  Queue(Event{code, param1, param2});
}

void GraphEvents::Queue(const Event& event) {
  {
    // The notification goes out while the event is queued under the lock: a
    // window woken by it always finds the event, and a thread waiting for the
    // event never sees it before the window has been told.
    std::lock_guard lock(m_mutex);
    m_queue.push_back(event);
    // Ending codes are also kept in their own list, so GetEvent and WaitForCompletion each see
    // them.
    if (event.code == EC_COMPLETE || event.code == EC_ERRORABORT || event.code == EC_USERABORT) {
      m_completionCodes.push_back(event.code);
    }
    if (m_poster && m_window != 0 && (m_flags & AM_MEDIAEVENT_NONOTIFY) == 0) {
      m_poster->Post(m_window, static_cast<UINT>(m_message), 0, m_instance);
    }
  }
  m_arrived.notify_all();
}

HRESULT GraphEvents::Get(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG milliseconds) {
  if (code == nullptr || param1 == nullptr || param2 == nullptr) return E_POINTER;
  std::unique_lock lock(m_mutex);
  // A timeout zeroes the outputs and returns E_ABORT.
  if (!WaitFor(m_arrived, lock, milliseconds, [&] { return !m_queue.empty(); })) {
    *code = 0;
    *param1 = *param2 = 0;
    return E_ABORT;
  }
  const Event event = m_queue.front();
  m_queue.pop_front();
  *code = event.code;
  *param1 = event.param1;
  *param2 = event.param2;
  return S_OK;
}

HRESULT GraphEvents::WaitForCompletion(LONG milliseconds, LONG* code) {
  if (code == nullptr) return E_POINTER;
  std::unique_lock lock(m_mutex);
  if (!WaitFor(m_arrived, lock, milliseconds, [&] { return !m_completionCodes.empty(); })) {
    *code = 0;
    return E_ABORT;
  }
  *code = m_completionCodes.front();
  m_completionCodes.pop_front();
  return S_OK;
}

HRESULT GraphEvents::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance) {
  std::lock_guard lock(m_mutex);
  m_window = window;
  // Clearing the window also clears the message and instance.
  m_message = window != 0 ? message : 0;
  m_instance = window != 0 ? instance : 0;
  return S_OK;
}

HRESULT GraphEvents::SetNotifyFlags(LONG flags) {
  // Only AM_MEDIAEVENT_NONOTIFY may be set; any other bit gives E_INVALIDARG.
  if ((flags & ~AM_MEDIAEVENT_NONOTIFY) != 0) return E_INVALIDARG;
  std::lock_guard lock(m_mutex);
  m_flags = flags;
  return S_OK;
}

LONG GraphEvents::NotifyFlags() const {
  std::lock_guard lock(m_mutex);
  return m_flags;
}

HRESULT GraphEvents::CancelDefaultHandling(LONG code) {
  // Cancelling queues each renderer's EC_COMPLETE as sent; other codes give S_FALSE.
  if (code != EC_COMPLETE) return S_FALSE;
  std::lock_guard lock(m_mutex);
  m_aggregateCompletion = false;
  return S_OK;
}

HRESULT GraphEvents::RestoreDefaultHandling(LONG code) {
  if (code != EC_COMPLETE) return S_FALSE;
  std::lock_guard lock(m_mutex);
  m_aggregateCompletion = true;
  return S_OK;
}

void GraphEvents::ExpectCompletions(std::size_t renderers) {
  std::lock_guard lock(m_mutex);
  m_expected = renderers;
  m_completed.clear();
  m_completionSent = false;
}

// Unlike ExpectCompletions, this keeps the expected count.
void GraphEvents::ResetCompletions() {
  std::lock_guard lock(m_mutex);
  m_completed.clear();
  m_completionSent = false;
}

}  // namespace vexmira::media
