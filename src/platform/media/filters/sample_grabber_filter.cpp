/*
 * Inspects each sample that passes through this transform filter. ProcessSample can copy the
 * sample's bytes into m_kept under m_settingsMutex, then hands the sample to the application's
 * callback under m_callbackMutex, then delivers it downstream. The two mutexes are separate, so
 * settings and the kept copy stay readable while a callback runs. In one-shot mode, the first
 * sample after a stop-to-pause transition ends the stream.
 */
#include "platform/media/filters/sample_grabber_filter.h"

#include <cstring>

#include "platform/media/core/media_sample.h"
#include "platform/media/media_classes.h"

namespace vexmira::media {
namespace {

// Converts the sample's start time from 100-nanosecond units to seconds, so 5,000,000 gives 0.5. A
// sample without times reports 0.
double SecondsOf(IMediaSample* sample) {
  REFERENCE_TIME start = 0;
  REFERENCE_TIME end = 0;
  if (FAILED(sample->GetTime(&start, &end))) return 0.0;
  return static_cast<double>(start) / 1e7;
}

}  // namespace

SampleGrabberFilter::SampleGrabberFilter() : TransformFilter(CLSID_SampleGrabber) {}

HRESULT SampleGrabberFilter::QueryFilterInterface(REFIID iid, void** object) {
  // Hands out the grabber interface on this same object with a reference added. Every other
  // interface is left to the transform base.
  if (iid == IID_ISampleGrabber) {
    *object = static_cast<ISampleGrabber*>(this);
    AddRef();
    return S_OK;
  }
  return TransformFilter::QueryFilterInterface(iid, object);
}

HRESULT SampleGrabberFilter::SetOneShot(BOOL oneShot) {
  std::lock_guard lock(m_settingsMutex);
  m_oneShot = oneShot != FALSE;
  return S_OK;
}

HRESULT SampleGrabberFilter::SetMediaType(const AM_MEDIA_TYPE* type) {
  std::lock_guard lock(m_settingsMutex);
  if (type == nullptr) {
    // A null type lifts the restriction, so CheckInputType accepts any type again.
    m_accepted.reset();
  } else {
    m_accepted = MediaType(*type);
  }
  return S_OK;
}

HRESULT SampleGrabberFilter::GetConnectedMediaType(AM_MEDIA_TYPE* type) {
  if (type == nullptr) return E_POINTER;
  if (!Input().IsConnected()) return VFW_E_NOT_CONNECTED;
  return Input().ConnectionType().CopyTo(type);
}

HRESULT SampleGrabberFilter::SetBufferSamples(BOOL buffer) {
  std::lock_guard lock(m_settingsMutex);
  m_bufferSamples = buffer != FALSE;
  // Turning buffering off also drops the kept copy. The getters then fail until buffering is back
  // on and a new sample has arrived.
  if (!m_bufferSamples) {
    m_kept.clear();
    m_haveKept = false;
  }
  return S_OK;
}

HRESULT SampleGrabberFilter::GetCurrentBuffer(LONG* bufferSize, LONG* buffer) {
  if (bufferSize == nullptr) return E_POINTER;
  std::lock_guard lock(m_settingsMutex);
  if (!m_bufferSamples) return E_INVALIDARG;
  if (!m_haveKept) return VFW_E_WRONG_STATE;
  const auto size = static_cast<LONG>(m_kept.size());
  // Sizes are in bytes. A null buffer asks only for the size, and a second call then needs a
  // buffer at least that large, or it gets E_OUTOFMEMORY.
  if (buffer == nullptr) {
    *bufferSize = size;
    return S_OK;
  }
  if (*bufferSize < size) return E_OUTOFMEMORY;
  std::memcpy(buffer, m_kept.data(), m_kept.size());
  *bufferSize = size;
  return S_OK;
}

HRESULT SampleGrabberFilter::GetCurrentSample(IMediaSample** sample) {
  if (sample == nullptr) return E_POINTER;
  *sample = nullptr;
  std::lock_guard lock(m_settingsMutex);
  if (!m_bufferSamples) return E_INVALIDARG;
  if (!m_haveKept) return VFW_E_WRONG_STATE;
  // The caller gets a new sample that carries only a copy of the kept bytes and their length, and
  // owns the detached reference.
  ComPtr<MediaSample> copy = MediaSample::Create(m_kept.size());
  std::memcpy(copy->Buffer().data(), m_kept.data(), m_kept.size());
  copy->SetActualDataLength(static_cast<LONG>(m_kept.size()));
  *sample = copy.Detach();
  return S_OK;
}

HRESULT SampleGrabberFilter::SetCallback(ISampleGrabberCB* callback, LONG method) {
  // Method 0 selects SampleCB and method 1 selects BufferCB. When a null callback clears the slot,
  // the method isn't checked.
  if (callback != nullptr && method != 0 && method != 1) return E_INVALIDARG;
  ComPtr<ISampleGrabberCB> previous;
  {
    // Waits for a call under way, so the old callback is never used after this returns.
    std::lock_guard lock(m_callbackMutex);
    previous = std::exchange(m_callback, ComPtr<ISampleGrabberCB>(callback));
    m_method = method;
  }
  return S_OK;  // `previous` is released outside the lock
}

HRESULT SampleGrabberFilter::CheckInputType(const MediaType& type) {
  std::lock_guard lock(m_settingsMutex);
  // A type set through SetMediaType must match. A video-info format is also refused when its
  // format block can't be read or it is top-down.
  if (m_accepted && !type.Matches(m_accepted->Get())) return VFW_E_TYPE_NOT_ACCEPTED;
  if (type.Major() == MEDIATYPE_Video && type.FormatType() == FORMAT_VideoInfo) {
    // Frames handed to the callback are whole pictures, and RGB ones have
    // their rows bottom-up: a top-down source gets a converter in front.
    const auto format = VideoFormatOf(type.Get());
    if (!format || format->topDown) return VFW_E_TYPE_NOT_ACCEPTED;
  }
  return S_OK;
}

HRESULT SampleGrabberFilter::OnPause(FILTER_STATE from) {
  // Only a pause that comes from stopped re-arms one-shot, so pausing a running graph never allows
  // a second shot.
  if (from == State_Stopped) {
    std::lock_guard lock(m_settingsMutex);
    m_shotTaken = false;
  }
  return S_OK;
}

HRESULT SampleGrabberFilter::CallBack(IMediaSample* sample) {
  std::lock_guard lock(m_callbackMutex);
  if (!m_callback) return S_OK;
  // BufferCB gets the sample's data pointer and its actual data length instead of the sample
  // itself.
  if (m_method == 0) return m_callback->SampleCB(SecondsOf(sample), sample);
  BYTE* bytes = nullptr;
  sample->GetPointer(&bytes);
  return m_callback->BufferCB(SecondsOf(sample), bytes, sample->GetActualDataLength());
}

HRESULT SampleGrabberFilter::ProcessSample(IMediaSample* sample) {
  bool lastShot = false;
  {
    std::lock_guard lock(m_settingsMutex);
    // Once the shot is taken, every further sample is dropped with S_FALSE.
    if (m_oneShot && m_shotTaken) return S_FALSE;
    if (m_bufferSamples) {
      BYTE* bytes = nullptr;
      sample->GetPointer(&bytes);
      m_kept.assign(bytes, bytes + sample->GetActualDataLength());
      m_haveKept = true;
    }
    // The flag is set before the callback runs, so a sample arriving during the callback is
    // already refused.
    if (m_oneShot) lastShot = m_shotTaken = true;
  }
  // The callback's result doesn't stop the stream.
  CallBack(sample);
  HRESULT hr = S_OK;
  if (Output().IsConnected()) hr = Output().Deliver(sample);
  // After the one shot has been delivered, end of stream goes downstream and S_FALSE tells
  // upstream to stop sending.
  if (lastShot) {
    ProcessEndOfStream();
    return S_FALSE;
  }
  return hr;
}

}  // namespace vexmira::media
