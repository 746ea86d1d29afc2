/*
 * Creates bitmaps as surfaces registered in the GDI handle table and copies pixels between caller
 * buffers and those surfaces. Each creation path ends in AddBitmap, which wraps the surface in a
 * BitmapObject and returns its handle. SetBitmapBits and GetBitmapBits clamp to the size from
 * LayoutBytes. They then either copy colour rows raw or convert monochrome rows through WriteMono
 * and ReadMono, which pack one bit per pixel.
 */
#include "platform/gfx/bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/device_context_impl.h"
#include "platform/gfx/gdi_table.h"

namespace {

// Rounds up to whole 16-bit words: width 17 needs (32/16)*2 = 4 bytes, width 16 needs 2.
int MonoRowBytes(int width) { return ((width + 15) / 16) * 2; }

HBITMAP AddBitmap(std::shared_ptr<Surface> surface) {
  if (!surface) return nullptr;
  return GdiTable::Instance().Add(std::make_unique<BitmapObject>(std::move(surface)));
}

HBITMAP MakeBitmap(int width, int height, PixelFormat format) {
  // A zero width or a zero height alone is enough to take the 1 x 1 monochrome substitute.
  if (width == 0 || height == 0) return AddBitmap(Surface::Create(1, 1, PixelFormat::Monochrome));
  return AddBitmap(Surface::Create(width, height, format));
}

// Bytes of the SetBitmapBits layout for the whole surface.
std::size_t LayoutBytes(const Surface& surface) {
  // Example: a 10 x 3 colour surface gives 40 * 3 = 120 bytes; a 10 x 3 monochrome one gives 2 * 3
  // = 6.
  const std::size_t rowBytes = surface.IsMonochrome() ? static_cast<std::size_t>(MonoRowBytes(surface.Width()))
                                                      : static_cast<std::size_t>(surface.Width()) * 4;
  return rowBytes * static_cast<std::size_t>(surface.Height());
}

void WriteMono(Surface& surface, const std::uint8_t* bits, std::size_t byteCount) {
  const std::size_t rowBytes = static_cast<std::size_t>(MonoRowBytes(surface.Width()));
  for (int y = 0; y < surface.Height(); ++y) {
    const std::size_t rowStart = static_cast<std::size_t>(y) * rowBytes;
    std::uint32_t* row = surface.Row(y);
    for (int x = 0; x < surface.Width(); ++x) {
      // Pixel 9 of a row lives in byte rowStart + 1, at bit 7 - 1 = 6.
      const std::size_t at = rowStart + static_cast<std::size_t>(x / 8);
      // Short input stops the whole write, so the remaining pixels keep their old values.
      if (at >= byteCount) return;
      const bool white = (bits[at] >> (7 - x % 8)) & 1;
      row[x] = white ? kMonoWhite : kMonoBlack;
    }
  }
}

void ReadMono(const Surface& surface, std::uint8_t* bits, std::size_t byteCount) {
  const std::size_t rowBytes = static_cast<std::size_t>(MonoRowBytes(surface.Width()));
  // Zeroing first leaves padding bits and non-white pixels as 0, since only white pixels set bits
  // below.
  std::memset(bits, 0, byteCount);
  for (int y = 0; y < surface.Height(); ++y) {
    const std::size_t rowStart = static_cast<std::size_t>(y) * rowBytes;
    const std::uint32_t* row = surface.Row(y);
    for (int x = 0; x < surface.Width(); ++x) {
      const std::size_t at = rowStart + static_cast<std::size_t>(x / 8);
      if (at >= byteCount) return;
      if (row[x] & kMonoWhite) bits[at] = static_cast<std::uint8_t>(bits[at] | (0x80 >> (x % 8)));
    }
  }
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
  const PixelFormat format = bitsPerPixel == 1 ? PixelFormat::Monochrome : PixelFormat::Colour32;
  HBITMAP bitmap = MakeBitmap(width, height, format);
  // A zero-sized request is skipped because the 1 x 1 substitute is not the size that `bits`
  // describes.
  if (bitmap && bits && width != 0 && height != 0) {
    const Surface& surface = GdiTable::Instance().Find<BitmapObject>(bitmap)->Pixels();
    SetBitmapBits(bitmap, static_cast<DWORD>(LayoutBytes(surface)), bits);
  }
  return bitmap;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  const DeviceContext* live = nullptr;
  if (dc) {
    live = FindDc(dc);
    // A context handle that is not found fails instead of falling back to the screen.
    if (!live) return nullptr;
  }
  const bool monochrome = live && live->IsMonochrome();
  return MakeBitmap(width, height, monochrome ? PixelFormat::Monochrome : PixelFormat::Colour32);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD byteCount, const void* bits) {
  BitmapObject* live = GdiTable::Instance().Find<BitmapObject>(bitmap);
  if (!live || !bits) return 0;
  Surface& surface = live->Pixels();
  // Extra input beyond the bitmap's layout size is ignored, and the clamped count is what gets
  // returned.
  const std::size_t used = std::min<std::size_t>(byteCount, LayoutBytes(surface));
  if (surface.IsMonochrome()) {
    WriteMono(surface, static_cast<const std::uint8_t*>(bits), used);
  } else {
    std::memcpy(surface.Pixels(), bits, used);
  }
  return static_cast<LONG>(used);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG byteCount, void* bits) {
  BitmapObject* live = GdiTable::Instance().Find<BitmapObject>(bitmap);
  if (!live || !bits || byteCount <= 0) return 0;
  const Surface& surface = live->Pixels();
  const std::size_t copied = std::min<std::size_t>(static_cast<std::size_t>(byteCount), LayoutBytes(surface));
  if (surface.IsMonochrome()) {
    ReadMono(surface, static_cast<std::uint8_t*>(bits), copied);
  } else {
    std::memcpy(bits, surface.Pixels(), copied);
  }
  return static_cast<LONG>(copied);
}

std::shared_ptr<Surface> GetBitmapSurface(HBITMAP bitmap) {
  BitmapObject* live = GdiTable::Instance().Find<BitmapObject>(bitmap);
  // The shared pointer keeps the surface alive after the table entry goes.
  return live ? live->SharedSurface() : nullptr;
}

HBITMAP CreateBitmapOnSurface(std::shared_ptr<Surface> surface) { return AddBitmap(std::move(surface)); }
