/*
 * Plays a media file through up to two output pins, a video pin and an audio pin, made for the
 * streams the file has. State changes on the application's thread start and stop the clock and the
 * streaming thread. StreamLoop seeks to m_startPosition and delivers the first picture at once as
 * the cue, holding back any sound decoded before it. It then delivers each unit when the clock
 * reaches its due time and sends the end of stream after the last one. SetPositions stops the
 * thread, flushes downstream and restarts it at the target.
 */
#include "platform/media/filters/file_source_filter.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/base/text.h"
#include "platform/media/filters/audio_capture_filter.h"

namespace vexmira::media {
namespace {

using devices::MediaKind;
using devices::MediaUnit;

// Sound goes out this far ahead of the clock, so the output has some buffered.
constexpr std::int64_t kSoundLead = devices::kHundredNsPerSecond / 5;
// A consumer that keeps the stream later than this makes the clock slip back.
constexpr std::int64_t kSlack = devices::kHundredNsPerSecond / 4;

}  // namespace

ComPtr<FileSourceFilter> FileSourceFilter::Create(std::unique_ptr<devices::MediaFile> file) {
  // The constructor is private, so a filter is made only through this function.
  return ComPtr<FileSourceFilter>::Adopt(new FileSourceFilter(std::move(file)));
}

FileSourceFilter::FileSourceFilter(std::unique_ptr<devices::MediaFile> file)
    : FilterBase(CLSID_VexmiraFileSource), m_file(std::move(file)) {
  // A pin exists only for a stream the file has. The video pin offers RGB24 at the file's size and
  // frame interval.
  if (const auto& video = m_file->Video()) {
    m_videoPin = std::make_unique<FileSourcePin>(*this, u"Video",
                                                 Rgb24TypeOf(video->width, video->height, video->frameInterval));
  }
  if (const auto& audio = m_file->Audio()) {
    m_audioPin = std::make_unique<FileSourcePin>(*this, u"Audio", AudioTypeOf(*audio));
  }
}

// The streaming thread is stopped and joined before the file and pins it uses are destroyed.
FileSourceFilter::~FileSourceFilter() { StopStreaming(); }

int FileSourceFilter::PinCount() { return (m_videoPin ? 1 : 0) + (m_audioPin ? 1 : 0); }

Pin* FileSourceFilter::PinAt(int index) {
  // Video, when present, is pin 0. For example, an audio-only file has PinCount 1, PinAt(0) is
  // audio and PinAt(1) is nullptr.
  if (index == 0) return m_videoPin ? m_videoPin.get() : m_audioPin.get();
  if (index == 1 && m_videoPin) return m_audioPin.get();
  return nullptr;
}

HRESULT FileSourceFilter::QueryFilterInterface(REFIID iid, void** object) {
  if (iid == IID_IMediaSeeking) {
    *object = static_cast<IMediaSeeking*>(this);
    AddRef();
    return S_OK;
  }
  return FilterBase::QueryFilterInterface(iid, object);
}

// --- states and streaming ---

HRESULT FileSourceFilter::OnPause(FILTER_STATE from) {
  m_clock.SetRunning(false);
  // Streaming starts only on a pause from stopped with a pin connected; a pause from running only
  // stops the clock.
  if (from == State_Stopped && (Connected(m_videoPin) || Connected(m_audioPin))) StartStreaming();
  return S_OK;
}

HRESULT FileSourceFilter::OnRun(REFERENCE_TIME) {
  m_clock.SetRunning(true);
  return S_OK;
}

HRESULT FileSourceFilter::OnStop() {
  m_clock.SetRunning(false);
  StopStreaming();
  // The next stream starts where this one last played.
  m_startPosition = m_position.load();
  return S_OK;
}

HRESULT FileSourceFilter::StateResult(DWORD milliseconds) {
  // Only a paused filter with connected video has a cue to wait for. It waits up to `milliseconds`
  // for m_cued and reports an intermediate state if the cue hasn't arrived.
  if (State() != State_Paused || !Connected(m_videoPin)) return S_OK;
  std::unique_lock lock(m_mutex);
  const bool ready = m_cueSignal.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return m_cued; });
  return ready ? S_OK : VFW_S_STATE_INTERMEDIATE;
}

