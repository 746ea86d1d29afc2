#pragma once
// Device contexts: where drawing goes, and the state it is drawn with.
//
// Three kinds of context exist:
// - memory contexts (CreateCompatibleDC) draw into the bitmap selected into
//   them; a new one holds a 1 x 1 monochrome bitmap until another is selected;
// - the screen context (CreateDCA("DISPLAY", ...)) is a colour context for
//   making compatible bitmaps and memory contexts; drawing on it has no effect
//   and reading from it gives nothing;
// - surface contexts (CreateSurfaceDC) draw into a part of a surface. This is
//   the window layer's hook: a window's context is a surface context on the
//   surface that shows the window, see below.
//
// Coordinates: drawing calls take logical coordinates; logical (x, y) is
// device (x + viewport x, y + viewport y) (SetViewportOrgEx, 0 initially).
// Device (0, 0) is the top-left corner of the bitmap, or of the window's
// client area for a surface context. Clip regions are in device coordinates.
//
// Every context starts with: the white brush, the black pen, the system
// font, background colour white, text colour black, background mode OPAQUE,
// raster mix R2_COPYPEN, text alignment TA_LEFT | TA_TOP, no clip region.

#include <memory>

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

// A new memory context compatible with `dc` (null: the screen). Null for an
// unknown context.
HDC CreateCompatibleDC(HDC dc);
// The screen context when `driver` is "DISPLAY" (the other arguments are
// ignored); null otherwise. Release it with DeleteDC.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
// Releases a memory, screen or surface context, letting go of the objects
// selected into it. FALSE for an unknown context.
BOOL DeleteDC(HDC dc);

// --- Surface contexts: the window layer's hook ---------------------------
//
// CreateSurfaceDC(surface, origin, size) gives a colour context whose device
// (0, 0) is the surface pixel `origin` and whose device area is size.cx x
// size.cy pixels. Drawing never leaves that area (nor the surface). The
// window layer makes one for GetDC, GetWindowDC and BeginPaint:
//   - one surface per top-level window, `origin` = the client area's (or the
//     whole window's) offset in that surface, `size` = its size;
//   - SetSurfaceDCVisibleRegion to keep drawing off overlapping children and
//     siblings, or to the update region during a paint;
//   - after the painting code releases the context (DeleteDC), present the
//     surface. The context holds the surface alive on its own.
// Null for a null surface or a negative size.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, SIZE size);
// Limits drawing to `visible` (device coordinates; copied). A null region
// lifts the limit. This is the system's part of the clip: the application's
// clip (SelectClipRgn, ExcludeClipRect, ...) comes on top of it, and
// GetClipBox reports the two combined.
BOOL SetSurfaceDCVisibleRegion(HDC dc, HRGN visible);
// The surface a context draws into: the selected bitmap's for a memory
// context, the given one for a surface context, null for the screen.
std::shared_ptr<Surface> GetDCSurface(HDC dc);
// Device (0, 0) of the context in its surface's pixels.
POINT GetDCSurfaceOrigin(HDC dc);

// --- Selection -------------------------------------------------------------

// Puts a bitmap, brush, pen or font into the context and returns the object
// of the same kind it held before (select that back when done). A region is
// copied in as the clip region (as SelectClipRgn) and its region type is
// returned cast to HGDIOBJ. Null on failure: unknown handles, a bitmap into a
// context that is not a memory context, a bitmap already selected into
// another context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// The object of kind OBJ_BITMAP, OBJ_BRUSH, OBJ_PEN or OBJ_FONT held by the context.
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);

// --- Colours and modes -------------------------------------------------------

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Binary raster mixes for pens and shape interiors (SetROP2).
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// Each returns the previous value; CLR_INVALID (colours) or 0 for an unknown context.
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
// TRANSPARENT or OPAQUE: whether text draws its background box in the
// background colour. Other values are refused (0).
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mix);
int GetROP2(HDC dc);

// Stretch modes are recorded and reported; stretching always takes the
// nearest source pixel.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);

// --- Coordinates -------------------------------------------------------------

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
// Accepted for solid brushes, which look the same at any origin.
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);

// --- Saving state --------------------------------------------------------------

// Saves selected objects, colours, modes, viewport and clip; returns the
// save depth (1 for the first save), 0 on failure.
int SaveDC(HDC dc);
// Restores save `level` (a negative level counts back from the latest:
// -1 is the latest) and drops the saves above it.
BOOL RestoreDC(HDC dc, int level);

// --- Device capabilities ----------------------------------------------------------

inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int RC_BITBLT = 1;
inline constexpr int RC_STRETCHBLT = 0x800;

// BITSPIXEL is 32 or 1, HORZRES/VERTRES the device area, LOGPIXELSX/Y 96.
int GetDeviceCaps(HDC dc, int index);
