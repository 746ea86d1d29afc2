#pragma once
// Three-dimensional edges and focus rectangles in the system colours.

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/geometry.h"

inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT BDR_OUTER = 0x0003;
inline constexpr UINT BDR_INNER = 0x000C;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
inline constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;  // also fill the inside with COLOR_BTNFACE
inline constexpr UINT BF_SOFT = 0x1000;    // accepted, no effect
inline constexpr UINT BF_ADJUST = 0x2000;  // shrink the rectangle by the drawn edges
inline constexpr UINT BF_FLAT = 0x4000;    // one flat shadow-coloured line per border
inline constexpr UINT BF_MONO = 0x8000;    // one black line per border

// Draws up to two 1-pixel borders (outer, then inner) on the chosen sides.
// Colours, top/left then bottom/right:
//   raised outer: COLOR_3DLIGHT, COLOR_3DDKSHADOW
//   raised inner: COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW
//   sunken outer: COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT
//   sunken inner: COLOR_3DDKSHADOW, COLOR_3DLIGHT
// A border's top row and left column run its full length; its right column
// and bottom row are drawn after them, so they own the top-right and
// bottom-left corners. With BF_ADJUST the rectangle comes back shrunk by the
// borders drawn on each side.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

// A dotted 1-pixel frame just inside the rectangle, made by inverting every
// other pixel (those whose device x + y is even), so drawing it twice
// removes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
