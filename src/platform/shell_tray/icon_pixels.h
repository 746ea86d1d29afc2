#pragma once
// The picture of an icon as a notification area wants it: 0xAARRGGBB
// pixels with straight alpha, rows from the top, at a chosen size.

#include <cstdint>
#include <vector>

#include "platform/gfx/gdi_handles.h"

namespace vexmira::shell_tray {

struct IconPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, straight alpha
  bool Empty() const { return pixels.empty(); }
};

// The icon's own picture; empty for a null or unknown icon.
IconPixels PixelsOfIcon(HICON icon);

// `source` resized to width x height (each at least 1) by averaging the
// source pixels each target pixel covers, weighted by their alpha, so
// transparent pixels lend no colour to the edges. Empty when either is empty.
IconPixels ResizeIcon(const IconPixels& source, int width, int height);

// Each pixel blended over the matching pixel of `background` (0x00RRGGBB,
// same size), giving opaque 0x00RRGGBB pixels.
std::vector<std::uint32_t> BlendOver(const IconPixels& icon, const std::vector<std::uint32_t>& background);

// Premultiplied 0xAARRGGBB pixels, for a window with an alpha channel.
std::vector<std::uint32_t> Premultiplied(const IconPixels& icon);

}  // namespace vexmira::shell_tray
