#pragma once
// The program's icon resources (private to the 2D layer; RegisterIconImage
// in load_image.h fills them).

#include "platform/gfx/gdi_handles.h"

// A new icon of resource `id` at width x height: a 0 width or height is the
// icon size with LR_DEFAULTSIZE, else the first registered image's own. The
// registered image of exactly that size is used as it is; otherwise the
// smallest one at least that large, or failing that the largest, is
// resized with good filtering. Null when `id` has no image that decodes.
HICON LoadIconResource(WORD id, int width, int height, UINT flags);
