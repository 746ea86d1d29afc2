/*
 * Implements DrawEdge, the three-dimensional borders, and DrawFocusRect, the dotted focus frame,
 * on a device context's paint target. DrawEdge picks colours for an outer and then an inner border
 * from the edge and flag bits. It draws each chosen border with DrawBorder and then shrinks the
 * working rectangle with Shrink, so the next border lands one pixel further in. DrawFocusRect
 * instead inverts pixels in place, so a second identical call restores the surface. Both refuse
 * unknown contexts and null rectangles, and succeed without drawing when the context has no
 * target.
 */
#include "platform/gfx/edges.h"

#include <algorithm>

#include "platform/gfx/paint.h"
#include "platform/gfx/pixel_ops.h"
#include "platform/gfx/sys_color.h"

namespace {

// The pair of colours for one border: topLeft paints the left column and top row, bottomRight
// paints the right column and bottom row.
struct BorderColours {
  COLORREF topLeft;
  COLORREF bottomRight;
};

// One 1-pixel border on the chosen sides of `rect` (logical coordinates).
void DrawBorder(PaintTarget& target, const RECT& rect, UINT sides, BorderColours colours) {
  // Converted once to surface coordinates, so the four strips below are all in device pixels.
  const RECT r = target.ToSurface(rect);
  const std::uint32_t light = PixelFor(colours.topLeft, target.monochrome);
  const std::uint32_t dark = PixelFor(colours.bottomRight, target.monochrome);
  if (sides & BF_LEFT) PaintRect(target, RECT{r.left, r.top, r.left + 1, r.bottom}, light, R2_COPYPEN);
  if (sides & BF_TOP) PaintRect(target, RECT{r.left, r.top, r.right, r.top + 1}, light, R2_COPYPEN);
  // The dark strips are painted after the light ones and overwrite the top-right and bottom-left
  // corner pixels.
  if (sides & BF_RIGHT) PaintRect(target, RECT{r.right - 1, r.top, r.right, r.bottom}, dark, R2_COPYPEN);
  if (sides & BF_BOTTOM) PaintRect(target, RECT{r.left, r.bottom - 1, r.right, r.bottom}, dark, R2_COPYPEN);
}

// Shrinks `rect` by one pixel on the chosen sides.
void Shrink(RECT& rect, UINT sides) {
  if (sides & BF_LEFT) ++rect.left;
  if (sides & BF_TOP) ++rect.top;
  if (sides & BF_RIGHT) --rect.right;
  if (sides & BF_BOTTOM) --rect.bottom;
}

std::optional<BorderColours> OuterColours(UINT edge, UINT flags) {
  // BF_MONO wins over BF_FLAT and the edge bits, and uses colour value 0 on both sides.
  if (flags & BF_MONO) return BorderColours{0, 0};
  if (flags & BF_FLAT) return BorderColours{GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW)};
  if (edge & BDR_RAISEDOUTER) return BorderColours{GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)};
  if (edge & BDR_SUNKENOUTER) return BorderColours{GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)};
  return std::nullopt;
}

std::optional<BorderColours> InnerColours(UINT edge, UINT flags) {
  // Flat and mono edges are a single line, so they have no inner border.
  if (flags & (BF_MONO | BF_FLAT)) return std::nullopt;
  if (edge & BDR_RAISEDINNER) return BorderColours{GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)};
  if (edge & BDR_SUNKENINNER) return BorderColours{GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)};
  return std::nullopt;
}

}  // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  DeviceContext* live = FindDc(dc);
  if (!live || !rect) return FALSE;
  std::optional<PaintTarget> target = live->Target();
  // Only the four side bits matter here; BF_MIDDLE and the other flags are tested separately.
  const UINT sides = flags & BF_RECT;
  RECT inside{ClampCoordinate(rect->left), ClampCoordinate(rect->top), ClampCoordinate(rect->right),
              ClampCoordinate(rect->bottom)};
  // Outer first, then inner, and each drawn border shrinks `inside`. For example, {0,0,10,10} with
  // EDGE_SUNKEN and BF_RECT draws rings at 0 and 1 and ends as {2,2,8,8}.
  for (const std::optional<BorderColours>& colours : {OuterColours(edge, flags), InnerColours(edge, flags)}) {
    if (!colours) continue;
    // Without a target nothing is drawn, but the rectangle still shrinks, so BF_ADJUST gives the
    // same result.
    if (target) DrawBorder(*target, inside, sides, *colours);
    Shrink(inside, sides);
  }
  if ((flags & BF_MIDDLE) && target && !IsRectEmpty(&inside)) {
    PaintRect(*target, target->ToSurface(inside), PixelFor(GetSysColor(COLOR_BTNFACE), target->monochrome),
              R2_COPYPEN);
  }
  if (flags & BF_ADJUST) *rect = inside;
  return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  DeviceContext* live = FindDc(dc);
  if (!live || !rect) return FALSE;
  std::optional<PaintTarget> target = live->Target();
  // An empty rectangle or a context with no surface counts as success with nothing changed.
  if (!target || IsRectEmpty(rect)) return TRUE;
  const RECT r = target->ToSurface(*rect);
  // Device x + y parity decides which pixels are dotted.
  const POINT origin = live->SurfaceOrigin();
  auto invert = [&](int x, int y) {
    // Skips pixels whose offset from the surface origin has odd parity; a negative odd sum gives
    // -1 and is skipped as well.
    if (((x - origin.x) + (y - origin.y)) % 2 != 0) return;
    if (!target->clip.Contains(x, y)) return;
    std::uint32_t& pixel = target->surface->Row(y)[x];
    // XOR flips the low 24 bits and keeps the top byte, so applying it twice restores the pixel.
    pixel ^= 0x00FFFFFF;
  };
  // Only the part of the frame that can show is walked.
  const RECT reach = target->clip.Extents();
  for (int x = std::max(r.left, reach.left); x < std::min(r.right, reach.right); ++x) {
    invert(x, r.top);
    // For a one-pixel-high rectangle the bottom row is the top row; the test keeps it from being
    // inverted twice, which would cancel it.
    if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
  }
  // The columns run from top+1 to bottom-1 so that the corner pixels, already inverted by the
  // rows, are not flipped back.
  for (int y = std::max(r.top + 1, reach.top); y < std::min(r.bottom - 1, reach.bottom); ++y) {
    invert(r.left, y);
    if (r.right - 1 > r.left) invert(r.right - 1, y);
  }
  return TRUE;
}
