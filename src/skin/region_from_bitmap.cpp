/*
 * Builds a window region from a bitmap: its pixels are read as 32-bit rows through a memory
 * context, each row's runs of non-key pixels become one-pixel-high rectangles, and all of them are
 * united in one call. The two public variants share Build and differ only in the context passed
 * down and the order the rows are scanned.
 */
#include "skin/region_from_bitmap.h"

#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/color.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/dib.h"
#include "platform/gfx/gdi_object_ptr.h"
#include "platform/gfx/region.h"

namespace {

enum class RowOrder { TopFirst, BottomFirst };

// The bitmap's pixels as 0x00RRGGBB values, rows from the top, read through
// a memory context compatible with `dc`.
bool ReadPixels(HBITMAP bitmap, HDC dc, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  BITMAP description{};
  if (GetObjectA(bitmap, sizeof(description), &description) != static_cast<int>(sizeof(description))) return false;
  width = description.bmWidth;
  height = description.bmHeight;
  UniqueDC memory(CreateCompatibleDC(dc));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height asks for top-down rows, so row 0 of `pixels` is the bitmap's top row and
  // RunsOfRows can index y directly.
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const int rows = GetDIBits(memory.Get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  // A partial copy fails the whole build, so no region is made from a half-filled buffer.
  return rows == height;
}

// One rectangle per maximal run of non-key pixels in each row.
std::vector<RECT> RunsOfRows(const std::vector<std::uint32_t>& pixels, int width, int height, COLORREF key,
                             RowOrder order) {
  // COLORREF holds 0x00BBGGRR, so the key is reordered to the pixels' 0x00RRGGBB: RGB(255, 0, 128)
  // = 0x008000FF becomes 0x00FF0080.
  const std::uint32_t keyPixel = (static_cast<std::uint32_t>(GetRValue(key)) << 16) |
                                 (static_cast<std::uint32_t>(GetGValue(key)) << 8) | GetBValue(key);
  std::vector<RECT> runs;
  for (int i = 0; i < height; ++i) {
    const int y = order == RowOrder::TopFirst ? i : height - 1 - i;
    const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    int x = 0;
    while (x < width) {
      while (x < width && (row[x] & 0x00FFFFFF) == keyPixel) ++x;
      const int start = x;
      while (x < width && (row[x] & 0x00FFFFFF) != keyPixel) ++x;
      // Rectangles exclude their right and bottom edges: a row K N N K N (K = key) gives runs [1,
      // 3) and [4, 5), and trailing key pixels add no empty rectangle.
      if (x > start) runs.push_back(RECT{start, y, x, y + 1});
    }
  }
  return runs;
}

HRGN Build(HBITMAP bitmap, COLORREF key, HDC dc, RowOrder order) {
  if (!bitmap) return nullptr;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  if (!ReadPixels(bitmap, dc, width, height, pixels)) return nullptr;
  // The runs are united in one pass; the order of rows does not change the set.
  return CreateRegionFromRects(RunsOfRows(pixels, width, height, key, order));
}

}  // namespace

HRGN RegionFromBitmap(HBITMAP bitmap, COLORREF key, HDC windowDc) {
  return Build(bitmap, key, windowDc, RowOrder::TopFirst);
}

HRGN RegionFromBitmap(HBITMAP bitmap, COLORREF key) { return Build(bitmap, key, nullptr, RowOrder::BottomFirst); }
