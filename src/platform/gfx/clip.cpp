/*
 * Implements the clip calls on a context's state, changing its optional device-space clip region.
 * Each call resolves the handle with FindDc and reports the type of the reachable region, which
 * combines the clip with the device area and visible region. Rectangle arguments go through
 * DeviceRect to become device coordinates, and calls that narrow or cut a clip first create one
 * covering the device area.
 */
#include "platform/gfx/clip.h"

#include <algorithm>

#include "platform/gfx/device_context_impl.h"
#include "platform/gfx/gdi_table.h"
#include "platform/gfx/region.h"

namespace {

// The corners are ordered before conversion, so a rectangle given with swapped corners gives the
// same result.
RECT DeviceRect(const DeviceContext& dc, int left, int top, int right, int bottom) {
  const POINT a = dc.ToDevice(std::min(left, right), std::min(top, bottom));
  const POINT b = dc.ToDevice(std::max(left, right), std::max(top, bottom));
  return RECT{a.x, a.y, b.x, b.y};
}

// The clip to change: the application's clip, or the whole device area when
// there is none yet.
PixelRegion& ClipToChange(DeviceContext& dc) {
  // Creating the clip here makes a later RGN_OR or RGN_XOR act against the whole device area
  // instead of an empty region.
  std::optional<PixelRegion>& clip = dc.State().clip;
  if (!clip) clip = PixelRegion(dc.DeviceArea());
  return *clip;
}

// Reports the type of what drawing can reach, not of the application's clip alone.
int ClipType(const DeviceContext& dc) { return dc.ReachableDeviceRegion().Type(); }

}  // namespace

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  DeviceContext* live = FindDc(dc);
  if (!live || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (!region) {
    // A null region is meaningful only as "remove the clip".
    if (mode != RGN_COPY) return ERROR;
    live->State().clip.reset();
    return ClipType(*live);
  }
  RegionObject* given = GdiTable::Instance().Find<RegionObject>(region);
  if (!given) return ERROR;
  if (mode == RGN_COPY) {
    live->State().clip = given->Area();
    return ClipType(*live);
  }
  PixelRegion& clip = ClipToChange(*live);
  switch (mode) {
    case RGN_AND:
      clip.Intersect(given->Area());
      break;
    case RGN_OR:
      clip.Unite(given->Area());
      break;
    case RGN_XOR:
      clip.Xor(given->Area());
      break;
    case RGN_DIFF:
      clip.Subtract(given->Area());
      break;
    default:
      break;
  }
  return ClipType(*live);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* live = FindDc(dc);
  if (!live) return ERROR;
  ClipToChange(*live).Subtract(DeviceRect(*live, left, top, right, bottom));
  return ClipType(*live);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* live = FindDc(dc);
  if (!live) return ERROR;
  ClipToChange(*live).Intersect(DeviceRect(*live, left, top, right, bottom));
  return ClipType(*live);
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  DeviceContext* live = FindDc(dc);
  if (!live) return ERROR;
  // With no clip nothing moves, since there is nothing to offset.
  if (live->State().clip) live->State().clip->Translate(dx, dy);
  return ClipType(*live);
}

int GetClipBox(HDC dc, RECT* box) {
  DeviceContext* live = FindDc(dc);
  if (!live || !box) return ERROR;
  const PixelRegion reachable = live->ReachableDeviceRegion();
  RECT extents = reachable.Extents();
  // Subtracting the viewport origin turns device extents into logical ones: origin (10, 5) and
  // extents (10, 5, 110, 55) give (0, 0, 100, 50). An empty region keeps its extents as they are.
  if (!reachable.IsEmpty()) {
    const POINT origin = live->State().viewportOrigin;
    OffsetRect(&extents, -origin.x, -origin.y);
  }
  *box = extents;
  return reachable.Type();
}

int GetClipRgn(HDC dc, HRGN region) {
  DeviceContext* live = FindDc(dc);
  RegionObject* target = GdiTable::Instance().Find<RegionObject>(region);
  if (!live || !target) return -1;
  // Without a clip, the target region is left untouched.
  if (!live->State().clip) return 0;
  target->Area() = *live->State().clip;
  return 1;
}

BOOL PtVisible(HDC dc, int x, int y) {
  DeviceContext* live = FindDc(dc);
  if (!live) return FALSE;
  const POINT device = live->ToDevice(x, y);
  return live->ReachableDeviceRegion().Contains(device.x, device.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC dc, const RECT* rect) {
  DeviceContext* live = FindDc(dc);
  if (!live || !rect) return FALSE;
  return live->ReachableDeviceRegion().Overlaps(DeviceRect(*live, rect->left, rect->top, rect->right, rect->bottom))
             ? TRUE
             : FALSE;
}
