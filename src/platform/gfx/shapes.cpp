/*
 * Implements the shape, line, region-fill and single-pixel drawing calls for a device context.
 * Each call finds the context with FindDc and asks it for a PaintTarget; when there is no target
 * the call succeeds without drawing. The call then builds a PixelRegion, moves it from logical to
 * surface coordinates by the target's offset, and hands it to PaintArea. The pixel comes from
 * PixelFor, and the mix is either R2_COPYPEN (fills) or the context's mix (shapes and lines).
 * Lines are stepped pixel by pixel in AddLine as pen-wide squares. Polygon fills by the even-odd
 * rule and then outlines through DrawLines.
 */
#include "platform/gfx/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gfx/blit.h"
#include "platform/gfx/gdi_table.h"
#include "platform/gfx/paint.h"
#include "platform/gfx/pixel_ops.h"

namespace {

// The rectangle with its corners in order, kept within the coordinate limit.
RECT Normalised(int left, int top, int right, int bottom) {
  // Corners may come in either order: (10, 5, 2, 8) becomes (2, 5, 10, 8). Clamping each ordered
  // value keeps left <= right and top <= bottom.
  return RECT{ClampCoordinate(std::min(left, right)), ClampCoordinate(std::min(top, bottom)),
              ClampCoordinate(std::max(left, right)), ClampCoordinate(std::max(top, bottom))};
}

RECT Inset(RECT rect, int by) {
  // A negative inflate shrinks every side by `by`, so insetting (0, 0, 10, 10) by 1 gives (1, 1,
  // 9, 9).
  InflateRect(&rect, -by, -by);
  return rect;
}

// Fills the area (in surface pixels, made by `areaOf` for the target) with a fill brush.
template <typename AreaOf>
BOOL FillWith(HDC dc, AreaOf areaOf, HBRUSH brush) {
  // An unknown context or an invalid brush fails. A valid brush with no colour, or a context with
  // no target, succeeds and paints nothing.
  DeviceContext* live = FindDc(dc);
  if (!live) return FALSE;
  bool valid = false;
  const std::optional<COLORREF> colour = FillColour(brush, valid);
  if (!valid) return FALSE;
  std::optional<PaintTarget> target = live->Target();
  if (!target || !colour) return TRUE;
  // The mix is always R2_COPYPEN, so the context's raster mix has no effect on these fills.
  PaintArea(*target, areaOf(*target), PixelFor(*colour, target->monochrome), R2_COPYPEN);
  return TRUE;
}

// The outline and inside of a closed shape: `outer` is the whole shape and
// `inner` what lies inside the pen's width (both in logical coordinates).
BOOL DrawShape(HDC dc, PixelRegion outer, PixelRegion inner) {
  DeviceContext* live = FindDc(dc);
  if (!live) return FALSE;
  std::optional<PaintTarget> target = live->Target();
  if (!target) return TRUE;
  const DcState& state = live->State();
  // Both regions are built in logical coordinates and must be moved by the target offset before
  // painting.
  outer.Translate(target->offset.x, target->offset.y);
  inner.Translate(target->offset.x, target->offset.y);
  const bool outlined = state.pen && !state.pen->IsNull();
  // With an outline the brush fills only `inner`, leaving the ring to the pen. Without one it
  // covers all of `outer`.
  if (state.brush && !state.brush->IsHollow()) {
    PaintArea(*target, outlined ? inner : outer, PixelFor(state.brush->Colour(), target->monochrome), state.mix);
  }
  if (outlined) {
    // Removing the inside from the whole shape leaves the ring the pen's width wide.
    outer.Subtract(inner);
    PaintArea(*target, std::move(outer), PixelFor(state.pen->Colour(), target->monochrome), state.mix);
  }
  return TRUE;
}

// A context with no pen counts as width 1. DrawShape then draws no outline anyway, because it
// checks the pen itself.
int PenWidth(const DeviceContext& dc) { return dc.State().pen ? dc.State().pen->Width() : 1; }

// Whether step `i` along a line is drawn by the pen's dash pattern.
bool DashOn(const PenObject& pen, int i) {
  // Pens wider than one pixel are always solid. PS_DOT turns on and off at each step. The dash
  // styles all use an 8-step cycle with steps 0 to 5 on and 6 and 7 off.
  if (pen.Width() > 1) return true;
  switch (static_cast<int>(pen.Description().lopnStyle)) {
    case PS_DOT:
      return i % 2 == 0;
    case PS_DASH:
    case PS_DASHDOT:
    case PS_DASHDOTDOT:
      return i % 8 < 6;
    default:
      return true;
  }
}

POINT Clamped(POINT p) { return POINT{ClampCoordinate(p.x), ClampCoordinate(p.y)}; }

// The pixels of the line from `from` to `to` (leaving out `to`) that fall in
// `reach`, as pen-wide squares.
void AddLine(std::vector<RECT>& pixels, const PenObject& pen, POINT from, POINT to, RECT reach) {
  // Both ends are clamped first, so the differences and steps below stay within the coordinate
  // limit.
  from = Clamped(from);
  to = Clamped(to);
  // The width is capped at 1024. `before` centres the square on the line: width 3 covers at-1 up
  // to but not including at+2.
  const int width = std::min(pen.Width(), 1024);
  const int before = width / 2;
  // The reach is grown by the pen width, so a square whose centre lies just outside the clip box
  // but overlaps it is still kept.
  InflateRect(&reach, width, width);
  const int dx = std::abs(to.x - from.x);
  const int dy = -std::abs(to.y - from.y);
  const int stepX = from.x < to.x ? 1 : -1;
  const int stepY = from.y < to.y ? 1 : -1;
  // Bresenham stepping with dy negative. From (0,0) to (3,1): dx=3, dy=-1, error=2. The loop
  // visits (0,0), then (1,0), where error drops to 0 and both x and y step. It then visits (2,1)
  // and stops at (3,1), so `to` is never added.
  int error = dx + dy;
  POINT at = from;
  // A zero-length segment adds nothing. `i` restarts at 0 for every segment, so the dash pattern
  // restarts at each vertex.
  for (int i = 0; at.x != to.x || at.y != to.y; ++i) {
    if (DashOn(pen, i) && PtInRect(&reach, at)) {
      pixels.push_back(RECT{at.x - before, at.y - before, at.x - before + width, at.y - before + width});
    }
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      at.x += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      at.y += stepY;
    }
  }
}

