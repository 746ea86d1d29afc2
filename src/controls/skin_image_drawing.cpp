#include "controls/skin_image_drawing.h"

#include <algorithm>

#include "controls/bitmap_drawing.h"

namespace {

// A memory context compatible with `target` holding `bitmap` while it lives.
class SelectedBitmap {
 public:
  SelectedBitmap(HDC target, HBITMAP bitmap) : m_dc(CreateCompatibleDC(target)) {
    if (m_dc) m_previous = SelectObject(m_dc.Get(), bitmap);
  }
  SelectedBitmap(const SelectedBitmap&) = delete;
  SelectedBitmap& operator=(const SelectedBitmap&) = delete;
  ~SelectedBitmap() {
    if (m_dc) SelectObject(m_dc.Get(), m_previous);
  }
  HDC Get() const { return m_dc.Get(); }

 private:
  UniqueDC m_dc;
  HGDIOBJ m_previous = nullptr;
};

// One raster step from `source` onto width x height pixels at `at` of
// `destination`: 1:1 from the source's top-left corner, or the source's
// `sourceSize` stretched over them.
void Combine(HDC destination, POINT at, int width, int height, HDC source, SIZE sourceSize, int drawMode, DWORD rop) {
  if (drawMode == kNaturalSize) {
    BitBlt(destination, at.x, at.y, width, height, source, 0, 0, rop);
  } else {
    StretchBlt(destination, at.x, at.y, width, height, source, 0, 0, sourceSize.cx, sourceSize.cy, rop);
  }
}

}  // namespace

void TileSkinImage(HDC target, HBITMAP image, const RECT& rect) {
  const SIZE size = BitmapSize(image);
  if (size.cx <= 0 || size.cy <= 0) return;
  SelectedBitmap source(target, image);
  if (source.Get() == nullptr) return;
  for (LONG y = rect.top; y < rect.bottom; y += size.cy) {
    const LONG height = std::min<LONG>(size.cy, rect.bottom - y);
    for (LONG x = rect.left; x < rect.right; x += size.cx) {
      const LONG width = std::min<LONG>(size.cx, rect.right - x);
      BitBlt(target, x, y, width, height, source.Get(), 0, 0, SRCCOPY);
    }
  }
}

void DrawSkinImage(HDC target, HBITMAP image, HBITMAP mask, const RECT& rect, int drawMode) {
  if (drawMode == kTile) {
    TileSkinImage(target, image, rect);
    return;
  }
  if (image == nullptr) return;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const SIZE imageSize = BitmapSize(image);
  SelectedBitmap source(target, image);
  if (source.Get() == nullptr) return;
  if (mask == nullptr) {
    Combine(target, POINT{rect.left, rect.top}, width, height, source.Get(), imageSize, drawMode, SRCCOPY);
    return;
  }
  SelectedBitmap maskSource(target, mask);
  UniqueBitmap bufferBitmap(CreateCompatibleBitmap(target, width, height));
  if (maskSource.Get() == nullptr || !bufferBitmap) return;
  SelectedBitmap buffer(target, bufferBitmap.Get());
  if (buffer.Get() == nullptr) return;
  // The buffer starts as what the rectangle shows now (N), then becomes
  // ((N ^ image) & mask) ^ image: the image where the mask is black, N where
  // it is white. Stretched, each is scaled from its own size, so a mask
  // lines up with the shape made from it even when the image's size differs.
  const POINT origin{0, 0};
  BitBlt(buffer.Get(), 0, 0, width, height, target, rect.left, rect.top, SRCCOPY);
  Combine(buffer.Get(), origin, width, height, source.Get(), imageSize, drawMode, SRCINVERT);
  Combine(buffer.Get(), origin, width, height, maskSource.Get(), BitmapSize(mask), drawMode, SRCAND);
  Combine(buffer.Get(), origin, width, height, source.Get(), imageSize, drawMode, SRCINVERT);
  BitBlt(target, rect.left, rect.top, width, height, buffer.Get(), 0, 0, SRCCOPY);
}
