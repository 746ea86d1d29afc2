#pragma once
// Encoding a picture as the bytes of a bitmap file: the 14-byte file header,
// the 40-byte info header (BI_RGB, no palette) and the rows bottom-up, each
// padded to a multiple of 4 bytes, pixels in the order B, G, R (, A).

#include <cstdint>
#include <string>
#include <vector>

#include "rgba_image.h"

struct RgbColour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const RgbColour&) const = default;
};

enum class BitmapKind {
  // 24 bits per pixel. Every pixel of the picture must be fully opaque.
  Opaque,
  // 32 bits per pixel, the 4th byte the straight alpha (icons).
  Alpha,
  // 24 bits per pixel for a shape cut out by a key colour (skin
  // backgrounds): a pixel with alpha below 128 becomes exactly the key
  // colour; any other pixel becomes opaque with its own colour. PNG colours
  // are straight, so an edge pixel keeps its full colour and never blends
  // towards the key colour. A kept pixel that happens to equal the key colour
  // is moved one step off it, so the shape is exactly the alpha mask.
  Keyed,
};

struct BitmapEncoding {
  BitmapKind kind = BitmapKind::Opaque;
  RgbColour keyColour;  // with BitmapKind::Keyed
};

struct EncodeResult {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty on success
};

EncodeResult EncodeBitmapFile(const RgbaImage& image, const BitmapEncoding& encoding);

struct StoredPictureResult {
  RgbaImage image;
  std::string error;  // empty on success
};

// The picture's pixels as `encoding` stores them, still R, G, B, A and rows
// top-down: what a PNG file of the same picture holds. A keyed picture's
// cut-out pixels are the key colour with alpha 0, its other pixels opaque;
// the other kinds keep every pixel (an opaque picture must be opaque).
StoredPictureResult StoredPicture(const RgbaImage& image, const BitmapEncoding& encoding);

// Alpha at or above this keeps a pixel of a keyed bitmap.
inline constexpr std::uint8_t kKeyedAlphaThreshold = 128;
