/*
 * Implements IMediaSample over a byte vector whose size is the capacity, with the valid length,
 * times, media type and flags kept beside it; Reserve grows the buffer and Recycle clears the rest
 * so an unshared sample can carry the next frame.
 */
#include "platform/media/core/media_sample.h"

namespace vexmira::media {

ComPtr<MediaSample> MediaSample::Create(std::size_t capacity) {
  return ComPtr<MediaSample>::Adopt(new MediaSample(capacity));
}

HRESULT MediaSample::GetPointer(BYTE** buffer) {
  if (buffer == nullptr) return E_POINTER;
  *buffer = m_buffer.data();
  return S_OK;
}

HRESULT MediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
  if (start == nullptr || end == nullptr) return E_POINTER;
  // Only set times are reported; after SetTime(null) this gives VFW_E_NOT_FOUND.
  if (!m_time) return VFW_E_NOT_FOUND;
  *start = m_time->first;
  *end = m_time->second;
  return S_OK;
}

HRESULT MediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
  if (start == nullptr) {
    m_time.reset();
  } else {
    // A missing end becomes start + 1, e.g. start 100 gives end 101.
    m_time = std::pair{*start, end != nullptr ? *end : *start + 1};
  }
  return S_OK;
}

HRESULT MediaSample::SetSyncPoint(BOOL syncPoint) {
  m_syncPoint = syncPoint != FALSE;
  return S_OK;
}

HRESULT MediaSample::SetPreroll(BOOL preroll) {
  m_preroll = preroll != FALSE;
  return S_OK;
}

HRESULT MediaSample::SetActualDataLength(LONG length) {
  // The length must lie within the buffer: with 4096 bytes, 4096 is accepted and 4097 or -1 fail.
  if (length < 0 || static_cast<std::size_t>(length) > m_buffer.size()) return VFW_E_BUFFER_OVERFLOW;
  m_length = static_cast<std::size_t>(length);
  return S_OK;
}

HRESULT MediaSample::GetMediaType(AM_MEDIA_TYPE** type) {
  if (type == nullptr) return E_POINTER;
  *type = nullptr;
  if (!m_type) return S_FALSE;
  *type = m_type->TaskCopy();
  // TaskCopy allocates, so a null copy here means out of memory.
  return *type != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT MediaSample::SetMediaType(AM_MEDIA_TYPE* type) {
  if (type == nullptr) {
    m_type.reset();
  } else {
    m_type = MediaType(*type);
  }
  return S_OK;
}

HRESULT MediaSample::SetDiscontinuity(BOOL discontinuity) {
  m_discontinuity = discontinuity != FALSE;
  return S_OK;
}

HRESULT MediaSample::GetMediaTime(LONGLONG* start, LONGLONG* end) {
  if (start == nullptr || end == nullptr) return E_POINTER;
  if (!m_mediaTime) return VFW_E_MEDIA_TIME_NOT_SET;
  *start = m_mediaTime->first;
  *end = m_mediaTime->second;
  return S_OK;
}

HRESULT MediaSample::SetMediaTime(LONGLONG* start, LONGLONG* end) {
  // Either pointer null clears the media time.
  if (start == nullptr || end == nullptr) {
    m_mediaTime.reset();
  } else {
    m_mediaTime = std::pair{*start, *end};
  }
  return S_OK;
}

void MediaSample::Reserve(std::size_t capacity) {
  // Only grows; existing bytes are kept and the valid length is unchanged.
  if (m_buffer.size() < capacity) m_buffer.resize(capacity);
}

void MediaSample::Recycle() {
  m_length = 0;
  m_time.reset();
  m_mediaTime.reset();
  m_type.reset();
  // Back to the constructor's flag values, including sync point true.
  m_syncPoint = true;
  m_preroll = false;
  m_discontinuity = false;
}

}  // namespace vexmira::media
