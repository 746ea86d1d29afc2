/*
 * Produces the frames of one synthetic stream. Create builds the test picture and an encoder for
 * the chosen format, and each NextFrame waits for the pacer's next tick, renders frame m_next into
 * the RGB24 buffer, encodes it into the device layout and copies it out. Interrupt wakes a pending
 * wait through the pacer, and NextFrame then returns kStreamInterrupted.
 */
#include "platform/devices/synthetic/synthetic_frame_stream.h"

#include <algorithm>
#include <cstring>

namespace vexmira::devices {

SyntheticFrameStream::SyntheticFrameStream(const VideoFormat& format, std::int64_t firstFrame,
                                           std::optional<std::int64_t> frameCount)
    : m_format(format),
      m_next(firstFrame),
      m_frameCount(frameCount),
      m_pacer(std::chrono::nanoseconds(std::max<std::int64_t>(format.frameInterval, 1) * 100)) {}

HRESULT SyntheticFrameStream::Create(const SyntheticPicture& picture, const VideoFormat& format,
                                     std::int64_t firstFrame, std::optional<std::int64_t> frameCount,
                                     std::unique_ptr<FrameStream>* stream) {
  if (stream == nullptr) return E_POINTER;
  stream->reset();
  // A negative first frame is clamped to 0.
  std::unique_ptr<SyntheticFrameStream> created(new SyntheticFrameStream(format, std::max<std::int64_t>(firstFrame, 0), frameCount));
  HRESULT hr = TestPicture::Create(picture, format.width, format.height, &created->m_picture);
  if (SUCCEEDED(hr)) hr = FrameEncoder::Create(format, &created->m_encoder);
  if (FAILED(hr)) return hr;
  created->m_drawn.resize(static_cast<std::size_t>(format.width) * format.height * 3);
  *stream = std::move(created);
  return S_OK;
}

HRESULT SyntheticFrameStream::Render(std::int64_t index) {
  // Still pictures, solid or image, are drawn and encoded once and the cached bytes reused; a
  // failed encode leaves the cache invalid so the next frame tries again.
  if (m_encodedValid && !m_picture->Moving()) return S_OK;
  m_picture->Draw(index, m_drawn);
  const HRESULT hr = m_encoder->Encode(m_drawn, &m_encoded);
  m_encodedValid = SUCCEEDED(hr);
  return hr;
}

HRESULT SyntheticFrameStream::NextFrame(std::span<BYTE> out, std::size_t* length) {
  if (length == nullptr) return E_POINTER;
  *length = 0;
  // A finite source ends with S_FALSE once m_next reaches the count, before any wait; e.g. with
  // frameCount 10 and firstFrame 8, two frames come out.
  if (m_frameCount && m_next >= *m_frameCount) return S_FALSE;
  if (!m_pacer.WaitNextTick()) return kStreamInterrupted;
  const HRESULT hr = Render(m_next);
  if (FAILED(hr)) return hr;
  // A too-small buffer fails without advancing m_next, so the same frame index is offered on the
  // next call.
  if (out.size() < m_encoded.size()) return E_INVALIDARG;
  std::memcpy(out.data(), m_encoded.data(), m_encoded.size());
  *length = m_encoded.size();
  ++m_next;
  return S_OK;
}

}  // namespace vexmira::devices
