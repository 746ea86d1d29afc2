/*
 * Exposes the three block-transfer calls, which pack their arguments into a destination rectangle
 * and a source rectangle and pass them to Run. Run resolves the handles and calls Transfer. BitBlt
 * uses one size for both sides, StretchBlt gives the source its own size and asks for scaling, and
 * PatBlt passes no source at all.
 */
#include "platform/gfx/blit.h"

#include "platform/gfx/transfer.h"

namespace {

BOOL Run(HDC dc, TransferRect destination, HDC source, TransferRect from, DWORD rop, bool scale) {
  DeviceContext* target = FindDc(dc);
  if (!target) return FALSE;
  std::optional<SourcePixels> pixels;
  // A null source handle reaches Transfer as a null pointer, but a non-null handle that names no
  // context fails the whole call.
  if (source) {
    const DeviceContext* sourceDc = FindDc(source);
    if (!sourceDc) return FALSE;
    pixels = SourceOf(*sourceDc);
  }
  return Transfer(*target, destination, pixels ? &*pixels : nullptr, from, rop, scale) ? TRUE : FALSE;
}

}  // namespace

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop) {
  return Run(dc, TransferRect{x, y, width, height}, source, TransferRect{xSource, ySource, width, height}, rop,
             /*scale=*/false);
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                int sourceWidth, int sourceHeight, DWORD rop) {
  return Run(dc, TransferRect{x, y, width, height}, source,
             TransferRect{xSource, ySource, sourceWidth, sourceHeight}, rop, /*scale=*/true);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  // The source rectangle is all zeros because no source is passed.
  return Run(dc, TransferRect{x, y, width, height}, nullptr, TransferRect{0, 0, 0, 0}, rop, /*scale=*/false);
}
