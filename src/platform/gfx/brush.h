#pragma once
// Brushes fill areas. Only solid brushes exist, plus the hollow brush that
// fills nothing.
//
// As on the desktop this layer imitates, a system colour index plus one cast
// to a brush handle (reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)) is accepted
// wherever a brush is passed for filling (FillRect, FrameRect, FillRgn) and
// stands for that system colour.

#include "platform/gfx/gdi_handles.h"

inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;

struct LOGBRUSH {
  UINT lbStyle;  // BS_SOLID or BS_NULL
  COLORREF lbColor;
  UINT_PTR lbHatch;  // always 0
};

// A new solid brush of `colour` (the high byte is ignored).
HBRUSH CreateSolidBrush(COLORREF colour);
// A new brush from a description; BS_SOLID and BS_NULL only, else null.
HBRUSH CreateBrushIndirect(const LOGBRUSH* description);
