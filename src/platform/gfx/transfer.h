#pragma once
// The pixel transfer behind BitBlt, StretchBlt, PatBlt and StretchDIBits
// (private to the 2D layer).

#include <cstdint>
#include <optional>

#include "platform/gfx/device_context_impl.h"

// Where a transfer reads its source pixels.
struct SourcePixels {
  const Surface* surface = nullptr;
  RECT readable{0, 0, 0, 0};  // surface pixels that may be read
  POINT offset{0, 0};         // logical source coordinates to surface pixels
  bool monochrome = false;
  COLORREF background = 0;  // becomes 1 when colour meets a monochrome destination
};

SourcePixels SourceOf(const DeviceContext& dc);

struct TransferRect {
  int x;
  int y;
  int width;
  int height;
};

// Runs the raster operation `rop` over `destination` (logical coordinates of
// `dc`) with pixels of `source` from `from` (logical source coordinates),
// scaled when `scale` is set, else copied 1:1 from from.x, from.y. `source`
// may be null when the operation does not use it. False for a missing source
// or an empty source rectangle when one is needed.
bool Transfer(DeviceContext& dc, TransferRect destination, const SourcePixels* source, TransferRect from,
              std::uint32_t rop, bool scale);

// Fills out (width x height) with the pixels of `area` of `source` nearest to
// the sample points x = originX + (u + 0.5) * scaleX, y = originY + (v +
// 0.5) * scaleY (in surface pixels; ties take the lower pixel), clamped to
// `area`.
void SampleNearest(const Surface& source, const RECT& area, double originX, double scaleX, double originY,
                   double scaleY, std::uint32_t* out, int width, int height);
