#pragma once
// A media type held by value: copying copies the format block, destruction
// frees it. Converts from and to the AM_MEDIA_TYPE records of the
// interfaces, and between video types and device formats.

#include <optional>

#include "platform/devices/video_format.h"
#include "platform/media/media_type.h"

namespace vexmira::media {

class MediaType {
 public:
  MediaType();
  explicit MediaType(const AM_MEDIA_TYPE& type);
  MediaType(const MediaType& other);
  MediaType(MediaType&& other) noexcept;
  MediaType& operator=(const MediaType& other);
  MediaType& operator=(MediaType&& other) noexcept;
  ~MediaType();

  const AM_MEDIA_TYPE& Get() const { return m_type; }
  const GUID& Major() const { return m_type.majortype; }
  const GUID& Subtype() const { return m_type.subtype; }
  const GUID& FormatType() const { return m_type.formattype; }

  void SetMajor(const GUID& major) { m_type.majortype = major; }
  void SetSubtype(const GUID& subtype) { m_type.subtype = subtype; }
  // Replaces the format block with a copy of `size` bytes.
  void SetFormat(const GUID& formatType, const void* block, ULONG size);
  void SetSampleSize(ULONG size, bool fixed);

  // The VIDEOINFOHEADER when the type carries one, else null.
  const VIDEOINFOHEADER* VideoInfo() const;
  VIDEOINFOHEADER* MutableVideoInfo();
  const WAVEFORMATEX* WaveFormat() const;

  // A deep copy into `target`, which owns no block yet.
  HRESULT CopyTo(AM_MEDIA_TYPE* target) const;
  // A task-allocated deep copy (for enumerators and GetFormat), or null.
  AM_MEDIA_TYPE* TaskCopy() const;

  // True when every field of `pattern` that is not GUID_NULL equals this
  // type's, the way a partial type restricts a connection.
  bool Matches(const AM_MEDIA_TYPE& pattern) const;
  // True when major type, subtype, format type and format block are equal.
  bool operator==(const MediaType& other) const;

 private:
  AM_MEDIA_TYPE m_type;
};

// The media subtype of a device layout, and back.
GUID SubtypeOf(const devices::VideoFormat& format);
std::optional<devices::PixelFormat> PixelFormatOfSubtype(const GUID& subtype);

// A video type (FORMAT_VideoInfo) for a device format under `major`.
MediaType VideoTypeOf(const devices::VideoFormat& format, const GUID& major);
// The device format a video type describes (any major type with a
// VIDEOINFOHEADER), or nothing when the block is missing or implausible.
std::optional<devices::VideoFormat> VideoFormatOf(const AM_MEDIA_TYPE& type);

// An RGB24 video type of width x height, rows bottom-up.
MediaType Rgb24TypeOf(int width, int height, std::int64_t frameInterval);

}  // namespace vexmira::media
