/*
 * Converts between DIB memory layouts and surfaces of 32-bit pixels. GetDIBits copies bitmap rows
 * out to a buffer, and SetDIBits copies rows from a buffer into a bitmap. StretchDIBits decodes a
 * whole DIB into a temporary colour surface and hands it to Transfer. All three accept only 24- or
 * 32-bit BI_RGB layouts within Surface::kMaxSide, and SurfaceRow maps the DIB's row order onto
 * surface rows.
 */
#include "platform/gfx/dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/gdi_table.h"
#include "platform/gfx/pixel_ops.h"
#include "platform/gfx/transfer.h"

namespace {

// The width must be positive. The height may be negative for a top-down DIB, but never zero.
bool SupportedLayout(const BITMAPINFOHEADER& header) {
  return (header.biBitCount == 24 || header.biBitCount == 32) && header.biCompression == BI_RGB &&
         header.biWidth > 0 && header.biHeight != 0 && header.biWidth <= Surface::kMaxSide &&
         std::abs(static_cast<long>(header.biHeight)) <= Surface::kMaxSide;
}

int AbsoluteHeight(const BITMAPINFOHEADER& header) { return static_cast<int>(std::abs(static_cast<long>(header.biHeight))); }

// Surface row for DIB row `row` (DIB rows run bottom-up for a positive height).
int SurfaceRow(const BITMAPINFOHEADER& header, int row) {
  // Example: with biHeight 4, DIB row 0 is surface row 3; with biHeight -4, DIB row 0 is surface
  // row 0.
  return header.biHeight > 0 ? AbsoluteHeight(header) - 1 - row : row;
}

void ReadRow(const std::uint8_t* in, int bitCount, std::uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    // Each pixel takes 3 or 4 bytes (blue, green, red, then alpha), packed as alpha<<24 | red<<16
    // | green<<8 | blue. For 24-bit pixels the alpha is 0.
    const std::uint8_t* p = in + static_cast<std::size_t>(x) * static_cast<std::size_t>(bitCount / 8);
    const std::uint32_t alpha = bitCount == 32 ? static_cast<std::uint32_t>(p[3]) << 24 : 0;
    out[x] = alpha | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
  }
}

// Does the reverse of ReadRow, dropping the top byte for 24-bit output; the row's padding bytes
// are left as they are.
void WriteRow(const std::uint32_t* in, int width, int bitCount, std::uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    std::uint8_t* p = out + static_cast<std::size_t>(x) * static_cast<std::size_t>(bitCount / 8);
    p[0] = static_cast<std::uint8_t>(in[x]);
    p[1] = static_cast<std::uint8_t>(in[x] >> 8);
    p[2] = static_cast<std::uint8_t>(in[x] >> 16);
    if (bitCount == 32) p[3] = static_cast<std::uint8_t>(in[x] >> 24);
  }
}

}  // namespace

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
  BitmapObject* live = GdiTable::Instance().Find<BitmapObject>(bitmap);
  if (!live || !info) return 0;
  const Surface& surface = live->Pixels();
  BITMAPINFOHEADER& header = info->bmiHeader;
  // Header query: describes the bitmap as a positive-height 32-bit DIB. Example: 3 x 2 pixels
  // gives 12 bytes per row and a biSizeImage of 24.
  if (!bits && header.biBitCount == 0) {
    header.biWidth = surface.Width();
    header.biHeight = surface.Height();
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = DibRowBytes(surface.Width(), 32) * static_cast<DWORD>(surface.Height());
    return TRUE;
  }
  // The header must match the bitmap's size exactly; neither function crops or scales.
  if (!SupportedLayout(header) || header.biWidth != surface.Width() || AbsoluteHeight(header) != surface.Height()) {
    return 0;
  }
  const DWORD rowBytes = DibRowBytes(header.biWidth, header.biBitCount);
  header.biSizeImage = rowBytes * static_cast<DWORD>(surface.Height());
  // With a valid header and null bits, only biSizeImage is filled in.
  if (!bits) return TRUE;
  const UINT height = static_cast<UINT>(surface.Height());
  if (start >= height) return 0;
  const UINT end = start + std::min(lines, height - start);
  auto* out = static_cast<std::uint8_t*>(bits);
  for (UINT row = start; row < end; ++row) {
    // The buffer is indexed from `start`, so row `start` lands at the beginning of `bits`.
    WriteRow(surface.Row(SurfaceRow(header, static_cast<int>(row))), surface.Width(), header.biBitCount,
             out + static_cast<std::size_t>(row - start) * rowBytes);
  }
  return static_cast<int>(end - start);
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT) {
  BitmapObject* live = GdiTable::Instance().Find<BitmapObject>(bitmap);
  if (!live || !info || !bits) return 0;
  Surface& surface = live->Pixels();
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (!SupportedLayout(header) || header.biWidth != surface.Width() || AbsoluteHeight(header) != surface.Height()) {
    return 0;
  }
  const DWORD rowBytes = DibRowBytes(header.biWidth, header.biBitCount);
  const UINT height = static_cast<UINT>(surface.Height());
  if (start >= height) return 0;
  const UINT end = start + std::min(lines, height - start);
  const auto* in = static_cast<const std::uint8_t*>(bits);
  for (UINT row = start; row < end; ++row) {
    std::uint32_t* target = surface.Row(SurfaceRow(header, static_cast<int>(row)));
    ReadRow(in + static_cast<std::size_t>(row - start) * rowBytes, header.biBitCount, target, surface.Width());
    if (surface.IsMonochrome()) {
      // Alpha is masked off before each colour is reduced to the monochrome pixel value.
      for (int x = 0; x < surface.Width(); ++x) target[x] = MonoFromColour(ColourFromPixel(target[x] & 0xFFFFFF));
    }
  }
  return static_cast<int>(end - start);
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD rop) {
  DeviceContext* live = FindDc(dc);
  if (!live || !info || !bits || !SupportedLayout(info->bmiHeader)) return 0;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // The picture is always a colour surface, and the whole DIB is decoded whatever the source
  // rectangle.
  std::shared_ptr<Surface> picture = Surface::Create(header.biWidth, AbsoluteHeight(header), PixelFormat::Colour32);
  if (!picture) return 0;
  const DWORD rowBytes = DibRowBytes(header.biWidth, header.biBitCount);
  const auto* in = static_cast<const std::uint8_t*>(bits);
  for (int row = 0; row < picture->Height(); ++row) {
    ReadRow(in + static_cast<std::size_t>(row) * rowBytes, header.biBitCount, picture->Row(SurfaceRow(header, row)),
            picture->Width());
  }
  SourcePixels source;
  source.surface = picture.get();
  source.readable = RECT{0, 0, picture->Width(), picture->Height()};
  // A bottom-up picture counts ySource from its bottom row.
  const int top = header.biHeight > 0 ? picture->Height() - ySource - sourceHeight : ySource;
  if (!Transfer(*live, TransferRect{x, y, width, height}, &source, TransferRect{xSource, top, sourceWidth, sourceHeight},
                rop, /*scale=*/true)) {
    return 0;
  }
  // Returns sourceHeight as passed in, not the rows that survived clipping.
  return sourceHeight;
}