void FileSourceFilter::StartStreaming() {
  {
    std::lock_guard lock(m_mutex);
    // The flag is cleared before the thread starts, so StateResult waits for the new cue and not
    // an old one.
    m_cued = false;
  }
  m_position.store(m_startPosition);
  // The interrupts left by the last StopStreaming are cleared first; otherwise the new thread's
  // first read or wait would return as interrupted.
  m_file->ClearInterrupt();
  m_clock.ClearInterrupt();
  m_clock.Reset(m_startPosition);
  m_thread = std::thread(&FileSourceFilter::StreamLoop, this);
}

void FileSourceFilter::StopStreaming() {
  // Interrupting the file and the clock wakes a blocked Next or WaitUntil, so the join can finish.
  m_file->Interrupt();
  m_clock.Interrupt();
  if (m_thread.joinable()) m_thread.join();
}

void FileSourceFilter::MarkCued() {
  {
    std::lock_guard lock(m_mutex);
    m_cued = true;
  }
  m_cueSignal.notify_all();
}

void FileSourceFilter::Deliver(const MediaUnit& unit, bool discontinuity) {
  FileSourcePin* pin = unit.kind == MediaKind::kVideo ? m_videoPin.get() : m_audioPin.get();
  if (pin == nullptr || !pin->IsConnected()) return;
  ComPtr<MediaSample>& sample = pin->Sample();
  // A new sample is made when there is none or when downstream still holds the previous one.
  if (!sample || !sample->Unshared()) sample = MediaSample::Create(unit.data.size());
  sample->Recycle();
  sample->Reserve(unit.data.size());
  std::copy(unit.data.begin(), unit.data.end(), sample->Buffer().begin());
  sample->SetActualDataLength(static_cast<LONG>(unit.data.size()));
  // Times are relative to the start position. For example, after a seek to 10,000,000 a unit at
  // 12,000,000 runs from 2,000,000.
  REFERENCE_TIME start = unit.time - m_startPosition;
  REFERENCE_TIME end = start + unit.duration;
  sample->SetTime(&start, &end);
  sample->SetDiscontinuity(discontinuity);
  pin->Deliver(sample.Get());
}

void FileSourceFilter::StreamLoop() {
  const bool video = Connected(m_videoPin);
  // Only connected streams are decoded.
  m_file->Select(video, Connected(m_audioPin));
  HRESULT hr = m_file->Seek(m_startPosition);
  // Without a picture to show, pausing has nothing to wait for.
  bool cued = !video;
  if (cued) MarkCued();
  std::vector<MediaUnit> held;  // sound decoded before the cue picture, played once running
  // Slot 0 is video and slot 1 is audio; the first unit of each kind is marked as a discontinuity.
  bool firstOfKind[2] = {true, true};
  std::int64_t end = m_startPosition;
  MediaUnit unit;

  auto play = [&](const MediaUnit& u) {
    // Sound is due kSoundLead before its time; video is due at its time.
    const std::int64_t due = u.kind == MediaKind::kAudio ? u.time - kSoundLead : u.time;
    // A false return means the clock was interrupted, and the caller stops.
    if (!m_clock.WaitUntil(due, kSlack)) return false;
    auto& first = firstOfKind[u.kind == MediaKind::kVideo ? 0 : 1];
    Deliver(u, first);
    first = false;
    // The position follows the pictures, or the sound when no video pin is connected.
    if (u.kind == MediaKind::kVideo || !video) m_position.store(u.time);
    end = std::max(end, u.time + u.duration);
    return true;
  };

  bool interrupted = hr == devices::kStreamInterrupted;
  // A failed seek that wasn't an interrupt goes straight to the end handling.
  bool endReached = !interrupted && FAILED(hr);  // a file that can't be positioned ends at once
  while (!interrupted && !endReached) {
    hr = m_file->Next(&unit);
    if (hr == devices::kStreamInterrupted) {
      interrupted = true;
    } else if (hr != S_OK) {
      endReached = true;  // the end, or damage that ends the file here
    } else if (!cued) {
      if (unit.kind == MediaKind::kAudio) {
        held.push_back(std::move(unit));
        unit = MediaUnit{};
        continue;
      }
      Deliver(unit, true);
      firstOfKind[0] = false;
      end = std::max(end, unit.time + unit.duration);
      cued = true;
      MarkCued();
    } else {
      // Once cued, the held sound plays first, in decoded order, and then the current unit.
      for (std::size_t i = 0; i < held.size() && !interrupted; ++i) interrupted = !play(held[i]);
      held.clear();
      if (!interrupted) interrupted = !play(unit);
    }
  }
  if (!cued) MarkCued();  // nothing at the position to cue: the pause is complete all the same
  // An interrupted stream sends no end of stream.
  if (!endReached) return;
  // Sound held back because no picture ever came still plays before the end.
  for (const MediaUnit& early : held) {
    if (!play(early)) return;
  }
  // The end goes downstream when the last unit has had its time.
  if (!m_clock.WaitUntil(end, kSlack)) return;
  // The end of stream goes only to connected pins.
  if (Connected(m_videoPin)) m_videoPin->DeliverEndOfStream();
  if (Connected(m_audioPin)) m_audioPin->DeliverEndOfStream();
}

