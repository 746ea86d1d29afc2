#pragma once
// Window shapes from bitmaps: every pixel whose red, green and blue differ
// from a key colour is inside the region, every key-coloured pixel outside.
// The region is built row by row from runs of non-key pixels; a run never
// continues into the next row. A key colour that occurs nowhere gives the
// whole W x H rectangle; a bitmap all of the key colour gives an empty
// region.

#include "platform/gfx/gdi_handles.h"

// The window's variant: the memory context that reads the bitmap is made
// compatible with `windowDc` (the window's context; null for the screen).
// Returns a new region owned by the caller (or by the window it is given
// to), or null for a null or unknown bitmap.
HRGN RegionFromBitmap(HBITMAP bitmap, COLORREF key, HDC windowDc);

// The skin button's variant, reading through a context compatible with the
// screen. Gives the same region as the window's variant.
HRGN RegionFromBitmap(HBITMAP bitmap, COLORREF key);
