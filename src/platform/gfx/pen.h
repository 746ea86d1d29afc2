#pragma once
// Pens draw lines and outlines (LineTo, Rectangle, Ellipse, Polygon).

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/geometry.h"

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;        // 6 on, 2 off (width 1 only; wider pens draw solid)
inline constexpr int PS_DOT = 2;         // 1 on, 1 off
inline constexpr int PS_DASHDOT = 3;     // drawn as PS_DASH
inline constexpr int PS_DASHDOTDOT = 4;  // drawn as PS_DASH
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;  // drawn as PS_SOLID

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // x is the width; 0 means 1
  COLORREF lopnColor;
};

// A new pen; an unknown style gives null. Width 0 draws 1 pixel wide.
HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* description);
