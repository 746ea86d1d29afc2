/*
 * Implements the region handle calls on RegionObject entries of the GDI table. Each call looks up
 * its handles, normalises corners, and reads or replaces the PixelRegion the object holds.
 * GetRegionData and ExtCreateRegion translate to and from a header followed by rectangles.
 */
#include "platform/gfx/region.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/gdi_table.h"
#include "platform/gfx/paint.h"

namespace {

// Corners may come in any order: (10,5,2,8) becomes {2,5,10,8}.
RECT Normalised(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

HRGN AddRegion(PixelRegion region) {
  return GdiTable::Instance().Add(std::make_unique<RegionObject>(std::move(region)));
}

// Each caller below treats null as a bad handle.
RegionObject* Find(HRGN region) { return GdiTable::Instance().Find<RegionObject>(region); }

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return AddRegion(PixelRegion(Normalised(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  // Rows beyond any surface's reach are left out.
  constexpr LONG kReach = 1 << 17;
  return AddRegion(EllipseArea(Normalised(left, top, right, bottom), RECT{-kReach, -kReach, kReach, kReach}));
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  RegionObject* live = Find(region);
  if (!live) return FALSE;
  live->Area() = PixelRegion(Normalised(left, top, right, bottom));
  return TRUE;
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode) {
  RegionObject* target = Find(destination);
  RegionObject* a = Find(first);
  // Any mode outside 1 to 5 fails before anything changes.
  if (!target || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  RegionObject* b = nullptr;
  // second is only looked up when it is used, so RGN_COPY accepts any handle, even null.
  if (mode != RGN_COPY) {
    b = Find(second);
    if (!b) return ERROR;
  }
  // Working on a copy and assigning at the end lets destination be first or second, e.g.
  // CombineRgn(h, h, g, RGN_AND).
  PixelRegion result = a->Area();
  switch (mode) {
    case RGN_AND:
      result.Intersect(b->Area());
      break;
    case RGN_OR:
      result.Unite(b->Area());
      break;
    case RGN_XOR:
      result.Xor(b->Area());
      break;
    case RGN_DIFF:
      result.Subtract(b->Area());
      break;
    default:
      break;
  }
  target->Area() = std::move(result);
  return target->Area().Type();
}

int OffsetRgn(HRGN region, int dx, int dy) {
  RegionObject* live = Find(region);
  if (!live) return ERROR;
  live->Area().Translate(dx, dy);
  return live->Area().Type();
}

int GetRgnBox(HRGN region, RECT* box) {
  RegionObject* live = Find(region);
  if (!live || !box) return ERROR;
  *box = live->Area().Extents();
  return live->Area().Type();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  RegionObject* live = Find(region);
  return live && live->Area().Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  RegionObject* live = Find(region);
  if (!live || !rect) return FALSE;
  // The rectangle is normalised first, so a rectangle with inverted corners still tests its
  // pixels.
  return live->Area().Overlaps(Normalised(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  RegionObject* first = Find(a);
  RegionObject* second = Find(b);
  // ERROR is 0, the same value as FALSE.
  if (!first || !second) return ERROR;
  return first->Area().Equals(second->Area()) ? TRUE : FALSE;
}

DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data) {
  RegionObject* live = Find(region);
  if (!live) return 0;
  const std::vector<RECT> rects = live->Area().Rects();
  const DWORD rectBytes = static_cast<DWORD>(rects.size() * sizeof(RECT));
  const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER)) + rectBytes;
  // This is a size query and nothing is written; e.g. 3 rectangles need sizeof(RGNDATAHEADER) + 3
  // * sizeof(RECT).
  if (!data || size < needed) return needed;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = rectBytes;
  data->rdh.rcBound = live->Area().Extents();
  if (!rects.empty()) {
    // The rectangles go right after the header, where Buffer starts.
    std::memcpy(reinterpret_cast<std::uint8_t*>(data) + sizeof(RGNDATAHEADER), rects.data(), rectBytes);
  }
  return needed;
}

HRGN ExtCreateRegion(const XFORM* transform, DWORD size, const RGNDATA* data) {
  // Any transform is refused, and size must cover at least the header.
  if (transform || !data || size < sizeof(RGNDATAHEADER)) return nullptr;
  const RGNDATAHEADER& header = data->rdh;
  if (header.dwSize < sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES) return nullptr;
  // Rectangles start at dwSize, which may exceed the struct. Dividing instead of multiplying keeps
  // nCount * sizeof(RECT) from overflowing; e.g. room for 2.5 rectangles allows nCount up to 2.
  if (header.dwSize > size || header.nCount > (size - header.dwSize) / sizeof(RECT)) return nullptr;
  std::vector<RECT> rects(header.nCount);
  if (header.nCount > 0) {
    std::memcpy(rects.data(), reinterpret_cast<const std::uint8_t*>(data) + header.dwSize,
                header.nCount * sizeof(RECT));
  }
  return CreateRegionFromRects(rects);
}

std::vector<RECT> GetRegionRects(HRGN region) {
  RegionObject* live = Find(region);
  return live ? live->Area().Rects() : std::vector<RECT>{};
}

HRGN CreateRegionFromRects(const std::vector<RECT>& rects) {
  std::vector<RECT> normalised;
  normalised.reserve(rects.size());
  // Each rectangle is normalised because FromRects drops inverted ones as empty.
  for (const RECT& r : rects) normalised.push_back(Normalised(r.left, r.top, r.right, r.bottom));
  return AddRegion(PixelRegion::FromRects(normalised));
}
