#pragma once
// The picture the virtual camera was told about with its format block:
// BGR24 pixels, rows bottom-up for a positive height and top-down for a
// negative one, each row either packed (3 x width bytes) or padded to a
// multiple of 4 bytes when the announced buffer length covers padded rows.

#include <cstddef>
#include <cstdint>
#include <optional>

struct CameraFrameFormat {
  std::int32_t width = 0;
  std::int32_t height = 0;        // rows, always positive
  bool bottomUp = true;
  std::size_t rowBytes = 0;       // distance between rows in the buffer
  std::int32_t announcedWidth = 0;
  std::int32_t announcedHeight = 0;
  std::int32_t announcedLength = 0;

  // The least number of bytes a frame must hold.
  std::size_t FrameBytes() const { return rowBytes * static_cast<std::size_t>(height - 1) + 3u * static_cast<std::size_t>(width); }

  friend bool operator==(const CameraFrameFormat&, const CameraFrameFormat&) = default;
};

// The largest width or height accepted.
inline constexpr std::int32_t kMaxCameraDimension = 16384;

// The format for a block, or nothing when the block cannot describe a
// picture (no pixels, a size beyond the limit, or a length too short for
// the rows).
std::optional<CameraFrameFormat> CameraFrameFormatFromBlock(std::int32_t width, std::int32_t height, std::int32_t length);