// --- seeking ---

HRESULT FileSourceFilter::GetDuration(LONGLONG* duration) {
  if (duration == nullptr) return E_POINTER;
  *duration = m_file->Duration();
  return S_OK;
}

HRESULT FileSourceFilter::GetCurrentPosition(LONGLONG* current) {
  if (current == nullptr) return E_POINTER;
  *current = m_position.load();
  return S_OK;
}

HRESULT FileSourceFilter::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) {
  const DWORD how = currentFlags & AM_SEEKING_PositioningBitsMask;
  if ((stopFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning) {
    if (stop == nullptr) return E_POINTER;
    return E_NOTIMPL;  // files always play to their end
  }
  if (how == AM_SEEKING_NoPositioning) return S_OK;
  if (current == nullptr) return E_POINTER;
  std::int64_t target = *current;
  // For example, relative -80 at position 50 gives -30, which the next line clamps to 0.
  if (how == AM_SEEKING_RelativePositioning || how == AM_SEEKING_IncrementalPositioning) target += m_position.load();
  target = std::max<std::int64_t>(target, 0);  // past the end, the file simply ends at once
  // A joinable thread means a stream was started and not yet joined.
  const bool streaming = m_thread.joinable();
  if (streaming) {
    // Restart at the new place; what is under way downstream is flushed.
    StopStreaming();
    // Every connected pin begins its flush before any pin ends its flush.
    for (FileSourcePin* pin : {m_videoPin.get(), m_audioPin.get()}) {
      if (pin != nullptr && pin->IsConnected()) pin->DeliverBeginFlush();
    }
    for (FileSourcePin* pin : {m_videoPin.get(), m_audioPin.get()}) {
      if (pin != nullptr && pin->IsConnected()) pin->DeliverEndFlush();
    }
  }
  m_startPosition = target;
  m_position.store(target);
  // A stopped filter only records the new start; a paused or running one restarts there and
  // re-cues.
  if (streaming && State() != State_Stopped) StartStreaming();
  // With AM_SEEKING_ReturnTime, the caller's value is replaced by the position actually used after
  // clamping.
  if ((currentFlags & AM_SEEKING_ReturnTime) != 0) *current = target;
  return S_OK;
}

HRESULT OpenFileSourceFilter(std::u16string_view path, IBaseFilter** source) {
  if (source == nullptr) return E_POINTER;
  *source = nullptr;
  std::unique_ptr<devices::MediaFile> file;
  // The UTF-16 path is converted to UTF-8 for MediaFile::Open.
  const HRESULT hr = devices::MediaFile::Open(Utf8FromWide(path), &file);
  if (FAILED(hr)) return hr;
  *source = FileSourceFilter::Create(std::move(file)).Detach();
  return S_OK;
}

}  // namespace vexmira::media
