/*
 * Implements the device-context calls on top of the shared object table. Each call resolves its
 * handle with FindDc and then reads or changes the context's state. Setters validate the value
 * first, then store it and return the old one. Failure returns FALSE, null, 0 or CLR_INVALID
 * depending on the call. Regions passed to SelectObject are routed to the clip code, and other
 * objects to the context's own Select.
 */
#include "platform/gfx/device_context.h"

#include <cstring>

#include "platform/gfx/clip.h"
#include "platform/gfx/color.h"
#include "platform/gfx/device_context_impl.h"
#include "platform/gfx/gdi_table.h"
#include "platform/gfx/region.h"

HDC CreateCompatibleDC(HDC dc) {
  // A null handle is allowed. Any non-null handle must name a live context, though the new memory
  // context does not depend on it.
  if (dc && !FindDc(dc)) return nullptr;
  return GdiTable::Instance().AddDc(DeviceContext::CreateMemory());
}

HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  if (!driver || std::strcmp(driver, "DISPLAY") != 0) return nullptr;
  return GdiTable::Instance().AddDc(DeviceContext::CreateScreen());
}

BOOL DeleteDC(HDC dc) {
  DeviceContext* live = FindDc(dc);
  // The FindDc check makes unknown handles give FALSE before the table is asked to delete
  // anything.
  return live && GdiTable::Instance().DeleteDc(dc) ? TRUE : FALSE;
}

HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, SIZE size) {
  // A zero size is accepted and gives a context whose device area has no pixels.
  if (!surface || size.cx < 0 || size.cy < 0) return nullptr;
  return GdiTable::Instance().AddDc(DeviceContext::CreateOnSurface(std::move(surface), origin, size));
}

BOOL SetSurfaceDCVisibleRegion(HDC dc, HRGN visible) {
  DeviceContext* live = FindDc(dc);
  if (!live) return FALSE;
  // A null region lifts the visible-region limit, while an unknown non-null handle fails.
  if (!visible) {
    live->SetVisibleRegion(std::nullopt);
    return TRUE;
  }
  RegionObject* region = GdiTable::Instance().Find<RegionObject>(visible);
  if (!region) return FALSE;
  live->SetVisibleRegion(region->Area());
  return TRUE;
}

std::shared_ptr<Surface> GetDCSurface(HDC dc) {
  const DeviceContext* live = FindDc(dc);
  return live ? live->SharedTargetSurface() : nullptr;
}

POINT GetDCSurfaceOrigin(HDC dc) {
  const DeviceContext* live = FindDc(dc);
  return live ? live->SurfaceOrigin() : POINT{0, 0};
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* live = FindDc(dc);
  GdiObject* selected = GdiTable::Instance().FindObject(object);
  if (!live || !selected) return nullptr;
  // Regions are not held as selected objects; they replace the clip through SelectClipRgn.
  if (selected->Kind() == gdi::ObjectKind::Region) {
    // A region's type comes back in the handle's place, as the desktop does.
    const int type = SelectClipRgn(dc, static_cast<HRGN>(object));
    // The region type goes through INT_PTR so that it fits in the pointer-sized handle, and ERROR
    // comes back as that value too.
    return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(type));
  }
  return live->Select(selected);
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  const DeviceContext* live = FindDc(dc);
  if (!live) return nullptr;
  const DcState& state = live->State();
  switch (kind) {
    case OBJ_BITMAP:
      return state.bitmap ? state.bitmap->Handle() : nullptr;
    case OBJ_BRUSH:
      return state.brush ? state.brush->Handle() : nullptr;
    case OBJ_PEN:
      return state.pen ? state.pen->Handle() : nullptr;
    case OBJ_FONT:
      return state.font ? state.font->Handle() : nullptr;
    default:
      return nullptr;
  }
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  DeviceContext* live = FindDc(dc);
  if (!live) return CLR_INVALID;
  const COLORREF previous = live->State().backgroundColour;
  // The top byte is cleared before storing, so later queries return only red, green and blue.
  live->State().backgroundColour = colour & 0x00FFFFFF;
  return previous;
}

COLORREF GetBkColor(HDC dc) {
  const DeviceContext* live = FindDc(dc);
  return live ? live->State().backgroundColour : CLR_INVALID;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  DeviceContext* live = FindDc(dc);
  if (!live) return CLR_INVALID;
  const COLORREF previous = live->State().textColour;
  live->State().textColour = colour & 0x00FFFFFF;
  return previous;
}

COLORREF GetTextColor(HDC dc) {
  const DeviceContext* live = FindDc(dc);
  return live ? live->State().textColour : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
  DeviceContext* live = FindDc(dc);
  // A refused mode returns 0, the same value as for an unknown context.
  if (!live || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = live->State().backgroundMode;
  live->State().backgroundMode = mode;
  return previous;
}

int GetBkMode(HDC dc) {
  const DeviceContext* live = FindDc(dc);
  return live ? live->State().backgroundMode : 0;
}

int SetROP2(HDC dc, int mix) {
  DeviceContext* live = FindDc(dc);
  // Mixes run from R2_BLACK (1) to R2_WHITE (16); anything outside is refused with 0.
  if (!live || mix < R2_BLACK || mix > R2_WHITE) return 0;
  const int previous = live->State().mix;
  live->State().mix = mix;
  return previous;
}

int GetROP2(HDC dc) {
  const DeviceContext* live = FindDc(dc);
  return live ? live->State().mix : 0;
}

int SetStretchBltMode(HDC dc, int mode) {
  DeviceContext* live = FindDc(dc);
  // Only modes 1 to 4 are stored.
  if (!live || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int previous = live->State().stretchMode;
  live->State().stretchMode = mode;
  return previous;
}

int GetStretchBltMode(HDC dc) {
  const DeviceContext* live = FindDc(dc);
  return live ? live->State().stretchMode : 0;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
  DeviceContext* live = FindDc(dc);
  if (!live) return FALSE;
  if (previous) *previous = live->State().viewportOrigin;
  live->State().viewportOrigin = POINT{x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
  const DeviceContext* live = FindDc(dc);
  if (!live || !origin) return FALSE;
  *origin = live->State().viewportOrigin;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous) {
  DeviceContext* live = FindDc(dc);
  if (!live) return FALSE;
  // The reference changes the stored origin in place, after the old value is reported.
  POINT& origin = live->State().viewportOrigin;
  if (previous) *previous = origin;
  origin.x += dx;
  origin.y += dy;
  return TRUE;
}

// The coordinates are ignored, and (0, 0) is always reported as the previous origin.
BOOL SetBrushOrgEx(HDC dc, int, int, POINT* previous) {
  if (!FindDc(dc)) return FALSE;
  if (previous) *previous = POINT{0, 0};
  return TRUE;
}

int SaveDC(HDC dc) {
  DeviceContext* live = FindDc(dc);
  return live ? live->Save() : 0;
}

BOOL RestoreDC(HDC dc, int level) {
  DeviceContext* live = FindDc(dc);
  return live && live->Restore(level) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC dc, int index) {
  const DeviceContext* live = FindDc(dc);
  if (!live) return 0;
  // The device area is read once and serves both HORZRES and VERTRES.
  const RECT area = live->DeviceArea();
  switch (index) {
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZRES:
      return RectWidth(area);
    case VERTRES:
      return RectHeight(area);
    case BITSPIXEL:
      // Monochrome contexts report 1 bit per pixel, and every other context reports 32.
      return live->IsMonochrome() ? 1 : 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      // -1 for NUMCOLORS reports more colours than a palette holds.
      return -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    default:
      return 0;
  }
}
