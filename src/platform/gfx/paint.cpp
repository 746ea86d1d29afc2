/*
 * Fills clipped areas of a target through the R2_* mixes, turns fill-brush handles into colours
 * and works out the pixels of an ellipse. PaintArea cuts the area to the target's clip first, then
 * walks pixman's boxes; EllipseArea makes one single-row rectangle per scanline for
 * PixelRegion::FromRects to merge.
 */
#include "platform/gfx/paint.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/gfx/gdi_table.h"
#include "platform/gfx/pixel_ops.h"
#include "platform/gfx/sys_color.h"

void PaintArea(PaintTarget& target, PixelRegion area, std::uint32_t pixel, int mix) {
  if (mix == R2_NOP) return;
  area.Intersect(target.clip);
  Surface& surface = *target.surface;
  for (const pixman_box32_t& box : area.Boxes()) {
    const int width = box.x2 - box.x1;
    // pixman_fill takes the stride in 32-bit words, given here as the surface width; when it
    // returns false, the box falls through to the row loop below.
    if (mix == R2_COPYPEN &&
        pixman_fill(surface.Pixels(), surface.Width(), 32, box.x1, box.y1, width, box.y2 - box.y1, pixel)) {
      continue;
    }
    for (int y = box.y1; y < box.y2; ++y) ApplyRop2Row(mix, pixel, surface.Row(y) + box.x1, width, target.monochrome);
  }
}

void PaintRect(PaintTarget& target, const RECT& rect, std::uint32_t pixel, int mix) {
  PaintArea(target, PixelRegion(rect), pixel, mix);
}

// A handle value from 1 to COLOR_MENUBAR + 1 is a system colour index plus one, so handle 1 reads
// GetSysColor(0).
std::optional<COLORREF> FillColour(HBRUSH brush, bool& valid) {
  valid = true;
  const auto value = reinterpret_cast<UINT_PTR>(brush);
  if (value >= 1 && value <= COLOR_MENUBAR + 1) return GetSysColor(static_cast<int>(value - 1));
  const BrushObject* live = GdiTable::Instance().Find<BrushObject>(brush);
  if (!live) {
    valid = false;
    return std::nullopt;
  }
  // A hollow brush has no colour, but valid stays true, unlike an unknown handle.
  if (live->IsHollow()) return std::nullopt;
  return live->Colour();
}

PixelRegion EllipseArea(const RECT& box, const RECT& limit) {
  const double a = RectWidth(box) / 2.0;
  const double b = RectHeight(box) / 2.0;
  std::vector<RECT> rows;
  if (a <= 0 || b <= 0) return PixelRegion();
  for (int y = std::max(box.top, limit.top); y < std::min(box.bottom, limit.bottom); ++y) {
    // Worked: box {0,0,4,4} gives a = b = 2; row 0 has dy = -0.75 and half ≈ 1.32, so x0 = 1 and
    // x1 = 3, which covers pixels 1 and 2.
    const double dy = (y + 0.5 - box.top - b) / b;
    const double squared = 1.0 - dy * dy;
    if (squared < 0) continue;
    const double half = a * std::sqrt(squared);
    // Pixels whose centres x + 0.5 lie within [centre - half, centre + half].
    const int x0 = static_cast<int>(std::ceil(box.left + a - half - 0.5));
    const int x1 = static_cast<int>(std::floor(box.left + a + half - 0.5)) + 1;
    if (x1 > x0) rows.push_back(RECT{x0, y, x1, y + 1});
  }
  return PixelRegion::FromRects(rows);
}
