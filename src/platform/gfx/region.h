#pragma once
// Regions: sets of pixels made of a union of rectangles, used for window
// shapes, hit-testing and clipping.

#include <vector>

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/geometry.h"

// Region types returned by the calls below.
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;     // empty
inline constexpr int SIMPLEREGION = 2;   // one rectangle
inline constexpr int COMPLEXREGION = 3;  // more than one rectangle
inline constexpr int RGN_ERROR = ERROR;

// CombineRgn modes.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;  // first minus second
inline constexpr int RGN_COPY = 5;  // first only

// A new region of the rectangle; the corners may come in any order.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// A new region of the pixels whose centres lie in the ellipse inscribed in the rectangle.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// Makes `region` the rectangle.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);

// destination := first <mode> second (second is ignored for RGN_COPY).
// `destination` may be one of the sources. Returns the region type of the
// result, or ERROR (destination unchanged) for a bad handle or mode.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
// The bounding rectangle (all zero for an empty region) and the region type.
int GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int x, int y);
// TRUE when any pixel of the rectangle is in the region.
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);

// The serialised form of a region: a header and nCount rectangles, sorted
// from top to bottom and left to right, none overlapping.
inline constexpr DWORD RDH_RECTANGLES = 1;
struct RGNDATAHEADER {
  DWORD dwSize;  // sizeof(RGNDATAHEADER)
  DWORD iType;   // RDH_RECTANGLES
  DWORD nCount;
  DWORD nRgnSize;  // bytes of the rectangles
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  RECT Buffer[1];  // nCount rectangles follow the header
};
struct XFORM;  // transformations are not supported: pass null

// Copies the region into `data` when `size` is large enough; returns the
// size needed (with null data or too small a size, just that), 0 on error.
DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data);
// A new region from serialised rectangles (which may overlap and come in any
// order). `transform` must be null. Null for malformed data.
HRGN ExtCreateRegion(const XFORM* transform, DWORD size, const RGNDATA* data);

// The rectangles of a region, top to bottom, left to right; empty for an
// empty region or an unknown handle.
std::vector<RECT> GetRegionRects(HRGN region);
// A new region that is the union of `rects` (built in one pass, fast for
// many rectangles).
HRGN CreateRegionFromRects(const std::vector<RECT>& rects);
