#pragma once
// Bitmaps: 32-bit colour bitmaps and 1-bit monochrome bitmaps (see surface.h
// for the pixel layout).

#include <memory>

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/surface.h"

// What GetObjectA reports for a bitmap.
struct BITMAP {
  LONG bmType;        // always 0
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;  // bytes per row as SetBitmapBits and GetBitmapBits lay them out
  WORD bmPlanes;      // always 1
  WORD bmBitsPixel;   // 32 or 1
  LPVOID bmBits;      // always null: the pixels are reached through GetBitmapSurface
};

// A bitmap of width x height. `bitsPerPixel` 1 makes a monochrome bitmap and
// 32 a colour one; any other depth, planes other than 1, or a size beyond the
// limits of Surface gives null. `bits`, when not null, holds the initial
// pixels in the layout of SetBitmapBits. A 0 x 0 request gives a new 1 x 1
// monochrome bitmap.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);

// A bitmap in the format of `dc`: colour for the screen and window contexts
// and for memory contexts holding a colour bitmap; monochrome for a memory
// context that still holds its initial (monochrome) bitmap or a monochrome
// one. A null context means the screen. Pixels start black. A 0 x 0 request
// gives a new 1 x 1 monochrome bitmap.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

// Replaces the pixels with `byteCount` bytes of `bits`, rows from the top:
// colour rows are width x 4 bytes (blue, green, red, alpha); monochrome rows
// are 1 bit per pixel, most significant bit leftmost, 1 = white, each row
// padded to a multiple of 16 bits. Copies at most the bitmap's size. Returns
// the bytes used; 0 for an unknown handle or null bits.
LONG SetBitmapBits(HBITMAP bitmap, DWORD byteCount, const void* bits);
// Copies the pixels out in the same layout; returns the bytes copied.
LONG GetBitmapBits(HBITMAP bitmap, LONG byteCount, void* bits);

// The surface behind a bitmap, for the window layer and presenters that need
// the pixels themselves; null for an unknown handle. The surface stays valid
// while the caller holds the pointer, even after the bitmap is deleted.
std::shared_ptr<Surface> GetBitmapSurface(HBITMAP bitmap);

// A bitmap that draws into an existing surface (shared, not copied). Null
// for a null surface.
HBITMAP CreateBitmapOnSurface(std::shared_ptr<Surface> surface);
