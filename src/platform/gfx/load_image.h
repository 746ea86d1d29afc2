#pragma once
// Loading bitmaps from bitmap files and from the program's bitmap resources.
//
// Bitmap files (BMP) are read at 1, 4, 8, 16, 24 and 32 bits per pixel,
// uncompressed (BI_RGB) or with bit fields (BI_BITFIELDS,
// BI_ALPHABITFIELDS), rows bottom-up or top-down, with the 12-byte core
// header or the 40-, 52-, 56-, 108- or 124-byte info headers. Compressed
// (RLE, JPEG, PNG inside BMP), truncated, oversized (a side over 16384 or
// more than 16777216 pixels) or otherwise malformed files load nothing.
// The result is always a 32-bit colour bitmap (palettes applied), or a
// monochrome one with LR_MONOCHROME.
//
// Bitmap resources: the program's resource layer registers the bytes of
// each bitmap (a bitmap file, with or without its 14-byte file header)
// under its numeric id with RegisterBitmapResource; LoadImageA and
// LoadBitmapA then load them by id (MAKEINTRESOURCEA(id)). All ids belong to
// the one executable: the module handle passed to the loaders is not
// consulted.
//
// Icon resources: each icon id has one or more images of different sizes,
// registered one by one with RegisterIconImage; LoadImageA (IMAGE_ICON) and
// LoadIconA make an icon (icon.h) of the size asked for from the closest.

#include <cstdint>
#include <span>

#include "platform/base/module_path.h"
#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/icon.h"

using HINSTANCE = HMODULE;

// A resource id passed where a name is expected.
inline LPCSTR MAKEINTRESOURCEA(WORD id) {
  return reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(id));
}
// True when `name` is a resource id made by MAKEINTRESOURCEA rather than text.
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0; }

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;

inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_MONOCHROME = 0x0001;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_LOADTRANSPARENT = 0x0020;  // accepted, no effect
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;      // icons: 0 sizes mean kIconSize; bitmaps keep their own size
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;  // accepted: every bitmap is 32-bit
inline constexpr UINT LR_SHARED = 0x8000;            // accepted: each load is a new bitmap or icon

// Loads a bitmap (IMAGE_BITMAP) or an icon (IMAGE_ICON); other types give null.
// Bitmaps:
// - with LR_LOADFROMFILE, `name` is the file's path and `module` is ignored;
// - otherwise `name` is MAKEINTRESOURCEA(id) of a registered resource.
// When width or height is not 0 the picture is stretched to that size.
// Icons come from registered icon resources only (MAKEINTRESOURCEA(id)). A 0
// width or height means kIconSize with LR_DEFAULTSIZE, else the size of the
// first image registered for the id; the image of exactly the size asked for
// is used as it is, otherwise the smallest larger one (or failing that the
// largest) is resized with good filtering.
// Returns the new bitmap or icon cast to HGDIOBJ (static_cast it to HBITMAP
// or HICON), owned by the caller (DeleteObject, DestroyIcon); null when
// nothing could be loaded.
HGDIOBJ LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags);
// LoadImageA of a resource id at its own size.
HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);
// The icon resource `name` (MAKEINTRESOURCEA(id)) at the system's icon size,
// kIconSize x kIconSize. Null when there is none.
HICON LoadIconA(HINSTANCE module, LPCSTR name);

// Makes `bytes` the bitmap resource `id`, replacing any earlier one. The
// bytes are not copied: they must outlive every load (resources are static
// data of the program). Thread-safe.
void RegisterBitmapResource(WORD id, std::span<const std::uint8_t> bytes);

// Adds one image to icon resource `id`; call it once per size. The bytes are
// a bitmap file (with its 14-byte file header) of 32 bits per pixel, BI_RGB,
// whose fourth byte is straight (not premultiplied) alpha; a picture whose
// alpha bytes are all 0 is taken as opaque, and other bitmap files load as
// opaque pictures. An image of the same size as an earlier one replaces it;
// bytes that do not decode are ignored. The bytes are not copied: they must
// outlive every load (resources are static data of the program). Thread-safe.
void RegisterIconImage(WORD id, std::span<const std::uint8_t> bytes);
