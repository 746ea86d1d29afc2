#pragma once
// The application's clip region of a device context. It lives in device
// coordinates; the rectangle calls take logical coordinates. Drawing reaches
// only pixels inside the context's device area, its visible region (surface
// contexts) and this clip.
//
// The calls return the region type of the resulting clip (NULLREGION,
// SIMPLEREGION, COMPLEXREGION) or ERROR.

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/geometry.h"

// Replaces the clip with a copy of `region`; a null region removes the clip.
int SelectClipRgn(HDC dc, HRGN region);
// Combines the clip with `region` by RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or
// RGN_COPY (null region with RGN_COPY removes the clip). With no clip yet,
// the whole device area stands for it.
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
// Takes the rectangle out of the clip.
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// Limits the clip to the rectangle.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
// The bounding box, in logical coordinates, of what drawing can reach.
int GetClipBox(HDC dc, RECT* box);
// Copies the application's clip into `region`: 1 when there is one, 0 when
// there is none (region unchanged), -1 on error.
int GetClipRgn(HDC dc, HRGN region);
// Whether drawing can reach the logical point / any pixel of the rectangle.
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);
