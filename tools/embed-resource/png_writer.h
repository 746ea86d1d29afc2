#pragma once
// Encoding a picture as the bytes of a PNG file (8 bits per channel).

#include <cstdint>
#include <string>
#include <vector>

#include "rgba_image.h"

struct PngWriteResult {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty on success
};

// `image` (straight alpha, rows top-down) as an RGBA PNG, or with
// `withAlpha` false as an RGB PNG that leaves the alpha out.
PngWriteResult EncodePngFile(const RgbaImage& image, bool withAlpha);
