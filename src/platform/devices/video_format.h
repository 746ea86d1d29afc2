#pragma once
// What a video device delivers: a pixel layout at a size and a frame rate,
// and the ranges of those it offers.

#include <cstdint>

#include "platform/base/guid.h"
#include "platform/devices/pixel_format.h"

namespace vexmira::devices {

// Frame durations are in 100-nanosecond units, as the media layer counts time.
inline constexpr std::int64_t kHundredNsPerSecond = 10'000'000;
constexpr std::int64_t IntervalFromFps(int fps) { return fps > 0 ? kHundredNsPerSecond / fps : 0; }

struct VideoFormat {
  PixelFormat pixelFormat = PixelFormat::kRgb24;
  GUID otherSubtype = GUID_NULL;  // the media subtype of a kUnknown layout
  int width = 0;
  int height = 0;                 // always positive; see topDown
  bool topDown = false;           // RGB rows from the top (reported as a negative height)
  std::int64_t frameInterval = 0; // 100 ns per frame

  std::size_t Bytes() const { return FrameBytes(pixelFormat, width, height); }
  bool SameLayout(const VideoFormat& other) const {
    return pixelFormat == other.pixelFormat && otherSubtype == other.otherSubtype && width == other.width &&
           height == other.height && topDown == other.topDown;
  }
};

// One entry of a device's format list: a layout with a size range (a single
// size when minimum and maximum agree) and a frame-interval range.
struct VideoCapability {
  VideoFormat format;  // the size and interval the device picks by default for this entry
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  int stepX = 1, stepY = 1;
  std::int64_t minInterval = 0;  // the fastest rate
  std::int64_t maxInterval = 0;  // the slowest rate

  static VideoCapability Fixed(const VideoFormat& format, std::int64_t minInterval, std::int64_t maxInterval);

  // True when `request` has this entry's layout, a size inside its range on its
  // steps, and a frame interval inside its range (0 means "keep the default").
  bool Accepts(const VideoFormat& request) const;
};

}  // namespace vexmira::devices