BOOL DrawLines(HDC dc, const POINT* points, int count, bool moveAfter) {
  DeviceContext* live = FindDc(dc);
  // A missing context or points, or a negative count, fails. A count of 0 or 1 succeeds without
  // drawing or moving the position.
  if (!live || !points || count < 2) return live && points && count >= 0 ? TRUE : FALSE;
  // The position moves before drawing, so it changes even when no target or no visible pen lets
  // anything be drawn.
  if (moveAfter) live->State().position = points[count - 1];
  const PenObject* pen = live->State().pen;
  std::optional<PaintTarget> target = live->Target();
  if (!target || !pen || pen->IsNull()) return TRUE;
  std::vector<RECT> pixels;
  const RECT reach = target->LogicalClipBox();
  // Each segment leaves out its end point. Shared vertices are therefore added once, and the
  // polyline's last point is not drawn.
  for (int i = 1; i < count; ++i) AddLine(pixels, *pen, points[i - 1], points[i], reach);
  // All the squares from all segments go into one region and are painted with one PaintArea call.
  PixelRegion area = PixelRegion::FromRects(pixels);
  area.Translate(target->offset.x, target->offset.y);
  PaintArea(*target, std::move(area), PixelFor(pen->Colour(), target->monochrome), live->State().mix);
  return TRUE;
}

