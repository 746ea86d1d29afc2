#pragma once
// Resizing pictures with an alpha channel (private to the 2D layer).

#include <memory>

#include "platform/gfx/surface.h"

// `source` (32-bit pixels, straight alpha) resized to width x height. Each
// axis is filtered with a tent whose radius is one source pixel when
// enlarging (bilinear) and one destination pixel's span when shrinking, so
// every source pixel counts. Colours are weighted by their alpha, so fully
// transparent pixels lend no colour to their neighbours. Null when a size is
// not positive or beyond the limits of Surface.
std::shared_ptr<Surface> ResampleWithAlpha(const Surface& source, int width, int height);
