#pragma once
// Handles of the 2D layer's objects.
//
// Every graphics object (bitmap, brush, pen, font, region) is reached
// through a handle that converts to HGDIOBJ; an HGDIOBJ converts back with
// static_cast once its kind is known (GetObjectType). Icons (HICON, see
// icon.h) live in the same table, so a stale icon handle is refused the same
// way, but they are not graphics objects: GetObjectType gives 0 for them and
// DeleteObject refuses them (DestroyIcon releases them). Device contexts have
// handles of their own (HDC). The objects behind the handles live in a
// process-wide table: a handle that was never made, or whose object was
// deleted, is refused by every call (FALSE, null or 0), never dereferenced.
//
// A handle is not an address. Its value names a slot of the table and the
// generation of the object made in that slot; a slot is reused for later
// objects with the next generation, so a handle kept after its object was
// deleted never names a newer object, however often the slot is reused, and
// the table stays as large as the most objects alive at once. The handle
// types are empty classes that are never instantiated and have no virtual
// functions, so converting between them (HBRUSH to HGDIOBJ and back) never
// reads through the value, also under the sanitizers.
//
// Ownership: whoever receives a new handle owns it and releases it with
// DeleteObject (DeleteDC for a memory or surface DC). Stock objects
// (GetStockObject, GetSysColorBrush) belong to the process; deleting them does
// nothing. An object still selected into a device context is deleted when it
// leaves the last context that holds it (DeleteObject succeeds at once).
// Objects may be made on any thread; one object or context must not be used by
// two threads at the same time.

#include "platform/base/win_types.h"

namespace gdi {

// The kinds of object, numbered like the OBJ_* values.
// Icon has no OBJ_* value.
enum class ObjectKind : int { Pen = 1, Brush = 2, DeviceContext = 3, Font = 6, Bitmap = 7, Region = 8, Icon = 0x100 };

// The handle types: opaque, never instantiated (see above).
class Object {
 public:
  Object() = delete;
};

class BitmapHandle : public Object {};
class BrushHandle : public Object {};
class PenHandle : public Object {};
class FontHandle : public Object {};
class RegionHandle : public Object {};
class IconHandle : public Object {};

class DcHandle {
 public:
  DcHandle() = delete;
};

}  // namespace gdi

using HGDIOBJ = gdi::Object*;
using HBITMAP = gdi::BitmapHandle*;
using HBRUSH = gdi::BrushHandle*;
using HPEN = gdi::PenHandle*;
using HFONT = gdi::FontHandle*;
using HRGN = gdi::RegionHandle*;
using HDC = gdi::DcHandle*;
using HICON = gdi::IconHandle*;

inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
inline constexpr DWORD OBJ_MEMDC = 10;

// The OBJ_* kind of a live object, or 0 for a handle that is not one (or is an icon).
DWORD GetObjectType(HGDIOBJ object);
// OBJ_MEMDC for a memory context, OBJ_DC for any other context, 0 for a
// handle that is not a live context.
DWORD GetObjectType(HDC dc);

// Releases a graphics object (see Ownership above). FALSE for a null or
// unknown handle, and for an icon.
BOOL DeleteObject(HGDIOBJ object);

// Describes an object into `buffer` (BITMAP for a bitmap, LOGBRUSH for a
// brush, LOGPEN for a pen, LOGFONTA for a font), copying at most `size`
// bytes. Returns the bytes copied, or with a null buffer the size the
// description needs; 0 for an unknown handle or a region.
int GetObjectA(HGDIOBJ object, int size, void* buffer);
