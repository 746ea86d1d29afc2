/*
 * Serves the graph's seeking, video-window and volume calls by asking its filters. FiltersWith
 * collects, in Filters() order, each filter that answers the wanted interface. ForwardVideo hands
 * a call to the first such filter. ForwardSeeking hands it to every seeking filter and keeps the
 * first failure. Time formats are answered by the graph itself: only media time is accepted, and a
 * conversion returns the value unchanged. Volume and balance are set on every audio filter and
 * read from the first.
 */
#include "platform/media/graph/filter_graph.h"

#include <algorithm>

namespace vexmira::media {

template <typename Interface>
std::vector<ComPtr<Interface>> FilterGraph::FiltersWith() const {
  std::vector<ComPtr<Interface>> found;
  for (const auto& filter : Filters()) {
    ComPtr<Interface> answer;
    // A filter whose query succeeds but yields a null pointer is left out.
    if (SUCCEEDED(filter.As(&answer)) && answer) found.push_back(std::move(answer));
  }
  return found;
}

template <typename Call>
HRESULT FilterGraph::ForwardVideo(Call call) {
  const auto windows = FiltersWith<IVideoWindow>();
  if (windows.empty()) return E_NOINTERFACE;
  // Only the first filter answering IVideoWindow is called; the result comes back unchanged.
  return call(windows.front().Get());
}

template <typename Call>
HRESULT FilterGraph::ForwardSeeking(Call call) {
  const auto seekers = FiltersWith<IMediaSeeking>();
  if (seekers.empty()) return E_NOTIMPL;
  HRESULT result = S_OK;
  // Every seeker is called even after one fails; the first failure is the result.
  for (const auto& seeker : seekers) {
    const HRESULT hr = call(seeker.Get());
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

// --- seeking ---

HRESULT FilterGraph::GetCapabilities(DWORD* capabilities) {
  if (capabilities == nullptr) return E_POINTER;
  // Starts with all bits set and keeps only the bits every seeker reports: 0b1011 and 0b0011 give
  // 0b0011. If any seeker fails, the caller gets 0.
  DWORD common = ~DWORD{0};
  const HRESULT hr = ForwardSeeking([&](IMediaSeeking* s) {
    DWORD own = 0;
    const HRESULT got = s->GetCapabilities(&own);
    common &= own;
    return got;
  });
  *capabilities = SUCCEEDED(hr) ? common : 0;
  return hr;
}

HRESULT FilterGraph::CheckCapabilities(DWORD* capabilities) {
  if (capabilities == nullptr) return E_POINTER;
  DWORD ours = 0;
  const HRESULT hr = GetCapabilities(&ours);
  if (FAILED(hr)) return hr;
  const DWORD asked = *capabilities;
  *capabilities &= ours;
  if (*capabilities == asked) return S_OK;
  return *capabilities != 0 ? S_FALSE : E_FAIL;
}

HRESULT FilterGraph::IsFormatSupported(const GUID* format) {
  if (format == nullptr) return E_POINTER;
  // A format other than media time gives S_FALSE rather than an error.
  return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

HRESULT FilterGraph::QueryPreferredFormat(GUID* format) {
  if (format == nullptr) return E_POINTER;
  *format = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}

HRESULT FilterGraph::GetTimeFormat(GUID* format) { return QueryPreferredFormat(format); }

HRESULT FilterGraph::IsUsingTimeFormat(const GUID* format) { return IsFormatSupported(format); }

HRESULT FilterGraph::SetTimeFormat(const GUID* format) {
  if (format == nullptr) return E_POINTER;
  // Setting media time changes nothing; any other format is refused.
  return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

HRESULT FilterGraph::GetDuration(LONGLONG* duration) {
  if (duration == nullptr) return E_POINTER;
  // The duration is the longest any seeker reports: 10 s and 12 s give 12 s. own starts at 0 for
  // each seeker, and a failing seeker still takes part with whatever it left there.
  LONGLONG longest = 0;
  const HRESULT hr = ForwardSeeking([&](IMediaSeeking* s) {
    LONGLONG own = 0;
    const HRESULT got = s->GetDuration(&own);
    longest = std::max(longest, own);
    return got;
  });
  *duration = longest;
  return hr;
}

// The stop position is reported as the duration.
HRESULT FilterGraph::GetStopPosition(LONGLONG* stop) { return GetDuration(stop); }

HRESULT FilterGraph::GetCurrentPosition(LONGLONG* current) {
  if (current == nullptr) return E_POINTER;
  const auto seekers = FiltersWith<IMediaSeeking>();
  if (seekers.empty()) return E_NOTIMPL;
  // Only the first seeker is asked for the current position.
  return seekers.front()->GetCurrentPosition(current);
}

HRESULT FilterGraph::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                       const GUID* sourceFormat) {
  if (target == nullptr) return E_POINTER;
  // A null format counts as media time. When both sides are media time, the value is copied
  // unchanged.
  const bool media = (targetFormat == nullptr || *targetFormat == TIME_FORMAT_MEDIA_TIME) &&
                     (sourceFormat == nullptr || *sourceFormat == TIME_FORMAT_MEDIA_TIME);
  if (!media) return E_INVALIDARG;
  *target = source;
  return S_OK;
}

HRESULT FilterGraph::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) {
  const HRESULT hr = ForwardSeeking([&](IMediaSeeking* s) {
    // Each seeker works on local copies taken from the caller's values at that moment. *current is
    // written back only when that seeker succeeds and AM_SEEKING_ReturnTime was asked, so a later
    // seeker reads the time an earlier one returned.
    LONGLONG currentCopy = current != nullptr ? *current : 0;
    LONGLONG stopCopy = stop != nullptr ? *stop : 0;
    const HRESULT set = s->SetPositions(current != nullptr ? &currentCopy : nullptr, currentFlags,
                                        stop != nullptr ? &stopCopy : nullptr, stopFlags);
    if (SUCCEEDED(set) && current != nullptr && (currentFlags & AM_SEEKING_ReturnTime) != 0) *current = currentCopy;
    return set;
  });
  // A rewound stream will end again: count its renderers' completions afresh.
  if (SUCCEEDED(hr) && (currentFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning) {
    m_events.ResetCompletions();
  }
  return hr;
}

HRESULT FilterGraph::GetPositions(LONGLONG* current, LONGLONG* stop) {
  if (current != nullptr) {
    // A failure reading the current position returns before the stop position is filled.
    const HRESULT hr = GetCurrentPosition(current);
    if (FAILED(hr)) return hr;
  }
  if (stop != nullptr) return GetStopPosition(stop);
  return S_OK;
}

HRESULT FilterGraph::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  // The earliest position is always 0, and the latest is the duration.
  if (earliest != nullptr) *earliest = 0;
  if (latest != nullptr) return GetDuration(latest);
  return S_OK;
}

HRESULT FilterGraph::SetRate(double rate) {
  // The rate is passed to every seeker.
  return ForwardSeeking([&](IMediaSeeking* s) { return s->SetRate(rate); });
}

HRESULT FilterGraph::GetRate(double* rate) {
  if (rate == nullptr) return E_POINTER;
  *rate = 1.0;
  return S_OK;
}

HRESULT FilterGraph::GetPreroll(LONGLONG* preroll) {
  if (preroll == nullptr) return E_POINTER;
  *preroll = 0;
  return S_OK;
}

// --- video window ---

HRESULT FilterGraph::put_Caption(BSTR caption) { return ForwardVideo([&](IVideoWindow* w) { return w->put_Caption(caption); }); }
// Each window call goes to the first video-window filter with its arguments unchanged;
// E_NOINTERFACE when there is none.
HRESULT FilterGraph::get_Caption(BSTR* caption) { return ForwardVideo([&](IVideoWindow* w) { return w->get_Caption(caption); }); }
HRESULT FilterGraph::put_WindowStyle(LONG style) { return ForwardVideo([&](IVideoWindow* w) { return w->put_WindowStyle(style); }); }
HRESULT FilterGraph::get_WindowStyle(LONG* style) { return ForwardVideo([&](IVideoWindow* w) { return w->get_WindowStyle(style); }); }
HRESULT FilterGraph::put_WindowStyleEx(LONG style) { return ForwardVideo([&](IVideoWindow* w) { return w->put_WindowStyleEx(style); }); }
HRESULT FilterGraph::get_WindowStyleEx(LONG* style) { return ForwardVideo([&](IVideoWindow* w) { return w->get_WindowStyleEx(style); }); }
HRESULT FilterGraph::put_AutoShow(LONG autoShow) { return ForwardVideo([&](IVideoWindow* w) { return w->put_AutoShow(autoShow); }); }
HRESULT FilterGraph::get_AutoShow(LONG* autoShow) { return ForwardVideo([&](IVideoWindow* w) { return w->get_AutoShow(autoShow); }); }
HRESULT FilterGraph::put_WindowState(LONG state) { return ForwardVideo([&](IVideoWindow* w) { return w->put_WindowState(state); }); }
HRESULT FilterGraph::get_WindowState(LONG* state) { return ForwardVideo([&](IVideoWindow* w) { return w->get_WindowState(state); }); }
HRESULT FilterGraph::put_Visible(LONG visible) { return ForwardVideo([&](IVideoWindow* w) { return w->put_Visible(visible); }); }
HRESULT FilterGraph::get_Visible(LONG* visible) { return ForwardVideo([&](IVideoWindow* w) { return w->get_Visible(visible); }); }
HRESULT FilterGraph::put_Left(LONG left) { return ForwardVideo([&](IVideoWindow* w) { return w->put_Left(left); }); }
HRESULT FilterGraph::get_Left(LONG* left) { return ForwardVideo([&](IVideoWindow* w) { return w->get_Left(left); }); }
HRESULT FilterGraph::put_Width(LONG width) { return ForwardVideo([&](IVideoWindow* w) { return w->put_Width(width); }); }
HRESULT FilterGraph::get_Width(LONG* width) { return ForwardVideo([&](IVideoWindow* w) { return w->get_Width(width); }); }
HRESULT FilterGraph::put_Top(LONG top) { return ForwardVideo([&](IVideoWindow* w) { return w->put_Top(top); }); }
HRESULT FilterGraph::get_Top(LONG* top) { return ForwardVideo([&](IVideoWindow* w) { return w->get_Top(top); }); }
HRESULT FilterGraph::put_Height(LONG height) { return ForwardVideo([&](IVideoWindow* w) { return w->put_Height(height); }); }
HRESULT FilterGraph::get_Height(LONG* height) { return ForwardVideo([&](IVideoWindow* w) { return w->get_Height(height); }); }
HRESULT FilterGraph::put_Owner(OAHWND owner) { return ForwardVideo([&](IVideoWindow* w) { return w->put_Owner(owner); }); }
HRESULT FilterGraph::get_Owner(OAHWND* owner) { return ForwardVideo([&](IVideoWindow* w) { return w->get_Owner(owner); }); }
HRESULT FilterGraph::put_MessageDrain(OAHWND drain) { return ForwardVideo([&](IVideoWindow* w) { return w->put_MessageDrain(drain); }); }
HRESULT FilterGraph::get_MessageDrain(OAHWND* drain) { return ForwardVideo([&](IVideoWindow* w) { return w->get_MessageDrain(drain); }); }
HRESULT FilterGraph::get_BorderColor(LONG* color) { return ForwardVideo([&](IVideoWindow* w) { return w->get_BorderColor(color); }); }
HRESULT FilterGraph::put_BorderColor(LONG color) { return ForwardVideo([&](IVideoWindow* w) { return w->put_BorderColor(color); }); }
HRESULT FilterGraph::get_FullScreenMode(LONG* fullScreen) { return ForwardVideo([&](IVideoWindow* w) { return w->get_FullScreenMode(fullScreen); }); }
HRESULT FilterGraph::put_FullScreenMode(LONG fullScreen) { return ForwardVideo([&](IVideoWindow* w) { return w->put_FullScreenMode(fullScreen); }); }
HRESULT FilterGraph::SetWindowForeground(LONG focus) { return ForwardVideo([&](IVideoWindow* w) { return w->SetWindowForeground(focus); }); }
HRESULT FilterGraph::NotifyOwnerMessage(OAHWND window, LONG message, LONG_PTR wParam, LONG_PTR lParam) {
  return ForwardVideo([&](IVideoWindow* w) { return w->NotifyOwnerMessage(window, message, wParam, lParam); });
}
HRESULT FilterGraph::SetWindowPosition(LONG left, LONG top, LONG width, LONG height) {
  return ForwardVideo([&](IVideoWindow* w) { return w->SetWindowPosition(left, top, width, height); });
}
HRESULT FilterGraph::GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) {
  return ForwardVideo([&](IVideoWindow* w) { return w->GetWindowPosition(left, top, width, height); });
}
HRESULT FilterGraph::HideCursor(LONG hide) { return ForwardVideo([&](IVideoWindow* w) { return w->HideCursor(hide); }); }
HRESULT FilterGraph::IsCursorHidden(LONG* hidden) { return ForwardVideo([&](IVideoWindow* w) { return w->IsCursorHidden(hidden); }); }

// --- volume ---

HRESULT FilterGraph::put_Volume(LONG volume) {
  // Every filter answering IBasicAudio is given the volume. All are tried, and each failure
  // overwrites result, so the last failure is returned, or S_OK.
  const auto audio = FiltersWith<IBasicAudio>();
  if (audio.empty()) return E_NOTIMPL;
  HRESULT result = S_OK;
  for (const auto& renderer : audio) {
    const HRESULT hr = renderer->put_Volume(volume);
    if (FAILED(hr)) result = hr;
  }
  return result;
}

HRESULT FilterGraph::get_Volume(LONG* volume) {
  if (volume == nullptr) return E_POINTER;
  const auto audio = FiltersWith<IBasicAudio>();
  if (audio.empty()) return E_NOTIMPL;
  // The volume read is the first audio filter's.
  return audio.front()->get_Volume(volume);
}

HRESULT FilterGraph::put_Balance(LONG balance) {
  // Balance follows the volume rules: it is set on each audio filter, the last failure is
  // returned, and it is read from the first.
  const auto audio = FiltersWith<IBasicAudio>();
  if (audio.empty()) return E_NOTIMPL;
  HRESULT result = S_OK;
  for (const auto& renderer : audio) {
    const HRESULT hr = renderer->put_Balance(balance);
    if (FAILED(hr)) result = hr;
  }
  return result;
}

HRESULT FilterGraph::get_Balance(LONG* balance) {
  if (balance == nullptr) return E_POINTER;
  const auto audio = FiltersWith<IBasicAudio>();
  if (audio.empty()) return E_NOTIMPL;
  return audio.front()->get_Balance(balance);
}

}  // namespace vexmira::media
