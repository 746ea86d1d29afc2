#pragma once
// The event queue of a filter graph. Filters queue events from any thread;
// the application takes them with GetEvent. Each queued event posts the
// notification message to the window set with SetNotifyWindow. EC_COMPLETE
// from the renderers is held back until every renderer of the graph has
// sent it, then passed on once (unless that handling is cancelled).

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>

#include "platform/media/graph_event_poster.h"
#include "platform/media/graph_interfaces.h"

namespace vexmira::media {

class GraphEvents {
 public:
  explicit GraphEvents(std::shared_ptr<GraphEventPoster> poster) : m_poster(std::move(poster)) {}

  // Any thread.
  void Notify(LONG code, LONG_PTR param1, LONG_PTR param2);

  HRESULT Get(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG milliseconds);
  HRESULT WaitForCompletion(LONG milliseconds, LONG* code);
  HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance);
  HRESULT SetNotifyFlags(LONG flags);
  LONG NotifyFlags() const;
  HRESULT CancelDefaultHandling(LONG code);
  HRESULT RestoreDefaultHandling(LONG code);

  // The graph starts a run with this many renderers (those whose stream ends
  // in them); their completions are counted from here.
  void ExpectCompletions(std::size_t renderers);
  // Forgets the completions counted so far (stop, seek).
  void ResetCompletions();

 private:
  struct Event {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
  };
  void Queue(const Event& event);

  const std::shared_ptr<GraphEventPoster> m_poster;
  mutable std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::deque<Event> m_queue;
  OAHWND m_window = 0;
  LONG m_message = 0;
  LONG_PTR m_instance = 0;
  LONG m_flags = 0;
  bool m_aggregateCompletion = true;
  std::size_t m_expected = 0;
  std::set<LONG_PTR> m_completed;
  bool m_completionSent = false;
  std::deque<LONG> m_completionCodes;  // for WaitForCompletion
};

}  // namespace vexmira::media
