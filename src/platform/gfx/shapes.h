#pragma once
// Filling and outlining shapes, and single pixels.
//
// Rectangle and Ellipse draw inside the rectangle from (left, top) up to
// but not including (right, bottom): the outline with the context's pen and
// the inside with its brush, both through the context's raster mix (SetROP2).
// A null pen leaves out the outline, a hollow brush the inside.

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/geometry.h"

// Fills the rectangle with `brush` (or a system colour index + 1, see
// brush.h), ignoring the raster mix.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A 1-pixel border just inside the rectangle, in `brush`.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Inverts the pixels of the rectangle.
BOOL InvertRect(HDC dc, const RECT* rect);
// Fills a region (logical coordinates) with `brush`; PaintRgn uses the context's brush.
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN region);

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// The ellipse inscribed in the rectangle: pixels whose centres lie within it
// are inside; those within the pen's width of its edge form the outline.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// A closed polygon: inside by the alternate (even-odd) rule at pixel
// centres, then its outline.
BOOL Polygon(HDC dc, const POINT* points, int count);

// Lines with the pen, from the current position, leaving out the last point.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);

// The colour of a pixel, or CLR_INVALID outside what the context can reach.
COLORREF GetPixel(HDC dc, int x, int y);
// Sets a pixel; returns the colour actually set (black or white on a
// monochrome context), or CLR_INVALID (-1) when the pixel is out of reach.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour);
