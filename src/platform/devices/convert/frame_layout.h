#pragma once
// How the bytes of one uncompressed frame map onto FFmpeg's planes, for a
// layout of this platform: RGB rows bottom-up unless the format says top-down
// (a negative stride walks them from the top), YUV rows always from the top.

#include <array>
#include <cstdint>

#include "platform/devices/video_format.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace vexmira::devices {

struct FramePlanes {
  AVPixelFormat avFormat = AV_PIX_FMT_NONE;
  std::array<std::uint8_t*, 4> data{};
  std::array<int, 4> stride{};
};

// The FFmpeg pixel format of a layout, or AV_PIX_FMT_NONE when FFmpeg can't
// take it raw (compressed and unknown layouts).
AVPixelFormat AvPixelFormatOf(PixelFormat format);

// The plain layout of FFmpeg's full-range JPEG layouts (yuvj420p and kin),
// which its scaler wants named as the plain layout plus a full range.
AVPixelFormat PlainPixelFormat(AVPixelFormat format, bool* fullRange);

// Makes a scaler from `source` to `target`, handling full-range JPEG layouts on
// either side. Null when the conversion isn't possible.
SwsContext* MakeScaler(int sourceWidth, int sourceHeight, AVPixelFormat source, int targetWidth,
                              int targetHeight, AVPixelFormat target, int flags, SwsContext* reuse = nullptr);

// Points the planes of `format` into `base`, which must hold format.Bytes().
// Returns false when the layout isn't a raw one.
bool MapPlanes(const VideoFormat& format, std::uint8_t* base, FramePlanes* planes);

}  // namespace vexmira::devices
