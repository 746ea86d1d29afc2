/*
 * Copies a rectangle of a window's pixels once into memory. Take makes a context and a bitmap
 * compatible with the source, selects the bitmap into the context and copies the pixels in with
 * BitBlt. The destructor undoes the selection before it releases the bitmap and the context.
 */
#include "controls/background_snapshot.h"

BackgroundSnapshot::BackgroundSnapshot(UniqueDC dc, UniqueBitmap bitmap, HGDIOBJ previous)
    : m_dc(std::move(dc)), m_bitmap(std::move(bitmap)), m_previousBitmap(previous) {}

BackgroundSnapshot::~BackgroundSnapshot() {
  SelectObject(m_dc.Get(), m_previousBitmap);
  m_bitmap.Reset();
  m_dc.Reset();
}

std::unique_ptr<BackgroundSnapshot> BackgroundSnapshot::Take(HDC source, int x, int y, int width, int height) {
  UniqueDC dc(CreateCompatibleDC(source));
  UniqueBitmap bitmap(CreateCompatibleBitmap(source, width, height));
  if (!dc || !bitmap) return nullptr;
  // The bitmap the new context started with is kept so the destructor can select it back before
  // the copy is released.
  HGDIOBJ previous = SelectObject(dc.Get(), bitmap.Get());
  BitBlt(dc.Get(), 0, 0, width, height, source, x, y, SRCCOPY);
  return std::unique_ptr<BackgroundSnapshot>(new BackgroundSnapshot(std::move(dc), std::move(bitmap), previous));
}
