/*
 * Checks the width, height and buffer length of a format block and derives the row layout from
 * them. A positive height means bottom-up rows. Padded rows are chosen only when the length covers
 * a padded row for every row; otherwise the rows are taken as packed.
 */
#include "platform/devices/vcam/camera_frame_format.h"

#include <cstdlib>

std::optional<CameraFrameFormat> CameraFrameFormatFromBlock(std::int32_t width, std::int32_t height,
                                                            std::int32_t length) {
  if (width <= 0 || height == 0 || width > kMaxCameraDimension || height < -kMaxCameraDimension ||
      height > kMaxCameraDimension || length <= 0) {
    return std::nullopt;
  }
  CameraFrameFormat format;
  format.width = width;
  format.height = std::abs(height);
  format.bottomUp = height > 0;
  format.announcedWidth = width;
  format.announcedHeight = height;
  format.announcedLength = length;
  const std::size_t packed = 3u * static_cast<std::size_t>(width);
  const std::size_t padded = (packed + 3) & ~std::size_t{3};
  const auto rows = static_cast<std::size_t>(format.height);
  const auto bytes = static_cast<std::size_t>(length);
  // For width 5, packed is 15 and padded is 16. Three rows with length 48 get 16-byte rows
  // (FrameBytes 47). With length 45 they get 15-byte rows (FrameBytes 45).
  format.rowBytes = bytes >= padded * rows ? padded : packed;
  if (bytes < format.FrameBytes()) return std::nullopt;
  return format;
}
