/*
 * Implements the generic handle calls: type queries, deletion and GetObjectA descriptions over the
 * process-wide object table and the context lookup. Each call first looks the handle up, so stale
 * or unknown handles fail before any object is touched. Icons share the table but are filtered out
 * here. GetObjectA chooses a description by the object's kind and copies it through
 * CopyDescription.
 */
#include "platform/gfx/gdi_handles.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/device_context_impl.h"
#include "platform/gfx/gdi_table.h"

namespace {

template <typename Description>
int CopyDescription(const Description& description, int size, void* buffer) {
  // With a null buffer it returns the full size needed; otherwise it copies min(size, sizeof). So
  // a 10-byte buffer gets the first 10 bytes of a LOGFONTA and the call returns 10.
  if (!buffer) return static_cast<int>(sizeof(Description));
  if (size <= 0) return 0;
  const int copied = std::min(size, static_cast<int>(sizeof(Description)));
  std::memcpy(buffer, &description, static_cast<std::size_t>(copied));
  return copied;
}

BITMAP DescribeBitmap(const Surface& surface) {
  BITMAP description{};
  description.bmWidth = surface.Width();
  description.bmHeight = surface.Height();
  description.bmPlanes = 1;
  if (surface.IsMonochrome()) {
    description.bmBitsPixel = 1;
    // Monochrome rows are padded to whole 16-bit words: width 17 gives ((17 + 15) / 16) * 2 = 4
    // bytes.
    description.bmWidthBytes = ((surface.Width() + 15) / 16) * 2;
  } else {
    description.bmBitsPixel = 32;
    description.bmWidthBytes = surface.Width() * 4;
  }
  return description;
}

}  // namespace

DWORD GetObjectType(HGDIOBJ object) {
  const GdiObject* live = GdiTable::Instance().FindObject(object);
  // The kind's enum value is the OBJ_* number, except for Icon, which is reported as 0.
  return live && live->Kind() != gdi::ObjectKind::Icon ? static_cast<DWORD>(live->Kind()) : 0;
}

DWORD GetObjectType(HDC dc) {
  const DeviceContext* live = FindDc(dc);
  if (!live) return 0;
  return live->GetType() == DeviceContext::Type::Memory ? OBJ_MEMDC : OBJ_DC;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiTable& table = GdiTable::Instance();
  const GdiObject* live = table.FindObject(object);
  // The kind is checked before deletion so that an icon handle is refused here and left for its
  // own release call.
  if (!live || live->Kind() == gdi::ObjectKind::Icon) return FALSE;
  return table.DeleteObject(object) ? TRUE : FALSE;
}

int GetObjectA(HGDIOBJ object, int size, void* buffer) {
  GdiTable& table = GdiTable::Instance();
  GdiObject* live = table.FindObject(object);
  if (!live) return 0;
  switch (live->Kind()) {
    case gdi::ObjectKind::Bitmap:
      // The static_casts are chosen by Kind(), so each one matches the object's real type.
      // Regions, icons and any other kind fall to the default and return 0.
      return CopyDescription(DescribeBitmap(static_cast<BitmapObject*>(live)->Pixels()), size, buffer);
    case gdi::ObjectKind::Brush:
      return CopyDescription(static_cast<BrushObject*>(live)->Description(), size, buffer);
    case gdi::ObjectKind::Pen:
      return CopyDescription(static_cast<PenObject*>(live)->Description(), size, buffer);
    case gdi::ObjectKind::Font:
      return CopyDescription(static_cast<FontObject*>(live)->Description(), size, buffer);
    default:
      return 0;
  }
}
