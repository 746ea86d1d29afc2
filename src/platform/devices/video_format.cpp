/*
 * Builds and checks format-list entries. Fixed makes an entry with a single size, and Accepts
 * tests a requested format against an entry's layout, size range, size steps and interval range.
 */
#include "platform/devices/video_format.h"

namespace vexmira::devices {

VideoCapability VideoCapability::Fixed(const VideoFormat& format, std::int64_t minInterval,
                                       std::int64_t maxInterval) {
  VideoCapability cap;
  cap.format = format;
  cap.minWidth = cap.maxWidth = format.width;
  cap.minHeight = cap.maxHeight = format.height;
  cap.minInterval = minInterval;
  cap.maxInterval = maxInterval;
  return cap;
}

bool VideoCapability::Accepts(const VideoFormat& request) const {
  if (request.pixelFormat != format.pixelFormat || request.otherSubtype != format.otherSubtype) return false;
  if (request.topDown != format.topDown) return false;
  if (request.width < minWidth || request.width > maxWidth) return false;
  if (request.height < minHeight || request.height > maxHeight) return false;
  // Example: with minWidth 160 and stepX 16, width 320 passes because (320 - 160) % 16 is 0, and
  // width 330 is refused.
  if (stepX > 1 && (request.width - minWidth) % stepX != 0) return false;
  if (stepY > 1 && (request.height - minHeight) % stepY != 0) return false;
  // An interval of 0 skips the range check entirely.
  if (request.frameInterval != 0 && (request.frameInterval < minInterval || request.frameInterval > maxInterval)) {
    return false;
  }
  return true;
}

}  // namespace vexmira::devices
