#pragma once
// Colour values: 0x00BBGGRR, one byte each for red, green and blue.

#include "platform/base/win_types.h"

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF colour) { return static_cast<BYTE>(colour & 0xFF); }
constexpr BYTE GetGValue(COLORREF colour) { return static_cast<BYTE>((colour >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF colour) { return static_cast<BYTE>((colour >> 16) & 0xFF); }

// Returned by colour queries that fail (GetPixel outside the surface, ...).
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
