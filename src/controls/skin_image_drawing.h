#pragma once
// How a skin button puts one of its state images into its rectangle.
//
// Draw modes:
//   kNaturalSize  the image copied 1:1 from its top-left corner;
//   kStretch      the whole image stretched to the rectangle (a mask too,
//                 from its own size);
//   kTile         the image repeated from the rectangle's top-left corner,
//                 the last column and row cut to what remains; no mask.
// With a mask (natural size or stretch) the image shows where the mask is
// black and the pixels already in the rectangle stay where it is white;
// other mask colours mix bitwise. The three raster steps run in an
// off-screen buffer of the rectangle's size, so they never show half done.

#include "platform/gfx/gdi.h"

inline constexpr int kNaturalSize = 0;
inline constexpr int kStretch = 1;
inline constexpr int kTile = 2;

// Draws `image` into `rect` of `target` by `drawMode`; `mask` may be null.
// A null image draws nothing.
void DrawSkinImage(HDC target, HBITMAP image, HBITMAP mask, const RECT& rect, int drawMode);

// Tiles `image` over `rect` of `target`, 1:1, rows from the top, columns
// from the left. A null or empty image draws nothing.
void TileSkinImage(HDC target, HBITMAP image, const RECT& rect);
