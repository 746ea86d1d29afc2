/*
 * Gives GDI steps on whole bitmaps. Each drawing function reads the bitmap's size, selects the
 * bitmap into a temporary memory context compatible with the target, and blits from there. It then
 * restores the context's earlier selection before the context is freed.
 */
#include "controls/bitmap_drawing.h"

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  // GetObjectA returns 0 for a handle it cannot read, so an unknown bitmap also gives 0 x 0.
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

namespace {

// Runs `draw` with `bitmap` selected into a memory context compatible with `target`.
template <typename Draw>
void WithBitmapSelected(HDC target, HBITMAP bitmap, Draw draw) {
  if (bitmap == nullptr) return;
  UniqueDC source(CreateCompatibleDC(target));
  if (!source) return;
  HGDIOBJ previous = SelectObject(source.Get(), bitmap);
  draw(source.Get());
  SelectObject(source.Get(), previous);
}

}  // namespace

void CopyBitmap(HDC target, HBITMAP bitmap, int x, int y) {
  const SIZE size = BitmapSize(bitmap);
  WithBitmapSelected(target, bitmap,
                     [&](HDC source) { BitBlt(target, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY); });
}

void StretchBitmap(HDC target, HBITMAP bitmap, const RECT& destination) {
  const SIZE size = BitmapSize(bitmap);
  WithBitmapSelected(target, bitmap, [&](HDC source) {
    StretchBlt(target, destination.left, destination.top, destination.right - destination.left,
               destination.bottom - destination.top, source, 0, 0, size.cx, size.cy, SRCCOPY);
  });
}

UniqueBitmap LoadResourceBitmap(std::uint32_t id) {
  // Only the low word counts: 0x10065 keeps 0x0065, so ids that differ only above bit 15 load the
  // same resource.
  const auto resource = static_cast<WORD>(id & 0xFFFF);
  if (resource == 0) return UniqueBitmap();
  return UniqueBitmap(LoadBitmapA(nullptr, MAKEINTRESOURCEA(resource)));
}
