/*
 * Keeps an AM_MEDIA_TYPE as a value that owns its format block and pUnk reference, freeing them
 * when destroyed and copying them when copied. It also converts between that value and
 * devices::VideoFormat. VideoTypeOf builds a VIDEOINFOHEADER block from a format, and
 * VideoFormatOf reads width, height, row order and frame interval back. The kSubtypes table maps
 * pixel formats to subtype GUIDs in both directions.
 */
#include "platform/media/core/media_type_value.h"

#include "platform/com/task_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vexmira::media {
namespace {

// The value of a default or emptied type: fixed-size samples of one byte, everything else zeroed
// and no format block.
AM_MEDIA_TYPE EmptyType() {
  AM_MEDIA_TYPE type{};
  type.bFixedSizeSamples = TRUE;
  type.lSampleSize = 1;
  return type;
}

struct SubtypeName {
  devices::PixelFormat format;
  GUID subtype;
};

// Searched in order by SubtypeOf and PixelFormatOfSubtype; formats not listed fall back to
// otherSubtype.
constexpr SubtypeName kSubtypes[] = {
    {devices::PixelFormat::kRgb24, MEDIASUBTYPE_RGB24}, {devices::PixelFormat::kRgb32, MEDIASUBTYPE_RGB32},
    {devices::PixelFormat::kRgb565, MEDIASUBTYPE_RGB565}, {devices::PixelFormat::kRgb555, MEDIASUBTYPE_RGB555},
    {devices::PixelFormat::kRgb8, MEDIASUBTYPE_RGB8},   {devices::PixelFormat::kYuy2, MEDIASUBTYPE_YUY2},
    {devices::PixelFormat::kUyvy, MEDIASUBTYPE_UYVY},   {devices::PixelFormat::kI420, MEDIASUBTYPE_I420},
    {devices::PixelFormat::kYv12, MEDIASUBTYPE_YV12},   {devices::PixelFormat::kNv12, MEDIASUBTYPE_NV12},
    {devices::PixelFormat::kMjpg, MEDIASUBTYPE_MJPG},
};

// Bitmap headers of 16-bit 5-6-5 pixels say BI_BITFIELDS; masks follow the header.
constexpr DWORD kMasks565[3] = {0xF800, 0x07E0, 0x001F};

}  // namespace

MediaType::MediaType() : m_type(EmptyType()) {}

MediaType::MediaType(const AM_MEDIA_TYPE& type) : m_type(EmptyType()) {
  // A failed copy leaves fields taken from the source, so the value is reset to the empty type.
  if (FAILED(CopyMediaType(&m_type, &type))) m_type = EmptyType();
}

// Delegates to the AM_MEDIA_TYPE constructor, so the copy gets its own format block and pUnk
// reference.
MediaType::MediaType(const MediaType& other) : MediaType(other.m_type) {}

// The source is left as the empty type, so its destructor frees nothing.
MediaType::MediaType(MediaType&& other) noexcept : m_type(std::exchange(other.m_type, EmptyType())) {}

MediaType& MediaType::operator=(const MediaType& other) {
  if (this != &other) {
    // The old value is swapped into `copy` and freed when it goes out of scope.
    MediaType copy(other);
    std::swap(m_type, copy.m_type);
  }
  return *this;
}

MediaType& MediaType::operator=(MediaType&& other) noexcept {
  // The old value goes to `other` and is freed by its destructor.
  if (this != &other) std::swap(m_type, other.m_type);
  return *this;
}

MediaType::~MediaType() { FreeMediaType(m_type); }

void MediaType::SetFormat(const GUID& formatType, const void* block, ULONG size) {
  if (m_type.pbFormat != nullptr) CoTaskMemFree(m_type.pbFormat);
  m_type.pbFormat = nullptr;
  m_type.cbFormat = 0;
  m_type.formattype = formatType;
  // The format type is set even when no block is given, leaving cbFormat 0.
  if (size == 0 || block == nullptr) return;
  m_type.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(size));
  if (m_type.pbFormat == nullptr) std::abort();  // out of memory for a few bytes: nothing sensible is left
  std::memcpy(m_type.pbFormat, block, size);
  m_type.cbFormat = size;
}

void MediaType::SetSampleSize(ULONG size, bool fixed) {
  m_type.lSampleSize = size;
  m_type.bFixedSizeSamples = fixed ? TRUE : FALSE;
}

const VIDEOINFOHEADER* MediaType::VideoInfo() const { return VideoInfoOf(m_type); }
VIDEOINFOHEADER* MediaType::MutableVideoInfo() { return VideoInfoOf(m_type); }

const WAVEFORMATEX* MediaType::WaveFormat() const {
  if (m_type.formattype != FORMAT_WaveFormatEx || m_type.pbFormat == nullptr || m_type.cbFormat < sizeof(WAVEFORMATEX)) {
    return nullptr;
  }
  return reinterpret_cast<const WAVEFORMATEX*>(m_type.pbFormat);
}

HRESULT MediaType::CopyTo(AM_MEDIA_TYPE* target) const { return CopyMediaType(target, &m_type); }

AM_MEDIA_TYPE* MediaType::TaskCopy() const { return CreateMediaType(&m_type); }

bool MediaType::Matches(const AM_MEDIA_TYPE& pattern) const {
  // A null GUID in the pattern matches anything; a pattern with only a major type checks just
  // that.
  if (pattern.majortype != GUID_NULL && pattern.majortype != m_type.majortype) return false;
  if (pattern.subtype != GUID_NULL && pattern.subtype != m_type.subtype) return false;
  if (pattern.formattype != GUID_NULL && pattern.formattype != m_type.formattype) return false;
  return true;
}

