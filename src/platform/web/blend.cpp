/*
 * Blends a colour or an image onto a device context by reading its pixels back. Rework narrows the
 * area to the context's clip box, copies it into a scratch bitmap, lets a callback change the
 * pixels and blits them back. BlendFill mixes one colour into every pixel, while BlendImage
 * samples a scaled, optionally repeating tile per pixel. Both blend through Mix, which leaves each
 * pixel it changes opaque.
 */
#include "platform/web/blend.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace vexmira::web {
namespace {

// Per channel, rounded to nearest: under 0, over 0xFF, alpha 128 gives (0 + 255*128 + 127)/255 =
// 128. Every blended result has alpha byte 0xFF, but alpha 0 returns `under` unchanged.
std::uint32_t Mix(std::uint32_t under, std::uint32_t over, unsigned alpha) {
  if (alpha == 255) return over | 0xFF000000u;
  if (alpha == 0) return under;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned a = (under >> shift) & 0xFF;
    const unsigned b = (over >> shift) & 0xFF;
    out |= ((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
  }
  return out;
}

// Calls `paint` with the pixels of `area` of `dc` (rows from the top,
// 0xAARRGGBB), then puts them back.
void Rework(HDC dc, RECT area, const std::function<void(std::vector<std::uint32_t>&, const RECT&)>& paint) {
  RECT box{};
  // A NULLREGION clip draws nothing; an empty box leaves the area unclipped.
  const int kind = GetClipBox(dc, &box);
  if (kind == NULLREGION) return;
  if (box.right > box.left && box.bottom > box.top) {
    area.left = std::max(area.left, box.left);
    area.top = std::max(area.top, box.top);
    area.right = std::min(area.right, box.right);
    area.bottom = std::min(area.bottom, box.bottom);
  }
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  UniqueDC scratch(CreateCompatibleDC(dc));
  UniqueBitmap bitmap(CreateCompatibleBitmap(dc, width, height));
  if (!scratch || !bitmap) return;
  HGDIOBJ previous = SelectObject(scratch.Get(), bitmap.Get());
  BitBlt(scratch.Get(), 0, 0, width, height, dc, area.left, area.top, SRCCOPY);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const auto bytes = static_cast<LONG>(pixels.size() * 4);
  // The pixels are written back only if every byte was read.
  if (GetBitmapBits(bitmap.Get(), bytes, pixels.data()) == bytes) {
    paint(pixels, area);
    SetBitmapBits(bitmap.Get(), static_cast<DWORD>(bytes), pixels.data());
    BitBlt(dc, area.left, area.top, width, height, scratch.Get(), 0, 0, SRCCOPY);
  }
  // The bitmap is selected out before the handle wrappers release the DC and bitmap.
  SelectObject(scratch.Get(), previous);
}

}  // namespace

void BlendFill(HDC dc, const RECT& area, COLORREF colour, int alpha) {
  if (alpha <= 0 || area.right <= area.left || area.bottom <= area.top) return;
  // Full opacity needs no readback, so it is a plain fill.
  if (alpha >= 255) {
    UniqueBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &area, brush.Get());
    return;
  }
  // Reorders COLORREF 0x00BBGGRR to the pixel layout 0x00RRGGBB: RGB(0x12,0x34,0x56) becomes
  // 0x00123456.
  const std::uint32_t over = (std::uint32_t{GetRValue(colour)} << 16) | (std::uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
  Rework(dc, area, [&](std::vector<std::uint32_t>& pixels, const RECT&) {
    for (std::uint32_t& p : pixels) p = Mix(p, over, static_cast<unsigned>(alpha));
  });
}

namespace {

// Where a pixel `at` falls in a tile starting at `start` of `size` pixels:
// -1 outside it when the tile does not repeat.
long TileOffset(long at, long start, long size, bool repeat) {
  long offset = at - start;
  if (repeat) {
    // Wraps negative offsets too: at -3, start 0, size 10 gives 7; without repeat it gives -1.
    offset %= size;
    if (offset < 0) offset += size;
  }
  return offset >= 0 && offset < size ? offset : -1;
}

}  // namespace

void BlendImage(HDC dc, const DecodedImage& image, const RECT& tile, const RECT& limit, bool repeatX, bool repeatY) {
  const long tileWidth = tile.right - tile.left;
  const long tileHeight = tile.bottom - tile.top;
  if (image.width <= 0 || image.height <= 0 || tileWidth <= 0 || tileHeight <= 0) return;
  RECT target = limit;
  // On an axis that does not repeat, the target shrinks to the tile.
  if (!repeatX) {
    target.left = std::max(target.left, tile.left);
    target.right = std::min(target.right, tile.right);
  }
  if (!repeatY) {
    target.top = std::max(target.top, tile.top);
    target.bottom = std::min(target.bottom, tile.bottom);
  }
  if (target.right <= target.left || target.bottom <= target.top) return;
  Rework(dc, target, [&](std::vector<std::uint32_t>& pixels, const RECT& done) {
    // `done` is the area after clipping, which can be smaller than `target`.
    const int rowWidth = done.right - done.left;
    for (int y = done.top; y < done.bottom; ++y) {
      const long ty = TileOffset(y, tile.top, tileHeight, repeatY);
      if (ty < 0) continue;
      // Nearest sampling: tile height 100 and image height 50 map ty 99 to row 49, and since ty <
      // tileHeight, sy stays inside the image.
      const long sy = ty * image.height / tileHeight;
      std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y - done.top) * static_cast<std::size_t>(rowWidth);
      for (int x = done.left; x < done.right; ++x) {
        const long tx = TileOffset(x, tile.left, tileWidth, repeatX);
        if (tx < 0) continue;
        const long sx = tx * image.width / tileWidth;
        const std::uint32_t source = image.pixels[static_cast<std::size_t>(sy * image.width + sx)];
        // The source's top byte is its alpha, so fully transparent image pixels leave the context
        // untouched.
        row[x - done.left] = Mix(row[x - done.left], source & 0xFFFFFFu, source >> 24);
      }
    }
  });
}

}  // namespace vexmira::web
