/*
 * Draws, describes, creates and destroys icons kept as IconObject entries in GdiTable. DrawIconEx
 * resolves the context and the icon and may fill a background first. It then resamples the picture
 * to the requested size and walks the clipped target region pixel by pixel through Combine.
 * Combine picks blending, a colour copy or masking from the flags, and converts the result for a
 * monochrome target. GetIconInfo splits the picture into a fresh colour bitmap and a mask taken
 * from the alpha.
 */
#include "platform/gfx/icon.h"

#include <algorithm>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/device_context_impl.h"
#include "platform/gfx/gdi_table.h"
#include "platform/gfx/pixel_ops.h"
#include "platform/gfx/resample.h"
#include "platform/gfx/shapes.h"

namespace {

IconObject* FindIcon(HICON icon) { return GdiTable::Instance().Find<IconObject>(icon); }

// `over` (straight alpha) blended onto the colour pixel `under`, whose alpha byte stays.
std::uint32_t Blend(std::uint32_t over, std::uint32_t under) {
  const std::uint32_t a = over >> 24;
  // Fully opaque and fully transparent pixels skip the arithmetic.
  if (a == 255) return (under & 0xFF000000u) | (over & 0x00FFFFFFu);
  if (a == 0) return under;
  std::uint32_t out = under & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t s = (over >> shift) & 0xFF;
    const std::uint32_t d = (under >> shift) & 0xFF;
    // Rounded to nearest: alpha 128 with source 255 over destination 0 gives (32640 + 127) / 255 =
    // 128.
    out |= (((s * a + d * (255 - a)) + 127) / 255) << shift;
  }
  return out;
}

std::uint32_t Combine(std::uint32_t picture, std::uint32_t under, UINT flags, bool monochrome) {
  std::uint32_t result = under;
  // Masking with DI_NORMAL keeps only the two mode bits, so DI_COMPAT and DI_DEFAULTSIZE never
  // change the mode.
  switch (flags & DI_NORMAL) {
    case DI_NORMAL:
      result = Blend(picture, under);
      break;
    case DI_IMAGE:
      result = (under & 0xFF000000u) | (picture & 0x00FFFFFFu);
      break;
    case DI_MASK:
      // Pixels at least half opaque turn black, keeping the destination's alpha byte; the rest are
      // left as they are.
      if ((picture >> 24) >= 128) result = under & 0xFF000000u;
      break;
    default:
      break;
  }
  return monochrome ? MonoFromColour(ColourFromPixel(result & 0x00FFFFFFu)) : result;
}

}  // namespace

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH background, UINT flags) {
  DeviceContext* live = FindDc(dc);
  IconObject* object = FindIcon(icon);
  if (!live || !object || width < 0 || height < 0) return FALSE;
  // This shared reference keeps the pixels alive for the whole draw, even if the icon is destroyed
  // meanwhile.
  std::shared_ptr<const Surface> picture = object->SharedPicture();
  if (width == 0) width = (flags & DI_DEFAULTSIZE) ? kIconSize : picture->Width();
  if (height == 0) height = (flags & DI_DEFAULTSIZE) ? kIconSize : picture->Height();
  if (background) {
    const RECT area{x, y, x + width, y + height};
    FillRect(dc, &area, background);
  }
  // With neither mode bit set, only the background is drawn.
  if ((flags & DI_NORMAL) == 0) return TRUE;
  if (width != picture->Width() || height != picture->Height()) {
    std::shared_ptr<Surface> resized = ResampleWithAlpha(*picture, width, height);
    if (!resized) return FALSE;
    picture = std::move(resized);
  }
  std::optional<PaintTarget> target = live->Target();
  if (!target) return TRUE;
  // Converted through the context's origin to surface pixels, then cut to the clip, so pixels
  // outside it are never read or written.
  const RECT placed = target->ToSurface(RECT{x, y, x + width, y + height});
  PixelRegion area(placed);
  area.Intersect(target->clip);
  for (const pixman_box32_t& box : area.Boxes()) {
    for (int row = box.y1; row < box.y2; ++row) {
      const std::uint32_t* from = picture->Row(row - placed.top);
      std::uint32_t* to = target->surface->Row(row);
      // Example: with the placed left edge at 10, surface column 12 reads picture column 2.
      for (int column = box.x1; column < box.x2; ++column)
        to[column] = Combine(from[column - placed.left], to[column], flags, target->monochrome);
    }
  }
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  // Zero sizes with DI_DEFAULTSIZE make a 32 by 32 draw.
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

BOOL DestroyIcon(HICON icon) {
  GdiTable& table = GdiTable::Instance();
  // Checking the kind first keeps DestroyIcon from deleting a bitmap or any other non-icon handle.
  IconObject* object = table.Find<IconObject>(icon);
  return object && table.DeleteObject(icon) ? TRUE : FALSE;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  IconObject* object = FindIcon(icon);
  if (!object || !info) return FALSE;
  const Surface& picture = object->Picture();
  std::shared_ptr<Surface> colour = Surface::Create(picture.Width(), picture.Height(), PixelFormat::Colour32);
  std::shared_ptr<Surface> mask = Surface::Create(picture.Width(), picture.Height(), PixelFormat::Monochrome);
  if (!colour || !mask) return FALSE;
  const std::size_t count = static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height());
  std::copy_n(picture.Pixels(), count, colour->Pixels());
  // A pixel below half opacity becomes mask white, so alpha 127 counts as transparent and 128 does
  // not.
  for (std::size_t i = 0; i < count; ++i) mask->Pixels()[i] = (picture.Pixels()[i] >> 24) < 128 ? kMonoWhite : kMonoBlack;
  *info = ICONINFO{};
  info->fIcon = TRUE;
  // A 32 pixel icon gets its hotspot at (16, 16); odd sizes round down.
  info->xHotspot = static_cast<DWORD>(picture.Width() / 2);
  info->yHotspot = static_cast<DWORD>(picture.Height() / 2);
  info->hbmColor = CreateBitmapOnSurface(std::move(colour));
  info->hbmMask = CreateBitmapOnSurface(std::move(mask));
  return TRUE;
}

HICON CreateIconOnSurface(std::shared_ptr<const Surface> picture) {
  // Such a surface is refused before any table entry is made, so every icon has at least one
  // colour pixel.
  if (!picture || picture->IsMonochrome() || picture->Width() <= 0 || picture->Height() <= 0) return nullptr;
  return GdiTable::Instance().Add(std::make_unique<IconObject>(std::move(picture)));
}

std::shared_ptr<const Surface> GetIconSurface(HICON icon) {
  IconObject* object = FindIcon(icon);
  return object ? object->SharedPicture() : nullptr;
}
