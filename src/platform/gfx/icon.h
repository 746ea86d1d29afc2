#pragma once
// Icons: pictures with an alpha channel, drawn blended over what is already
// there.
//
// An icon holds one picture of 32-bit pixels whose alpha byte is straight
// (not premultiplied) coverage: 255 opaque, 0 transparent. Icons are made
// by LoadImageA / LoadIconA from the program's icon resources (load_image.h)
// or by CreateIconOnSurface. Whoever receives a new icon owns it and
// releases it with DestroyIcon; a destroyed or never-made handle is refused
// by every call here (FALSE or null), never dereferenced.

#include <memory>

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/surface.h"

// The sizes of icons on this desktop: GetSystemMetrics(SM_CXICON) and
// SM_CXSMICON (square).
inline constexpr int kIconSize = 32;
inline constexpr int kSmallIconSize = 16;

inline constexpr UINT DI_MASK = 0x0001;         // the mask only: opaque pixels turn black
inline constexpr UINT DI_IMAGE = 0x0002;        // the colours only, alpha ignored
inline constexpr UINT DI_NORMAL = 0x0003;       // colours blended by their alpha
inline constexpr UINT DI_COMPAT = 0x0004;       // accepted, no effect
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;  // a 0 width or height means kIconSize

// Draws the icon with its top-left corner at (x, y), at width x height
// (0 for the icon's own size, or kIconSize with DI_DEFAULTSIZE), scaled
// with good filtering when the sizes differ. With `background` (a brush
// handle or a system colour index + 1), that rectangle is filled first. The
// context's clip and origin apply. FALSE for an unknown context or icon.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background, UINT flags);
// DrawIconEx at kIconSize x kIconSize, blended.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

BOOL DestroyIcon(HICON icon);

struct ICONINFO {
  BOOL fIcon = TRUE;
  DWORD xHotspot = 0;  // the centre, for an icon
  DWORD yHotspot = 0;
  HBITMAP hbmMask = nullptr;   // monochrome: white (1) where the picture is transparent (alpha below 128)
  HBITMAP hbmColor = nullptr;  // 32-bit: the picture, its alpha byte included
};
// Describes the icon; the two bitmaps are new and belong to the caller.
BOOL GetIconInfo(HICON icon, ICONINFO* info);

// An icon showing `picture` (straight alpha), which it shares and which must
// not change afterwards. Null for a null, empty or monochrome surface.
HICON CreateIconOnSurface(std::shared_ptr<const Surface> picture);
// The picture of an icon, for the window layer and presenters that hand it
// on (a window's icon for task bars). Null for an unknown handle. It stays
// valid while the caller holds it, even after the icon is destroyed.
std::shared_ptr<const Surface> GetIconSurface(HICON icon);
