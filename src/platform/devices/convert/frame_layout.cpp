#include "platform/devices/convert/frame_layout.h"

namespace vexmira::devices {

AVPixelFormat AvPixelFormatOf(PixelFormat format) {
  switch (format) {
    case PixelFormat::kRgb24: return AV_PIX_FMT_BGR24;
    case PixelFormat::kRgb32: return AV_PIX_FMT_BGR0;
    case PixelFormat::kRgb565: return AV_PIX_FMT_RGB565LE;
    case PixelFormat::kRgb555: return AV_PIX_FMT_RGB555LE;
    case PixelFormat::kYuy2: return AV_PIX_FMT_YUYV422;
    case PixelFormat::kUyvy: return AV_PIX_FMT_UYVY422;
    case PixelFormat::kI420:
    case PixelFormat::kYv12: return AV_PIX_FMT_YUV420P;
    case PixelFormat::kNv12: return AV_PIX_FMT_NV12;
    case PixelFormat::kRgb8:
    case PixelFormat::kMjpg:
    case PixelFormat::kUnknown: return AV_PIX_FMT_NONE;
  }
  return AV_PIX_FMT_NONE;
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
      planes->stride[0] = chromaW * 4;
      return true;
    case PixelFormat::kI420:
    case PixelFormat::kYv12: {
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
      planes->stride[1] = chromaW * 2;
      return true;
    default:
      return false;
  }
}

}  // namespace vexmira::devices