bool MediaType::operator==(const MediaType& other) const {
  if (m_type.majortype != other.m_type.majortype || m_type.subtype != other.m_type.subtype ||
      m_type.formattype != other.m_type.formattype || m_type.cbFormat != other.m_type.cbFormat) {
    return false;
  }
  // cbFormat is compared first, so memcmp reads only blocks of equal size.
  return m_type.cbFormat == 0 || std::memcmp(m_type.pbFormat, other.m_type.pbFormat, m_type.cbFormat) == 0;
}

GUID SubtypeOf(const devices::VideoFormat& format) {
  for (const auto& entry : kSubtypes) {
    if (entry.format == format.pixelFormat) return entry.subtype;
  }
  // Formats without a table entry, such as kUnknown, use the subtype kept in the format.
  return format.otherSubtype;
}

std::optional<devices::PixelFormat> PixelFormatOfSubtype(const GUID& subtype) {
  for (const auto& entry : kSubtypes) {
    if (entry.subtype == subtype) return entry.format;
  }
  return std::nullopt;
}

MediaType VideoTypeOf(const devices::VideoFormat& format, const GUID& major) {
  // The masks sit right after the header so one copy can carry both; they are included only for
  // 5-6-5.
  struct {
    VIDEOINFOHEADER info;
    DWORD masks[3];
  } block{};
  VIDEOINFOHEADER& info = block.info;
  const bool rgb = devices::IsRgb(format.pixelFormat);
  // Without a known size the frame is taken as 3 bytes per pixel: 640x480 gives 921600.
  const std::size_t bytes = format.Bytes() != 0 ? format.Bytes()
                                                : static_cast<std::size_t>(format.width) * format.height * 3;
  info.AvgTimePerFrame = format.frameInterval;
  // Bits per second from the bytes per frame and the frame interval in 100 ns units, capped at the
  // DWORD maximum; e.g. 1000 bytes at an interval of a tenth of kHundredNsPerSecond gives 80000,
  // and no interval gives 0.
  info.dwBitRate = format.frameInterval > 0
                       ? static_cast<DWORD>(std::min<std::int64_t>(
                             0xFFFFFFFF, static_cast<std::int64_t>(bytes) * 8 * devices::kHundredNsPerSecond /
                                             format.frameInterval))
                       : 0;
  BITMAPINFOHEADER& header = info.bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = format.width;
  // A negative height marks top-down RGB rows, e.g. 480 top-down becomes -480; YUV heights stay
  // positive.
  header.biHeight = rgb && format.topDown ? -format.height : format.height;
  header.biPlanes = 1;
  header.biBitCount = devices::BitsPerPixel(format.pixelFormat);
  header.biCompression = rgb ? BI_RGB : devices::FourCC(format.pixelFormat);
  // An unlisted format takes its compression code from the first field of its own subtype.
  if (format.pixelFormat == devices::PixelFormat::kUnknown) header.biCompression = format.otherSubtype.Data1;
  header.biSizeImage = static_cast<DWORD>(bytes);
  ULONG blockSize = sizeof(VIDEOINFOHEADER);
  if (format.pixelFormat == devices::PixelFormat::kRgb565) {
    header.biCompression = BI_BITFIELDS;
    std::memcpy(block.masks, kMasks565, sizeof(kMasks565));
    blockSize = sizeof(block);
  }
  MediaType type;
  type.SetMajor(major);
  type.SetSubtype(SubtypeOf(format));
  type.SetFormat(FORMAT_VideoInfo, &block, blockSize);
  const bool compressed = format.pixelFormat == devices::PixelFormat::kMjpg;
  // MJPG frames vary in size, so the size is kept but marked not fixed.
  type.SetSampleSize(static_cast<ULONG>(bytes), !compressed);
  return type;
}

std::optional<devices::VideoFormat> VideoFormatOf(const AM_MEDIA_TYPE& type) {
  const VIDEOINFOHEADER* info = VideoInfoOf(type);
  if (info == nullptr) return std::nullopt;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // Width must be 1 to 32768 and height nonzero within ±32768, else no format is returned.
  constexpr LONG kLimit = 1 << 15;
  if (header.biWidth <= 0 || header.biWidth > kLimit || header.biHeight == 0 || header.biHeight > kLimit ||
      header.biHeight < -kLimit) {
    return std::nullopt;
  }
  devices::VideoFormat format;
  // An unknown subtype is kept in otherSubtype, so SubtypeOf gives it back.
  if (auto known = PixelFormatOfSubtype(type.subtype)) {
    format.pixelFormat = *known;
  } else {
    format.pixelFormat = devices::PixelFormat::kUnknown;
    format.otherSubtype = type.subtype;
  }
  format.width = header.biWidth;
  format.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  // Only RGB rows have an order to speak of; YUV rows always run from the top.
  format.topDown = devices::IsRgb(format.pixelFormat) && header.biHeight < 0;
  format.frameInterval = info->AvgTimePerFrame;
  return format;
}

MediaType Rgb24TypeOf(int width, int height, std::int64_t frameInterval) {
  devices::VideoFormat format;
  format.pixelFormat = devices::PixelFormat::kRgb24;
  format.width = width;
  format.height = height;
  format.frameInterval = frameInterval;
  // Goes through VideoTypeOf with only the pixel format, size and interval set.
  return VideoTypeOf(format, MEDIATYPE_Video);
}

}  // namespace vexmira::media
