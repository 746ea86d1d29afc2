/*
 * Runs, pauses and stops the graph's filters and passes its event calls on to the GraphEvents
 * queue. StreamOrder sorts the filters upstream first by following each input pin to its peer.
 * ChangeState stops filters in that order, and pauses or runs them in reverse order. On the first
 * failure it stops them all again. Before a run starts from stopped, it tells the event queue how
 * many renderers RendererCount found, so that one EC_COMPLETE goes out once they have all ended.
 */
#include "platform/media/graph/filter_graph.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "platform/media/graph/pin_walk.h"

namespace vexmira::media {
namespace {

// Longest time, in milliseconds, that StopWhenReady lets the filters take to cue.
constexpr LONG kCueWaitMilliseconds = 5000;

}  // namespace

// Filters ordered so that every filter comes before the filters it feeds.
std::vector<ComPtr<IBaseFilter>> FilterGraph::StreamOrder() const {
  const auto filters = Filters();
  std::vector<ComPtr<IBaseFilter>> ordered;
  std::set<IUnknown*> placed;
  std::set<IUnknown*> visiting;
  // Places a filter after everything upstream of it.
  std::function<void(IBaseFilter*)> place = [&](IBaseFilter* filter) {
    // Filters are compared by identity pointer, so two interface pointers on one object count as
    // one filter. A filter already on the current walk is skipped, so a loop of connections cannot
    // recurse without end. Example: S feeds D, D feeds R, and Filters() lists them as R, D, S;
    // they are placed as S, D, R.
    IUnknown* id = IdentityOf(filter);
    if (placed.count(id) != 0 || visiting.count(id) != 0) return;
    visiting.insert(id);
    for (auto& input : PinsOf(filter, PINDIR_INPUT)) {
      ComPtr<IPin> peer = PeerOf(input.Get());
      if (!peer) continue;
      ComPtr<IBaseFilter> upstream = FilterOf(peer.Get());
      if (upstream && Contains(upstream.Get())) place(upstream.Get());
    }
    visiting.erase(id);
    placed.insert(id);
    ordered.emplace_back(filter);
  };
  // Each filter is tried as a starting point; one already placed by an earlier walk returns at
  // once.
  for (const auto& filter : filters) place(filter.Get());
  return ordered;
}

std::size_t FilterGraph::RendererCount() const {
  std::size_t count = 0;
  for (const auto& filter : Filters()) {
    bool fed = false;
    bool feeds = false;
    for (auto& pin : PinsOf(filter.Get())) {
      if (!PeerOf(pin.Get())) continue;
      (DirectionOf(pin.Get()) == PINDIR_INPUT ? fed : feeds) = true;
    }
    // A renderer here is a filter with a connected input and no connected output. For S to D to R
    // only R counts; separate audio and video streams give 2. Unconnected filters are not counted.
    if (fed && !feeds) ++count;
  }
  return count;
}

HRESULT FilterGraph::ChangeState(FILTER_STATE target) {
  auto order = StreamOrder();
  HRESULT result = S_OK;
  if (target == State_Stopped) {
    // Sources first: their streaming threads end before anything downstream stops.
    for (auto& filter : order) {
      const HRESULT hr = filter->Stop();
      // Every filter is told to stop even after one fails; the caller gets the first failure.
      if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    // Completions from the run that just ended must not count toward the next run.
    m_events.ResetCompletions();
    m_state = State_Stopped;
    return result;
  }
  // Only a start from stopped sets the expected count, so going from paused to running keeps the
  // completions already counted.
  if (m_state == State_Stopped) m_events.ExpectCompletions(RendererCount());
  // Renderers first, so that they are ready when the sources start sending.
  std::reverse(order.begin(), order.end());
  for (auto& filter : order) {
    const HRESULT hr = target == State_Paused ? filter->Pause() : filter->Run(0);
    // The first failing filter ends the start; every filter is then stopped, and the graph reports
    // stopped with that failure.
    if (FAILED(hr)) {
      result = hr;
      break;
    }
  }
  if (FAILED(result)) {
    for (auto& filter : StreamOrder()) filter->Stop();
    m_events.ResetCompletions();
    m_state = State_Stopped;
    return result;
  }
  m_state = target;
  return S_OK;
}

// A request for the state the graph is already in does nothing. Stop always goes through, so it
// also clears the completion count.
HRESULT FilterGraph::Run() { return m_state == State_Running ? S_OK : ChangeState(State_Running); }

HRESULT FilterGraph::Pause() { return m_state == State_Paused ? S_OK : ChangeState(State_Paused); }

HRESULT FilterGraph::Stop() { return ChangeState(State_Stopped); }

HRESULT FilterGraph::GetState(LONG milliseconds, OAFilterState* state) {
  if (state == nullptr) return E_POINTER;
  *state = m_state;
  if (m_state == State_Stopped) return S_OK;
  HRESULT result = S_OK;
  // One deadline covers all filters: with 100 ms, a filter that takes 70 leaves 30 for the next. A
  // negative wait counts as 0.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<LONG>(milliseconds, 0));
  for (auto& filter : Filters()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    FILTER_STATE filterState = State_Stopped;
    const HRESULT hr = filter->GetState(static_cast<DWORD>(std::max<std::int64_t>(left.count(), 0)), &filterState);
    // A filter still changing state ends the check at once. VFW_S_CANT_CUE is remembered, but the
    // remaining filters are still asked.
    if (hr == VFW_S_STATE_INTERMEDIATE) return hr;
    if (hr == VFW_S_CANT_CUE) result = hr;
  }
  return result;
}

HRESULT FilterGraph::RenderFile(BSTR file) { return RenderFile(file, nullptr); }

HRESULT FilterGraph::StopWhenReady() {
  HRESULT hr = Pause();
  if (FAILED(hr)) return hr;
  OAFilterState state = State_Stopped;
  // The result of the wait is not checked; the graph is stopped either way.
  GetState(kCueWaitMilliseconds, &state);  // the first frame is shown once cued
  return Stop();
}

// --- events ---

HRESULT FilterGraph::GetEventHandle(OAEVENT* handle) {
  if (handle == nullptr) return E_POINTER;
  *handle = 0;
  return E_NOTIMPL;  // events are reached by window notification or GetEvent
}

HRESULT FilterGraph::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG milliseconds) {
  return m_events.Get(code, param1, param2, milliseconds);
}

HRESULT FilterGraph::WaitForCompletion(LONG milliseconds, LONG* code) {
  if (m_state != State_Running) return VFW_E_WRONG_STATE;
  return m_events.WaitForCompletion(milliseconds, code);
}

HRESULT FilterGraph::CancelDefaultHandling(LONG code) { return m_events.CancelDefaultHandling(code); }

HRESULT FilterGraph::RestoreDefaultHandling(LONG code) { return m_events.RestoreDefaultHandling(code); }

HRESULT FilterGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR) {
  return S_OK;  // the events of this graph carry plain numbers only
}

HRESULT FilterGraph::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance) {
  return m_events.SetNotifyWindow(window, message, instance);
}

HRESULT FilterGraph::SetNotifyFlags(LONG flags) { return m_events.SetNotifyFlags(flags); }

HRESULT FilterGraph::GetNotifyFlags(LONG* flags) {
  if (flags == nullptr) return E_POINTER;
  *flags = m_events.NotifyFlags();
  return S_OK;
}

HRESULT FilterGraph::Notify(LONG code, LONG_PTR param1, LONG_PTR param2) {
  m_events.Notify(code, param1, param2);
  return S_OK;
}

}  // namespace vexmira::media
