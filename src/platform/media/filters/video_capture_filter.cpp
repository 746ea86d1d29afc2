/*
 * Exposes a capture device as a filter with one capture pin per device pin. When the device has a
 * crossbar, it also adds an analog input pin linked to the crossbar's decoder output. Connecting
 * the first pin acquires the device, and disconnecting the last releases it. Pausing from stopped
 * starts a thread running StreamLoop, which reads frames, stamps their times from the frame index
 * and delivers them to the pins. OnRun and OnPause only set m_runRequested, which that thread
 * reads under m_streamMutex. Finite devices also cue one frame while paused and support seeking by
 * frame.
 */
#include "platform/media/filters/video_capture_filter.h"

#include <algorithm>
#include <chrono>

#include "platform/ks/iks_object.h"
#include "platform/media/media_classes.h"

namespace vexmira::media {
namespace {

constexpr std::size_t kCompressedFrameSlack = 64 * 1024;

std::size_t SampleBytesFor(const devices::VideoFormat& format) {
  const std::size_t raw = format.Bytes();
  if (raw != 0) return raw;
  // Formats without a fixed size get three bytes per pixel plus slack. For 640 by 480 that is
  // 921,600 plus 65,536, or 987,136 bytes.
  return static_cast<std::size_t>(format.width) * format.height * 3 + kCompressedFrameSlack;
}

}  // namespace

VideoCaptureFilter::VideoCaptureFilter(std::shared_ptr<devices::VideoDevice> device, CaptureFilterOptions options)
    : FilterBase(CLSID_VexmiraVideoCapture), m_device(std::move(device)), m_options(std::move(options)) {
  // Capture pins take the first indexes, in the order the device lists them.
  for (const auto& layout : m_device->Pins()) m_pins.push_back(std::make_unique<CapturePin>(*this, layout));
  if (auto layout = m_device->Crossbar()) {
    m_crossbar = ComPtr<CrossbarFilter>::Adopt(new CrossbarFilter(m_device, std::move(*layout)));
    m_analogInput = std::make_unique<FixedLinkPin>(*this, PINDIR_INPUT, u"Analog Video In", MEDIATYPE_Video);
    // The link runs both ways, so each pin can reach its partner across the two filters.
    m_analogInput->Link(&m_crossbar->DecoderOutput());
    m_crossbar->DecoderOutput().Link(m_analogInput.get());
  }
}

VideoCaptureFilter::~VideoCaptureFilter() {
  StopStreaming();
  if (m_crossbar) m_crossbar->DecoderOutput().Link(nullptr);  // the crossbar may outlive us
}

int VideoCaptureFilter::PinCount() { return static_cast<int>(m_pins.size()) + (m_analogInput ? 1 : 0); }

Pin* VideoCaptureFilter::PinAt(int index) {
  if (index < 0) return nullptr;
  const auto i = static_cast<std::size_t>(index);
  if (i < m_pins.size()) return m_pins[i].get();
  // The analog pin comes after all capture pins. With two capture pins and a crossbar, PinCount is
  // 3 and index 2 is the analog pin.
  if (i == m_pins.size() && m_analogInput) return m_analogInput.get();
  return nullptr;
}

HRESULT VideoCaptureFilter::QueryFilterInterface(REFIID iid, void** object) {
  if (iid == IID_IKsObject) {
    // Asked for on the streaming thread by the frame path, so guarded.
    std::lock_guard lock(m_streamMutex);
    // The kernel-streaming object is made once, on first request, by the options' factory. Without
    // one, the base filter answers.
    if (!m_ksObject && m_options.makeKsObject) {
      IUnknown* made = nullptr;
      if (SUCCEEDED(m_options.makeKsObject(&made)) && made != nullptr) m_ksObject = ComPtr<IUnknown>::Adopt(made);
    }
    if (!m_ksObject) return FilterBase::QueryFilterInterface(iid, object);
    return m_ksObject->QueryInterface(iid, object);
  }
  // Each remaining interface is offered only when the device supports it, and seeking only for
  // finite devices.
  if (iid == IID_IAMVideoProcAmp && m_device->HasProcAmp()) {
    *object = static_cast<IAMVideoProcAmp*>(this);
  } else if (iid == IID_ISpecifyPropertyPages && m_device->HasPropertyPages()) {
    *object = static_cast<ISpecifyPropertyPages*>(this);
  } else if (iid == IID_IDeviceControls) {
    *object = static_cast<IDeviceControls*>(this);
  } else if (iid == IID_IMediaSeeking && Finite()) {
    *object = static_cast<IMediaSeeking*>(this);
  } else {
    return FilterBase::QueryFilterInterface(iid, object);
  }
  AddRef();
  return S_OK;
}

// --- formats and connections ---

bool VideoCaptureFilter::Accepts(const devices::VideoFormat& format) const {
  // The frame rate is zeroed, so a format matches on layout whatever its rate.
  devices::VideoFormat any = format;
  any.frameInterval = 0;
  const auto capabilities = m_device->Capabilities();
  return std::any_of(capabilities.begin(), capabilities.end(),
                     [&](const devices::VideoCapability& cap) { return cap.Accepts(any); });
}

HRESULT VideoCaptureFilter::PinConnecting(CapturePin&, const devices::VideoFormat& format) {
  const devices::VideoFormat current = m_device->Format();
  // Only a different layout changes the device format, and a requested interval of 0 keeps the
  // current rate.
  if (!format.SameLayout(current)) {
    devices::VideoFormat wanted = format;
    if (wanted.frameInterval == 0) wanted.frameInterval = current.frameInterval;
    const HRESULT hr = m_device->SetFormat(wanted);
    if (FAILED(hr)) return VFW_E_TYPE_NOT_ACCEPTED;
  }
  // The first connection acquires the device. If that fails, the earlier format is restored and
  // the pin isn't counted.
  if (m_connectedPins == 0) {
    const HRESULT hr = m_device->Acquire();
    if (FAILED(hr)) {
      m_device->SetFormat(current);
      return hr;
    }
  }
  ++m_connectedPins;
  return S_OK;
}

void VideoCaptureFilter::PinDisconnected(CapturePin&) {
  // The count never goes below zero, so an unmatched disconnect can't release the device.
  if (m_connectedPins > 0 && --m_connectedPins == 0) m_device->Unacquire();
}

HRESULT VideoCaptureFilter::ChangeFormat(const devices::VideoFormat& format) {
  const devices::VideoFormat previous = m_device->Format();
  const HRESULT hr = m_device->SetFormat(format);
  if (FAILED(hr)) return hr;
  // With nothing connected, the new format simply waits for the next connection.
  m_formatChosen = true;
  if (m_connectedPins == 0 || Graph() == nullptr) return S_OK;
  // Connected pins carry the old format: connect them again with the new one.
  HRESULT reconnected = S_OK;
  for (auto& pin : m_pins) {
    if (pin->IsConnected() && FAILED(reconnected = Graph()->Reconnect(pin.get()))) break;
  }
  // On the first failed reconnect, the earlier format is put back and every connected pin is
  // reconnected with it. The failure is then returned.
  if (SUCCEEDED(reconnected)) return S_OK;
  m_device->SetFormat(previous);
  for (auto& pin : m_pins) {
    if (pin->IsConnected()) Graph()->Reconnect(pin.get());
  }
  return reconnected;
}

// --- processing amplifier and controls ---

const devices::DeviceControl* VideoCaptureFilter::FindPictureControl(LONG property,
                                                                     std::vector<devices::DeviceControl>& controls) {
  // The controls are copied into the caller's vector and the result points into it. The pointer is
  // therefore valid only while that vector lives unchanged.
  controls = m_device->Controls();
  for (const auto& control : controls) {
    if (control.picture && static_cast<LONG>(*control.picture) == property) return &control;
  }
  return nullptr;
}

HRESULT VideoCaptureFilter::GetRange(LONG property, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue,
                                     LONG* capsFlags) {
  if (minimum == nullptr || maximum == nullptr || step == nullptr || defaultValue == nullptr || capsFlags == nullptr) {
    return E_POINTER;
  }
  std::vector<devices::DeviceControl> controls;
  const devices::DeviceControl* control = FindPictureControl(property, controls);
  if (control == nullptr) return E_PROP_ID_UNSUPPORTED;
  // A control whose range can't be read fails. Otherwise manual control is always reported, and
  // automatic only when the control supports it.
  if (!control->rangeReadable) return E_FAIL;
  *minimum = control->minimum;
  *maximum = control->maximum;
  *step = control->step;
  *defaultValue = control->defaultValue;
  *capsFlags = VideoProcAmp_Flags_Manual | (control->autoCapable ? VideoProcAmp_Flags_Auto : 0);
  return S_OK;
}

HRESULT VideoCaptureFilter::Set(LONG property, LONG value, LONG flags) {
  std::vector<devices::DeviceControl> controls;
  const devices::DeviceControl* control = FindPictureControl(property, controls);
  if (control == nullptr) return E_PROP_ID_UNSUPPORTED;
  if ((flags & VideoProcAmp_Flags_Auto) != 0 && !control->autoCapable) return E_INVALIDARG;
  // The value must lie within the control's inclusive range.
  if (value < control->minimum || value > control->maximum) return E_INVALIDARG;
  return m_device->SetControl(control->id, value);
}

HRESULT VideoCaptureFilter::Get(LONG property, LONG* value, LONG* flags) {
  if (value == nullptr || flags == nullptr) return E_POINTER;
  std::vector<devices::DeviceControl> controls;
  const devices::DeviceControl* control = FindPictureControl(property, controls);
  if (control == nullptr) return E_PROP_ID_UNSUPPORTED;
  if (!control->valueReadable) return E_FAIL;
  // The flags always come back as manual.
  LONG read = 0;
  const HRESULT hr = m_device->GetControl(control->id, &read);
  if (FAILED(hr)) return hr;
  *value = read;
  *flags = VideoProcAmp_Flags_Manual;
  return S_OK;
}

HRESULT VideoCaptureFilter::GetPages(CAUUID* pages) {
  return HandOutPageList(CLSID_VexmiraDeviceControlsPage, pages);
}

HRESULT VideoCaptureFilter::GetControls(std::vector<devices::DeviceControl>* controls) {
  if (controls == nullptr) return E_POINTER;
  *controls = m_device->Controls();
  return S_OK;
}

HRESULT VideoCaptureFilter::GetControlValue(ULONG id, LONG* value) {
  if (value == nullptr) return E_POINTER;
  LONG read = 0;
  const HRESULT hr = m_device->GetControl(id, &read);
  if (SUCCEEDED(hr)) *value = read;
  return hr;
}

HRESULT VideoCaptureFilter::SetControlValue(ULONG id, LONG value) { return m_device->SetControl(id, value); }

// --- states and streaming ---

HRESULT VideoCaptureFilter::OnPause(FILTER_STATE from) {
  {
    std::lock_guard lock(m_streamMutex);
    // Clearing the run request makes the streaming thread wait before its next delivery.
    m_runRequested = false;
  }
  m_streamSignal.notify_all();
  if (from != State_Stopped) return S_OK;
  // Streaming starts only when leaving stopped with a pin connected; a pause from running leaves
  // the thread going.
  return m_connectedPins > 0 ? StartStreaming() : S_OK;
}

HRESULT VideoCaptureFilter::OnRun(REFERENCE_TIME) {
  {
    std::lock_guard lock(m_streamMutex);
    m_runRequested = true;
  }
  m_streamSignal.notify_all();
  return S_OK;
}

HRESULT VideoCaptureFilter::OnStop() {
  StopStreaming();
  // Remembers where streaming stopped, so the next start resumes from that frame.
  m_startFrame = m_position.load();
  return S_OK;
}

HRESULT VideoCaptureFilter::StateResult(DWORD milliseconds) {
  // Live devices can't show a frame while paused. Finite ones wait up to the timeout for the cued
  // frame or the end of the stream.
  if (State() != State_Paused || m_connectedPins == 0) return S_OK;
  if (!Finite()) return VFW_S_CANT_CUE;
  std::unique_lock lock(m_streamMutex);
  const bool ready = m_streamSignal.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                             [&] { return m_cued || m_streamDone; });
  return ready ? S_OK : VFW_S_STATE_INTERMEDIATE;
}

