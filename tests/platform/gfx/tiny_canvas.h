/*
 * Wraps a memory device context with a new bitmap selected into it, so tests can paint and read
 * single pixels through GDI. The constructor selects the bitmap and keeps whatever was selected
 * before, and the destructor puts that back. Fill, Set, Pixels, At and Picture each go pixel by
 * pixel through SetPixel or GetPixel on that one context, row by row from the top.
 */
#pragma once
// A memory context holding a small bitmap, for pixel-by-pixel tests.

#include <string>
#include <vector>

#include "platform/gfx/gdi.h"

class TinyCanvas {
 public:
  // Monochrome makes a bitmap with one bit per pixel and every other format makes one with 32
  // bits; the object the new context had selected is kept in m_previous.
  TinyCanvas(int width, int height, PixelFormat format = PixelFormat::Colour32)
      : m_dc(CreateCompatibleDC(nullptr)),
        m_bitmap(CreateBitmap(width, height, 1, format == PixelFormat::Monochrome ? 1 : 32, nullptr)),
        m_width(width),
        m_height(height) {
    m_previous = SelectObject(m_dc.Get(), m_bitmap.Get());
  }
  // Members are destroyed after this body, the bitmap before the context, so the bitmap is no
  // longer selected when its holder goes.
  ~TinyCanvas() { SelectObject(m_dc.Get(), m_previous); }
  TinyCanvas(const TinyCanvas&) = delete;
  TinyCanvas& operator=(const TinyCanvas&) = delete;

  HDC Dc() const { return m_dc.Get(); }
  HBITMAP Bitmap() const { return m_bitmap.Get(); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  void Fill(COLORREF colour) {
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) SetPixel(Dc(), x, y, colour);
  }
  // Row-major colours, top row first.
  void Set(const std::vector<COLORREF>& colours) {
    // colours needs at least width × height entries; pixel (x, y) takes entry y × width + x, so on
    // a canvas 3 wide, (1, 2) takes entry 7.
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) SetPixel(Dc(), x, y, colours[static_cast<std::size_t>(y * m_width + x)]);
  }
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> colours;
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) colours.push_back(GetPixel(Dc(), x, y));
    return colours;
  }
  COLORREF At(int x, int y) const { return GetPixel(Dc(), x, y); }

  // One character per pixel: the character of `legend` whose colour the pixel
  // has, '?' for any other. Rows are separated by '\n'.
  std::string Picture(const std::vector<std::pair<char, COLORREF>>& legend) const {
    std::string picture;
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) {
        char c = '?';
        // There is no break, so when two legend entries share a colour, the later one wins.
        for (const auto& [symbol, colour] : legend)
          if (At(x, y) == colour) c = symbol;
        picture += c;
      }
      picture += '\n';
    }
    return picture;
  }

 private:
  UniqueDC m_dc;
  UniqueBitmap m_bitmap;
  HGDIOBJ m_previous = nullptr;
  int m_width;
  int m_height;
};
