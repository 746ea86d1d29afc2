#pragma once
// Translucent drawing on a device context, which the 2D layer's fills and
// blits do not do: the pixels under the area are read back, mixed and
// written again, so the context's clip still holds.

#include "platform/gfx/gdi.h"
#include "platform/web/decoded_image.h"

namespace vexmira::web {

// Fills `area` with `colour` (0x00BBGGRR) at `alpha` (0..255).
void BlendFill(HDC dc, const RECT& area, COLORREF colour, int alpha);

// Draws `image` scaled to `tile` (nearest pixel), mixed by its own alpha,
// only inside `limit` (logical coordinates, like `tile`). With `repeatX` or
// `repeatY` the tile repeats across `limit` that way.
void BlendImage(HDC dc, const DecodedImage& image, const RECT& tile, const RECT& limit, bool repeatX = false,
                bool repeatY = false);

}  // namespace vexmira::web
