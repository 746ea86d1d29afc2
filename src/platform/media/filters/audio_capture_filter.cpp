/*
 * Builds the PCM type of an audio device and offers it on the filter's one output pin. A streaming
 * thread pulls blocks from the device and stamps them with times derived from the byte count.
 * Connecting the pin acquires the device, and disconnecting unacquires it. Pausing from stopped
 * starts the stream and thread, and stopping interrupts and joins them.
 */
#include "platform/media/filters/audio_capture_filter.h"

#include "platform/media/core/media_sample.h"
#include "platform/media/filters/smart_tee.h"
#include "platform/media/media_classes.h"

namespace vexmira::media {

MediaType AudioTypeOf(const devices::AudioFormat& format) {
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = static_cast<WORD>(format.channels);
  wave.nSamplesPerSec = static_cast<DWORD>(format.sampleRate);
  wave.wBitsPerSample = static_cast<WORD>(format.bitsPerSample);
  wave.nBlockAlign = static_cast<WORD>(format.BlockAlign());
  wave.nAvgBytesPerSec = static_cast<DWORD>(format.BytesPerSecond());
  MediaType type;
  type.SetMajor(MEDIATYPE_Audio);
  type.SetSubtype(MEDIASUBTYPE_PCM);
  type.SetFormat(FORMAT_WaveFormatEx, &wave, sizeof(wave));
  type.SetSampleSize(wave.nBlockAlign, true);
  return type;
}

AudioCapturePin::AudioCapturePin(AudioCaptureFilter& owner) : OutputPin(owner, u"Capture"), m_owner(owner) {}

std::vector<MediaType> AudioCapturePin::ProposedTypes() { return {AudioTypeOf(m_owner.Device().Format())}; }

HRESULT AudioCapturePin::CheckMediaType(const MediaType& type) {
  // Only the exact type of the device's current format is accepted, so the pin offers and takes a
  // single type.
  return type == AudioTypeOf(m_owner.Device().Format()) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT AudioCapturePin::QueryPinInterface(REFIID iid, void** object) {
  if (iid == IID_IKsPropertySet) {
    *object = static_cast<IKsPropertySet*>(this);
    AddRef();
    return S_OK;
  }
  return OutputPin::QueryPinInterface(iid, object);
}

HRESULT AudioCapturePin::CompleteConnect(const MediaType&) { return m_owner.Device().Acquire(); }

void AudioCapturePin::BreakConnect() { m_owner.Device().Unacquire(); }

HRESULT AudioCapturePin::Get(REFGUID propertySet, DWORD id, void*, DWORD, void* data, DWORD dataLength,
                             DWORD* returned) {
  return AnswerPinCategory(PIN_CATEGORY_CAPTURE, propertySet, id, data, dataLength, returned);
}

HRESULT AudioCapturePin::QuerySupported(REFGUID propertySet, DWORD id, DWORD* support) {
  return AnswerPinCategorySupport(propertySet, id, support);
}

AudioCaptureFilter::AudioCaptureFilter(std::unique_ptr<devices::AudioDevice> device)
    : FilterBase(CLSID_VexmiraAudioCapture), m_device(std::move(device)), m_pin(*this) {}

AudioCaptureFilter::~AudioCaptureFilter() { StopStreaming(); }

HRESULT AudioCaptureFilter::OnRun(REFERENCE_TIME) {
  m_running.store(true);
  return S_OK;
}

HRESULT AudioCaptureFilter::OnPause(FILTER_STATE from) {
  m_running.store(false);
  // Only the move out of Stopped starts streaming. A move from Running to Paused only clears the
  // flag, and an unconnected pin never starts a thread.
  if (from != State_Stopped || !m_pin.IsConnected()) return S_OK;
  std::unique_ptr<devices::AudioStream> stream;
  const HRESULT hr = m_device->StartStreaming(&stream);
  if (FAILED(hr)) return hr;
  {
    std::lock_guard lock(m_streamMutex);
    // The raw pointer is published under the mutex before the thread starts, so StopStreaming can
    // interrupt a stream that the thread owns.
    m_stream = stream.get();
  }
  m_thread = std::thread(&AudioCaptureFilter::StreamLoop, this, std::move(stream));
  return S_OK;
}

HRESULT AudioCaptureFilter::OnStop() {
  m_running.store(false);
  StopStreaming();
  return S_OK;
}

void AudioCaptureFilter::StopStreaming() {
  {
    std::lock_guard lock(m_streamMutex);
    // The thread clears m_stream under this same lock before its stream parameter is destroyed.
    // Interrupting under the lock therefore cannot overlap that destruction.
    if (m_stream != nullptr) m_stream->Interrupt();
  }
  if (m_thread.joinable()) m_thread.join();
}

void AudioCaptureFilter::StreamLoop(std::unique_ptr<devices::AudioStream> stream) {
  const devices::AudioFormat format = m_device->Format();
  ComPtr<MediaSample> sample = MediaSample::Create(m_device->BlockBytes());
  std::int64_t bytesSoFar = 0;
  for (;;) {
    if (!sample->Unshared()) sample = MediaSample::Create(m_device->BlockBytes());
    sample->Recycle();
    std::size_t length = 0;
    const HRESULT hr = stream->NextBlock(sample->Buffer(), &length);
    if (hr == devices::kStreamInterrupted || hr == S_FALSE) break;
    if (FAILED(hr)) {
      NotifyEvent(EC_ERRORABORT, hr, 0);
      break;
    }
    sample->SetActualDataLength(static_cast<LONG>(length));
    // For 16-bit stereo at 48000 Hz, that is 192000 bytes per second. A first block of 1920 bytes
    // then spans 0 to 1920*10000000/192000 = 100000, which is 10 ms.
    REFERENCE_TIME start = bytesSoFar * devices::kHundredNsPerSecond / format.BytesPerSecond();
    bytesSoFar += static_cast<std::int64_t>(length);
    REFERENCE_TIME end = bytesSoFar * devices::kHundredNsPerSecond / format.BytesPerSecond();
    sample->SetTime(&start, &end);
    // Blocks read while paused still advance bytesSoFar, so the timestamps keep counting through a
    // pause.
    if (!m_running.load()) continue;  // live: nothing while paused
    // S_FALSE from downstream ends the loop the same way an interrupt does.
    if (m_pin.Deliver(sample.Get()) == S_FALSE) break;
  }
  std::lock_guard lock(m_streamMutex);
  m_stream = nullptr;
}

}  // namespace vexmira::media
