#pragma once
// Small drawing steps the skinned controls share: a bitmap's size, copying a
// whole bitmap 1:1 or stretched into a context, and the program's bitmap
// resources loaded for the time of one paint.

#include <cstdint>

#include "platform/gfx/gdi.h"

// Width and height of a bitmap; 0 x 0 for a null or unknown handle.
SIZE BitmapSize(HBITMAP bitmap);

// Copies the whole bitmap 1:1 with its top-left corner at (x, y).
void CopyBitmap(HDC target, HBITMAP bitmap, int x, int y);

// Stretches the whole bitmap onto `destination` (left, top, right, bottom).
void StretchBitmap(HDC target, HBITMAP bitmap, const RECT& destination);

// The bitmap resource named by the low 16 bits of `id`; empty for 0 or an
// id that names no bitmap.
UniqueBitmap LoadResourceBitmap(std::uint32_t id);