std::int64_t VideoCaptureFilter::FrameInterval() const {
  const std::int64_t interval = m_device->Format().frameInterval;
  // A device that reports no interval is timed as 30 frames per second.
  return interval > 0 ? interval : devices::IntervalFromFps(30);
}

HRESULT VideoCaptureFilter::StartStreaming() {
  std::unique_ptr<devices::FrameStream> stream;
  const HRESULT hr = m_device->StartStreaming(m_startFrame, &stream);
  if (FAILED(hr)) return hr;
  {
    std::lock_guard lock(m_streamMutex);
    // The thread owns the stream. m_stream is a borrowed pointer guarded by m_streamMutex, so
    // StopStreaming can interrupt a blocked read.
    m_stream = stream.get();
    m_stopRequested = false;
    m_cued = false;
    m_streamDone = false;
  }
  m_position.store(m_startFrame);
  // Pins muted by an S_FALSE during an earlier stream receive samples again.
  for (auto& pin : m_pins) pin->SetMuted(false);
  m_thread = std::thread(&VideoCaptureFilter::StreamLoop, this, std::move(stream));
  return S_OK;
}

void VideoCaptureFilter::StopStreaming() {
  {
    std::lock_guard lock(m_streamMutex);
    m_stopRequested = true;
    // Interrupt wakes a read blocked in NextFrame, and the notify wakes a thread waiting while
    // paused. Join then waits for the loop to exit.
    if (m_stream != nullptr) m_stream->Interrupt();
  }
  m_streamSignal.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool VideoCaptureFilter::WaitWhilePaused() {
  std::unique_lock lock(m_streamMutex);
  m_streamSignal.wait(lock, [&] { return m_stopRequested || m_runRequested; });
  return !m_stopRequested;
}

void VideoCaptureFilter::StreamLoop(std::unique_ptr<devices::FrameStream> stream) {
  const devices::VideoFormat format = m_device->Format();
  const std::int64_t interval = FrameInterval();
  ComPtr<MediaSample> sample = MediaSample::Create(SampleBytesFor(format));
  std::int64_t frame = m_position.load();
  bool endReached = false;
  for (;;) {
    // A sample that isn't Unshared is not written over; a fresh one of the same size is made
    // instead.
    if (!sample->Unshared()) sample = MediaSample::Create(SampleBytesFor(format));
    sample->Recycle();
    std::size_t length = 0;
    const HRESULT hr = stream->NextFrame(sample->Buffer(), &length);
    // An interrupt ends the loop quietly, and S_FALSE marks the end of a finite source. Any other
    // failure aborts the graph.
    if (hr == devices::kStreamInterrupted) break;
    if (hr == S_FALSE) {
      endReached = true;
      break;
    }
    if (FAILED(hr)) {
      NotifyEvent(EC_ERRORABORT, hr, 0);
      break;
    }
    sample->SetActualDataLength(static_cast<LONG>(length));
    // Times count from the start frame. With m_startFrame 10 and an interval of 400,000, frame 12
    // runs from 800,000 to 1,200,000. The first frame after a start is marked as a discontinuity.
    REFERENCE_TIME start = (frame - m_startFrame) * interval;
    REFERENCE_TIME end = start + interval;
    sample->SetTime(&start, &end);
    sample->SetDiscontinuity(frame == m_startFrame);
    const std::int64_t index = frame++;
    // The thread follows what OnPause and OnRun asked for, not the filter's
    // state, which changes only after they return.
    bool running = false;
    bool cued = false;
    {
      std::lock_guard lock(m_streamMutex);
      running = m_runRequested;
      cued = m_cued;
    }
    if (!running) {
      if (!Finite()) continue;  // a live source shows nothing while paused
      // While paused, a finite source delivers one frame and marks it cued, which releases
      // StateResult. It then holds until run or stop.
      if (!cued) {
        // The cued frame is the current position until the graph runs on.
        m_position.store(index);
        DeliverToPins(*sample);
        {
          std::lock_guard lock(m_streamMutex);
          m_cued = true;
        }
        m_streamSignal.notify_all();
        if (!WaitWhilePaused()) break;
        m_position.store(frame);
        continue;
      }
      // When paused again after running, this frame waits and goes out once the graph runs.
      if (!WaitWhilePaused()) break;
    }
    m_position.store(frame);
    DeliverToPins(*sample);
  }
  // Only a real end of the source sends end of stream; a stop or an error doesn't.
  if (endReached) DeliverEndOfStream();
  {
    std::lock_guard lock(m_streamMutex);
    m_stream = nullptr;
    // m_streamDone also releases StateResult when no frame could be cued.
    m_streamDone = true;
  }
  m_streamSignal.notify_all();
}

void VideoCaptureFilter::DeliverToPins(MediaSample& sample) {
  for (auto& pin : m_pins) {
    if (!pin->IsConnected() || pin->Muted()) continue;
    // A pin whose downstream answers S_FALSE is muted for the rest of this stream.
    if (pin->Deliver(&sample) == S_FALSE) pin->SetMuted(true);
  }
}

void VideoCaptureFilter::DeliverEndOfStream() {
  for (auto& pin : m_pins) {
    if (pin->IsConnected()) pin->DeliverEndOfStream();
  }
}

// --- seeking (finite devices) ---

HRESULT VideoCaptureFilter::GetDuration(LONGLONG* duration) {
  // A device without a frame count reports a duration of 0. For example, 300 frames at an interval
  // of 400,000 give 120,000,000.
  if (duration == nullptr) return E_POINTER;
  *duration = m_device->FrameCount().value_or(0) * FrameInterval();
  return S_OK;
}

HRESULT VideoCaptureFilter::GetCurrentPosition(LONGLONG* current) {
  if (current == nullptr) return E_POINTER;
  *current = m_position.load() * FrameInterval();
  return S_OK;
}

HRESULT VideoCaptureFilter::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) {
  const DWORD how = currentFlags & AM_SEEKING_PositioningBitsMask;
  // Any stop positioning is refused.
  if ((stopFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning) {
    if (stop == nullptr) return E_POINTER;
    return E_NOTIMPL;  // sources always play to their end
  }
  if (how == AM_SEEKING_NoPositioning) return S_OK;
  if (current == nullptr) return E_POINTER;
  const std::int64_t interval = FrameInterval();
  std::int64_t target = *current;
  // Relative moves add the current position. At frame 50 with an interval of 400,000, a move of
  // +1,000,000 gives 21,000,000, which is frame 52.
  if (how == AM_SEEKING_RelativePositioning || how == AM_SEEKING_IncrementalPositioning) {
    target += m_position.load() * interval;
  }
  const std::int64_t frames = m_device->FrameCount().value_or(0);
  // Integer division rounds down to a whole frame, and the result is clamped to 0 through the
  // frame count.
  const std::int64_t frame = std::clamp<std::int64_t>(target / interval, 0, frames);
  if (State() == State_Stopped) {
    m_startFrame = frame;
    m_position.store(frame);
  } else {
    // Restart the stream at the new place; what is under way downstream is flushed.
    StopStreaming();
    // All begin-flushes go out before any end-flush.
    for (auto& pin : m_pins) {
      if (pin->IsConnected()) pin->DeliverBeginFlush();
    }
    for (auto& pin : m_pins) {
      if (pin->IsConnected()) pin->DeliverEndFlush();
    }
    m_startFrame = frame;
    const HRESULT hr = StartStreaming();
    if (FAILED(hr)) return hr;
  }
  // With ReturnTime set, the frame-aligned time is written back.
  if ((currentFlags & AM_SEEKING_ReturnTime) != 0) *current = frame * interval;
  return S_OK;
}

}  // namespace vexmira::media
