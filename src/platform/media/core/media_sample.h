#pragma once
// A media sample: a buffer of bytes with its valid length, times and flags.
// The streaming thread that fills it owns it; a sample that nobody else
// holds any more is reused for the next frame.

#include <optional>
#include <span>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/media/core/com_object.h"
#include "platform/media/core/media_type_value.h"
#include "platform/media/filter_interfaces.h"

namespace vexmira::media {

class MediaSample final : public ComObject<IMediaSample> {
 public:
  static ComPtr<MediaSample> Create(std::size_t capacity);

  HRESULT QueryInterface(REFIID iid, void** object) override {
    return AnswerInterface<IMediaSample>(this, iid, object);
  }

  HRESULT GetPointer(BYTE** buffer) override;
  LONG GetSize() override { return static_cast<LONG>(m_buffer.size()); }
  HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  HRESULT IsSyncPoint() override { return m_syncPoint ? S_OK : S_FALSE; }
  HRESULT SetSyncPoint(BOOL syncPoint) override;
  HRESULT IsPreroll() override { return m_preroll ? S_OK : S_FALSE; }
  HRESULT SetPreroll(BOOL preroll) override;
  LONG GetActualDataLength() override { return static_cast<LONG>(m_length); }
  HRESULT SetActualDataLength(LONG length) override;
  HRESULT GetMediaType(AM_MEDIA_TYPE** type) override;
  HRESULT SetMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT IsDiscontinuity() override { return m_discontinuity ? S_OK : S_FALSE; }
  HRESULT SetDiscontinuity(BOOL discontinuity) override;
  HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) override;
  HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) override;

  // The whole buffer and the valid part of it.
  std::span<BYTE> Buffer() { return m_buffer; }
  std::span<const BYTE> Data() const { return {m_buffer.data(), m_length}; }
  // Grows the buffer to at least `capacity` bytes.
  void Reserve(std::size_t capacity);
  // True when the caller's reference is the only one, so the sample may be refilled.
  bool Unshared() const { return References() == 1; }
  // Clears times, flags and type for a new frame.
  void Recycle();

 private:
  explicit MediaSample(std::size_t capacity) : m_buffer(capacity) {}

  std::vector<BYTE> m_buffer;
  std::size_t m_length = 0;
  std::optional<std::pair<REFERENCE_TIME, REFERENCE_TIME>> m_time;
  std::optional<std::pair<LONGLONG, LONGLONG>> m_mediaTime;
  std::optional<MediaType> m_type;
  bool m_syncPoint = true;
  bool m_preroll = false;
  bool m_discontinuity = false;
};

}  // namespace vexmira::media
