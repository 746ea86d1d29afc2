#pragma once
// Pixel values, colour conversions and the bitwise raster operations
// (private to the 2D layer).

#include <cstdint>

#include "platform/gfx/color.h"
#include "platform/gfx/surface.h"

// 0x00BBGGRR colour to a 0x00RRGGBB colour pixel (alpha 0).
constexpr std::uint32_t PixelFromColour(COLORREF colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
constexpr COLORREF ColourFromPixel(std::uint32_t pixel) {
  return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}
// A colour drawn on a monochrome surface: white when the average of red,
// green and blue is 128 or more.
constexpr std::uint32_t MonoFromColour(COLORREF colour) {
  const unsigned sum = GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
  return sum >= 384 ? kMonoWhite : kMonoBlack;
}
constexpr std::uint32_t PixelFor(COLORREF colour, bool monochrome) {
  return monochrome ? MonoFromColour(colour) : PixelFromColour(colour);
}

// Result of the ternary raster operation `code` (the truth table byte,
// indexed by P << 2 | S << 1 | D) on pattern p, source s and destination d.
constexpr std::uint32_t Rop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t result = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(code & (1u << i))) continue;
    result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return result;
}

// Result of the binary raster mix R2_* (1..16) on pen p and destination d.
constexpr std::uint32_t Rop2(int mix, std::uint32_t p, std::uint32_t d) {
  const unsigned table = static_cast<unsigned>(mix - 1) & 0xF;
  std::uint32_t result = 0;
  for (unsigned i = 0; i < 4; ++i) {
    if (!(table & (1u << i))) continue;
    result |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  }
  return result;
}

constexpr bool RopUsesSource(std::uint8_t code) { return (((code >> 2) ^ code) & 0x33) != 0; }
constexpr bool RopUsesPattern(std::uint8_t code) { return (((code >> 4) ^ code) & 0x0F) != 0; }

// Applies a ternary operation along a row. `source` may be null when the
// operation does not use it. On a monochrome surface the results are kept
// to the two pixel values.
void ApplyRop3Row(std::uint8_t code, const std::uint32_t* source, std::uint32_t pattern, std::uint32_t* destination,
                  int count, bool monochrome);
// Applies a binary mix of one pen pixel along a row.
void ApplyRop2Row(int mix, std::uint32_t pen, std::uint32_t* destination, int count, bool monochrome);
