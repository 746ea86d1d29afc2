#pragma once
// Block transfers with raster operations.
//
// A raster operation combines, bit by bit on each pixel, the destination
// (D), the source (S) and the destination context's brush (the pattern, P).
// Its code's bits 16..23 are the truth table: bit (P << 2 | S << 1 | D) of
// that byte is the result for those inputs. Every one of the 256 operations
// is carried out; the named ones below are the usual.
//
// Colour and monochrome meet as follows:
// - colour source onto a monochrome destination: source pixels equal (in
//   red, green, blue) to the SOURCE context's background colour become 1
//   (white), all others 0 (black);
// - monochrome source onto a colour destination: 1 becomes the DESTINATION
//   context's background colour, 0 its text colour;
// - a brush colour on a monochrome destination becomes white when its
//   average of red, green and blue is 128 or more, black otherwise.
// On colour destinations the operation acts on all 32 bits of each pixel.
//
// Source pixels come from the source context's device area (its bitmap for
// memory contexts); destination pixels whose source lies outside it are left
// alone. The source context's clip does not apply; the destination's does.

#include "platform/gfx/gdi_handles.h"

inline constexpr DWORD SRCCOPY = 0x00CC0020;      // S
inline constexpr DWORD SRCPAINT = 0x00EE0086;     // S | D
inline constexpr DWORD SRCAND = 0x008800C6;       // S & D
inline constexpr DWORD SRCINVERT = 0x00660046;    // S ^ D
inline constexpr DWORD SRCERASE = 0x00440328;     // S & ~D
inline constexpr DWORD NOTSRCCOPY = 0x00330008;   // ~S
inline constexpr DWORD NOTSRCERASE = 0x001100A6;  // ~(S | D)
inline constexpr DWORD MERGECOPY = 0x00C000CA;    // P & S
inline constexpr DWORD MERGEPAINT = 0x00BB0226;   // ~S | D
inline constexpr DWORD PATCOPY = 0x00F00021;      // P
inline constexpr DWORD PATPAINT = 0x00FB0A09;     // P | ~S | D
inline constexpr DWORD PATINVERT = 0x005A0049;    // P ^ D
inline constexpr DWORD DSTINVERT = 0x00550009;    // ~D
inline constexpr DWORD BLACKNESS = 0x00000042;    // 0
inline constexpr DWORD WHITENESS = 0x00FF0062;    // 1

// Copies width x height pixels from (xSource, ySource) of `source` to (x, y)
// of `dc` through the raster operation. `source` may be null when the
// operation does not use it. Negative sizes are taken as their magnitude.
// FALSE for unknown contexts or a missing source.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop);

// As BitBlt, but the source rectangle is scaled to the destination one,
// each destination pixel taking the source pixel nearest to its centre. A
// negative width or height on one side only mirrors the picture.
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                int sourceWidth, int sourceHeight, DWORD rop);

// The operation with the context's brush and no source.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
