#pragma once
// A bitmap, selected into a memory context so that its size and pixels can
// be read: a bitmap resource of the program, or one the caller loaded.

#include <vector>

#include "platform/gfx/gdi.h"

class LoadedBitmap {
 public:
  // The program's bitmap resource `id`, loaded as the built-in skin loads it.
  explicit LoadedBitmap(int id);
  // Takes `bitmap` over; an empty one reads as not loaded.
  explicit LoadedBitmap(UniqueBitmap bitmap);
  ~LoadedBitmap();
  LoadedBitmap(const LoadedBitmap&) = delete;
  LoadedBitmap& operator=(const LoadedBitmap&) = delete;

  bool Loaded() const { return static_cast<bool>(m_bitmap); }
  int Width() const { return m_description.bmWidth; }
  int Height() const { return m_description.bmHeight; }
  COLORREF Pixel(int x, int y) const { return GetPixel(m_dc.Get(), x, y); }
  // Every pixel, rows from the top.
  std::vector<COLORREF> Pixels() const;

 private:
  UniqueBitmap m_bitmap;
  UniqueDC m_dc;
  BITMAP m_description{};
  HGDIOBJ m_previous = nullptr;
};
