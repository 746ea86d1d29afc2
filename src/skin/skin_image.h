#pragma once
// Loading the images of a file skin. The skin's `Type` picks the reader:
// "png" goes through PngImage, "bmp" through the platform's bitmap file
// loader, whatever the file's extension.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gfx/gdi_object_ptr.h"

// Loads `path` into `bitmap` (which then owns the image) by `type`, compared
// without regard to case:
// - "png": the result of LoadPngBitmap;
// - "bmp": true, with the bitmap empty when the file could not be loaded;
// - anything else: false, the bitmap empty.
bool LoadSkinImage(const std::string& path, std::string_view type, UniqueBitmap& bitmap);

// Decodes a PNG file into a screen-compatible 32-bit bitmap; false (bitmap
// empty) when the file is missing, not a PNG, or damaged.
bool LoadPngBitmap(const std::string& path, UniqueBitmap& bitmap);

// Makes a screen-compatible bitmap of width x height and copies
// width x height x 4 bytes of `pixels` (blue, green, red, alpha; top row
// first) into it. False (bitmap empty) when no such bitmap can be made.
bool CreateBitmapFromPixels(int width, int height, const std::uint8_t* pixels, UniqueBitmap& bitmap);

// True when the file's first 8 bytes are the PNG signature. Anything but a
// regular file is false.
bool IsPngFile(const std::string& path);