// Spans of the polygon's inside by the even-odd rule at pixel centres, in
// the rows that `reach` spans.
PixelRegion PolygonInside(const POINT* given, int count, const RECT& reach) {
  std::vector<POINT> points;
  for (int i = 0; i < count; ++i) points.push_back(Clamped(given[i]));
  // The vertical extent of the polygon is cut to the clip box rows; `bottom` is exclusive.
  int top = points[0].y;
  int bottom = points[0].y;
  for (const POINT& p : points) {
    top = std::min(top, static_cast<int>(p.y));
    bottom = std::max(bottom, static_cast<int>(p.y));
  }
  top = std::max<int>(top, reach.top);
  bottom = std::min<int>(bottom, reach.bottom);
  std::vector<RECT> spans;
  std::vector<double> crossings;
  for (int y = top; y < bottom; ++y) {
    // Each row is sampled at its pixel centre.
    const double centre = y + 0.5;
    crossings.clear();
    for (int i = 0; i < count; ++i) {
      const POINT a = points[i];
      const POINT b = points[(i + 1) % count];
      // An edge counts only when its ends lie on opposite sides of the centre line. Vertices have
      // integer y and the centre is y + 0.5, so no vertex lies on the line and none is counted
      // twice. Horizontal edges never count.
      if ((a.y <= centre) == (b.y <= centre)) continue;
      crossings.push_back(a.x + (centre - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    // Sorted crossings are taken in pairs, inside from the first to the second of each pair: the
    // even-odd rule.
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // A pixel is inside when its centre x + 0.5 lies at or right of the left crossing and left
      // of the right crossing. For crossings 1.2 and 4.7, x0 = ceil(0.7) = 1 and x1 = ceil(4.2) =
      // 5, giving pixels 1 to 4.
      const int x0 = static_cast<int>(std::ceil(crossings[i] - 0.5));
      const int x1 = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
      if (x1 > x0) spans.push_back(RECT{x0, y, x1, y + 1});
    }
  }
  return PixelRegion::FromRects(spans);
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect) return FALSE;
  // The logical rectangle is mapped by the target into surface coordinates before it becomes the
  // fill area.
  return FillWith(dc, [&](const PaintTarget& target) { return PixelRegion(target.ToSurface(*rect)); }, brush);
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect) return FALSE;
  return FillWith(
      dc,
      [&](const PaintTarget& target) {
        const RECT outer = target.ToSurface(*rect);
        PixelRegion frame(outer);
        // Removing the rectangle inset by one pixel on every side leaves the 1-pixel border just
        // inside its edges.
        frame.Subtract(Inset(outer, 1));
        return frame;
      },
      brush);
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  if (!rect) return FALSE;
  // The rectangle is turned into origin plus size for PatBlt, with DSTINVERT flipping every
  // pixel's bits.
  return PatBlt(dc, rect->left, rect->top, RectWidth(*rect), RectHeight(*rect), DSTINVERT);
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  // The region is looked up before the context, so an unknown region fails whatever the context.
  RegionObject* live = GdiTable::Instance().Find<RegionObject>(region);
  if (!live) return FALSE;
  return FillWith(
      dc,
      [&](const PaintTarget& target) {
        // The area is a local object, so translating it leaves the region object in logical
        // coordinates.
        PixelRegion area = live->Area();
        area.Translate(target.offset.x, target.offset.y);
        return area;
      },
      brush);
}

