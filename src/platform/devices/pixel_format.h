#pragma once
// The pixel layouts a device can deliver, with the facts every layer needs
// about them: bytes per frame, row order and the four-character code.

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/base/win_types.h"

namespace vexmira::devices {

enum class PixelFormat : BYTE {
  kUnknown,  // a layout no converter here understands; listed, never streamed
  kRgb24,    // blue, green, red
  kRgb32,    // blue, green, red, unused
  kRgb565,
  kRgb555,
  kRgb8,     // palette indices; listed only
  kYuy2,
  kUyvy,
  kI420,
  kYv12,
  kNv12,
  kMjpg,
};

// True for the RGB layouts, whose rows run bottom-up unless the height is negative.
bool IsRgb(PixelFormat format);

// Bytes of one frame, or 0 for compressed and unknown layouts. Rows of RGB
// layouts are padded to a multiple of 4 bytes, as bitmaps are.
std::size_t FrameBytes(PixelFormat format, int width, int height);

// Bytes of one row of an uncompressed RGB layout, padded to 4.
std::size_t RgbStride(PixelFormat format, int width);

// Bits per pixel as a bitmap header states it (12 for the planar 4:2:0 layouts,
// 16 for packed 4:2:2, 24 for compressed, by convention).
WORD BitsPerPixel(PixelFormat format);

// The four-character code of a YUV or compressed layout; 0 for RGB (BI_RGB).
DWORD FourCC(PixelFormat format);
std::optional<PixelFormat> PixelFormatFromFourCC(DWORD fourcc);

// "RGB24", "YUY2", "MJPG"... as configuration files name them; case-insensitive.
std::optional<PixelFormat> PixelFormatFromName(std::string_view name);
std::string_view PixelFormatName(PixelFormat format);

}  // namespace vexmira::devices
