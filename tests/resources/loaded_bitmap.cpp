/*
 * Wraps a bitmap, either loaded by resource id or handed over, reads its BITMAP description and
 * selects it into its own memory context so Pixel can read it; the destructor selects the
 * context's previous object back.
 */
#include "resources/loaded_bitmap.h"

#include <utility>

#include "platform/gfx/load_image.h"

LoadedBitmap::LoadedBitmap(int id)
    : LoadedBitmap(UniqueBitmap(static_cast<HBITMAP>(
          LoadImageA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(id)), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)))) {}

// An empty bitmap leaves the description zeroed and m_previous null, so Width and Height read 0,
// Pixels is empty and the destructor selects nothing.
LoadedBitmap::LoadedBitmap(UniqueBitmap bitmap) : m_bitmap(std::move(bitmap)), m_dc(CreateCompatibleDC(nullptr)) {
  if (!m_bitmap) return;
  GetObjectA(m_bitmap.Get(), sizeof m_description, &m_description);
  m_previous = SelectObject(m_dc.Get(), m_bitmap.Get());
}

LoadedBitmap::~LoadedBitmap() {
  if (m_previous) SelectObject(m_dc.Get(), m_previous);
}

std::vector<COLORREF> LoadedBitmap::Pixels() const {
  std::vector<COLORREF> pixels;
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x) pixels.push_back(Pixel(x, y));
  return pixels;
}