BOOL PaintRgn(HDC dc, HRGN region) {
  const DeviceContext* live = FindDc(dc);
  if (!live) return FALSE;
  const BrushObject* brush = live->State().brush;
  // The context's own brush is passed by handle, so PaintRgn behaves like FillRgn and also ignores
  // the mix. A context without a brush fails.
  return brush ? FillRgn(dc, region, static_cast<HBRUSH>(brush->Handle())) : FALSE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  const DeviceContext* live = FindDc(dc);
  if (!live) return FALSE;
  const RECT box = Normalised(left, top, right, bottom);
  // The inside is the box inset by the pen width; DrawShape paints the difference as the outline.
  return DrawShape(dc, PixelRegion(box), PixelRegion(Inset(box, PenWidth(*live))));
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  const DeviceContext* live = FindDc(dc);
  if (!live) return FALSE;
  const std::optional<PaintTarget> target = live->Target();
  // Returning early here avoids building ellipse regions for a context that draws nothing.
  if (!target) return TRUE;
  const RECT box = Normalised(left, top, right, bottom);
  const RECT reach = target->LogicalClipBox();
  return DrawShape(dc, EllipseArea(box, reach), EllipseArea(Inset(box, PenWidth(*live)), reach));
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  DeviceContext* live = FindDc(dc);
  // Fewer than two points fail here, whereas Polyline accepts 0 or 1 points.
  if (!live || !points || count < 2) return FALSE;
  std::optional<PaintTarget> target = live->Target();
  if (!target) return TRUE;
  const DcState& state = live->State();
  // The inside is painted first, so the outline drawn afterwards lies on top of it.
  if (state.brush && !state.brush->IsHollow()) {
    PixelRegion inside = PolygonInside(points, count, target->LogicalClipBox());
    inside.Translate(target->offset.x, target->offset.y);
    PaintArea(*target, std::move(inside), PixelFor(state.brush->Colour(), target->monochrome), state.mix);
  }
  // Appending the first point closes the outline: 3 points become 4, giving 3 segments.
  std::vector<POINT> closed(points, points + count);
  closed.push_back(points[0]);
  // The current position is copied before the outline and put back afterwards, so Polygon leaves
  // it as it was.
  const POINT position = state.position;
  const BOOL drawn = DrawLines(dc, closed.data(), static_cast<int>(closed.size()), /*moveAfter=*/false);
  live->State().position = position;
  return drawn;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  DeviceContext* live = FindDc(dc);
  if (!live) return FALSE;
  // `previous` may be null; when given, it receives the position before the move.
  if (previous) *previous = live->State().position;
  live->State().position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  DeviceContext* live = FindDc(dc);
  if (!live) return FALSE;
  // The line runs from the current position to (x, y) and leaves out (x, y). moveAfter makes (x,
  // y) the new position even when nothing is drawn.
  const POINT line[2] = {live->State().position, POINT{x, y}};
  return DrawLines(dc, line, 2, /*moveAfter=*/true);
}

BOOL Polyline(HDC dc, const POINT* points, int count) { return DrawLines(dc, points, count, /*moveAfter=*/false); }

COLORREF GetPixel(HDC dc, int x, int y) {
  const DeviceContext* live = FindDc(dc);
  if (!live) return CLR_INVALID;
  std::optional<PaintTarget> target = live->Target();
  if (!target) return CLR_INVALID;
  // Logical coordinates are mapped to the surface and checked against the clip, so pixels outside
  // the context's reach give CLR_INVALID.
  const POINT at = target->ToSurface(x, y);
  if (!target->clip.Contains(at.x, at.y)) return CLR_INVALID;
  // The alpha byte is masked off, since it takes no part in drawing.
  return ColourFromPixel(target->surface->At(at.x, at.y) & 0x00FFFFFF);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  const DeviceContext* live = FindDc(dc);
  if (!live) return CLR_INVALID;
  std::optional<PaintTarget> target = live->Target();
  if (!target) return CLR_INVALID;
  const POINT at = target->ToSurface(x, y);
  if (!target->clip.Contains(at.x, at.y)) return CLR_INVALID;
  // The top byte of the COLORREF is cleared. On a monochrome target PixelFor maps the colour to
  // one of the two pixel values.
  const std::uint32_t pixel = PixelFor(colour & 0x00FFFFFF, target->monochrome);
  // The pixel is written directly, ignoring the raster mix. The value returned is the colour
  // actually stored, which on monochrome may differ from the one asked for.
  target->surface->Row(at.y)[at.x] = pixel;
  return ColourFromPixel(pixel);
}

// Succeeds whenever SetPixel reached the pixel, whatever colour it ended up with.
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour) { return SetPixel(dc, x, y, colour) != CLR_INVALID; }
