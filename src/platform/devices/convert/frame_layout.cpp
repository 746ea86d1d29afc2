/*
 * Maps this platform's pixel layouts to FFmpeg pixel formats and splits one contiguous frame
 * buffer into the FFmpeg plane pointers and strides that the converters hand to sws_scale.
 * MakeScaler wraps the creation of swscale contexts so that FFmpeg's full-range JPEG YUV formats
 * are passed as their plain formats with the full-range flag set instead.
 */
#include "platform/devices/convert/frame_layout.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace vexmira::devices {

AVPixelFormat AvPixelFormatOf(PixelFormat format) {
  switch (format) {
    // The platform's RGB24 keeps blue first in memory, which FFmpeg calls BGR24; likewise RGB32
    // becomes BGR with an ignored fourth byte.
    case PixelFormat::kRgb24: return AV_PIX_FMT_BGR24;
    case PixelFormat::kRgb32: return AV_PIX_FMT_BGR0;
    case PixelFormat::kRgb565: return AV_PIX_FMT_RGB565LE;
    case PixelFormat::kRgb555: return AV_PIX_FMT_RGB555LE;
    case PixelFormat::kYuy2: return AV_PIX_FMT_YUYV422;
    case PixelFormat::kUyvy: return AV_PIX_FMT_UYVY422;
    // I420 and YV12 share one FFmpeg format; MapPlanes swaps the U and V pointers for YV12.
    case PixelFormat::kI420:
    case PixelFormat::kYv12: return AV_PIX_FMT_YUV420P;
    case PixelFormat::kNv12: return AV_PIX_FMT_NV12;
    case PixelFormat::kRgb8:
    case PixelFormat::kMjpg:
    case PixelFormat::kUnknown: return AV_PIX_FMT_NONE;
  }
  // Reached only for a value outside the listed enumerators.
  return AV_PIX_FMT_NONE;
}

AVPixelFormat PlainPixelFormat(AVPixelFormat format, bool* fullRange) {
  *fullRange = true;
  switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default:
      *fullRange = false;
      return format;
  }
}

SwsContext* MakeScaler(int sourceWidth, int sourceHeight, AVPixelFormat source, int targetWidth, int targetHeight,
                       AVPixelFormat target, int flags, SwsContext* reuse) {
  bool sourceFull = false;
  bool targetFull = false;
  const AVPixelFormat plainSource = PlainPixelFormat(source, &sourceFull);
  const AVPixelFormat plainTarget = PlainPixelFormat(target, &targetFull);
  SwsContext* scaler = sws_getCachedContext(reuse, sourceWidth, sourceHeight, plainSource, targetWidth, targetHeight,
                                            plainTarget, flags, nullptr, nullptr, nullptr);
  // When neither side is full range, the context's own defaults stand.
  if (scaler == nullptr || (!sourceFull && !targetFull)) return scaler;
  int* inverseTable = nullptr;
  int* table = nullptr;
  int sourceRange = 0;
  int targetRange = 0;
  int brightness = 0;
  int contrast = 0;
  int saturation = 0;
  // Reads the current details so that only the range flags change; the tables, brightness,
  // contrast and saturation are written back as read.
  sws_getColorspaceDetails(scaler, &inverseTable, &sourceRange, &table, &targetRange, &brightness, &contrast,
                           &saturation);
  // 1 marks full range; a side that isn't a JPEG layout keeps the range the context already had.
  sws_setColorspaceDetails(scaler, inverseTable, sourceFull ? 1 : sourceRange, table, targetFull ? 1 : targetRange,
                           brightness, contrast, saturation);
  return scaler;
}

bool MapPlanes(const VideoFormat& format, std::uint8_t* base, FramePlanes* planes) {
  *planes = FramePlanes{};
  planes->avFormat = AvPixelFormatOf(format.pixelFormat);
  if (planes->avFormat == AV_PIX_FMT_NONE || format.width <= 0 || format.height <= 0) return false;
  const int w = format.width;
  const int h = format.height;
  if (IsRgb(format.pixelFormat)) {
    const int stride = static_cast<int>(RgbStride(format.pixelFormat, w));
    if (format.topDown) {
      planes->data[0] = base;
      planes->stride[0] = stride;
    } else {
      // Bottom-up rows start at the last row and step backwards: for example, stride 12 and height
      // 3 start at byte 24 with stride -12.
      planes->data[0] = base + static_cast<std::ptrdiff_t>(stride) * (h - 1);
      planes->stride[0] = -stride;
    }
    return true;
  }
  const int chromaW = (w + 1) / 2;
  const int chromaH = (h + 1) / 2;
  switch (format.pixelFormat) {
    case PixelFormat::kYuy2:
    case PixelFormat::kUyvy:
      planes->data[0] = base;
      // Two pixels take 4 bytes, with the pixel count rounded up to a pair: width 5 gives 3 * 4 =
      // 12 bytes a row.
      planes->stride[0] = chromaW * 4;
      return true;
    case PixelFormat::kI420:
    case PixelFormat::kYv12: {
      // Luma of w x h comes first, then two chroma planes of ceil(w/2) x ceil(h/2); for example, 5
      // x 3 puts them at bytes 15 and 21.
      std::uint8_t* first = base + static_cast<std::ptrdiff_t>(w) * h;
      std::uint8_t* second = first + static_cast<std::ptrdiff_t>(chromaW) * chromaH;
      const bool swapped = format.pixelFormat == PixelFormat::kYv12;  // V before U
      planes->data[0] = base;
      planes->data[1] = swapped ? second : first;
      planes->data[2] = swapped ? first : second;
      planes->stride[0] = w;
      planes->stride[1] = planes->stride[2] = chromaW;
      return true;
    }
    case PixelFormat::kNv12:
      planes->data[0] = base;
      planes->data[1] = base + static_cast<std::ptrdiff_t>(w) * h;
      planes->stride[0] = w;
      // A single chroma plane after the luma holds U and V interleaved, two bytes per chroma
      // position.
      planes->stride[1] = chromaW * 2;
      return true;
    default:
      return false;
  }
}

}  // namespace vexmira::devices
