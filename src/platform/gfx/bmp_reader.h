#pragma once
// Decodes bitmap files (see load_image.h for what is read and refused).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A decoded picture: width x height pixels of 0xAARRGGBB (bytes blue, green,
// red, alpha), rows from the top. Alpha is the file's own where it has one
// (32-bit pixels, an alpha bit field), else 0.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

inline constexpr int kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 24;

// The picture in `file` (a whole bitmap file, or with `hasFileHeader` false
// the bytes from the info header on, as bitmap resources hold them);
// nothing for anything malformed. Never reads outside `file`.
std::optional<DecodedImage> DecodeBmp(std::span<const std::uint8_t> file, bool hasFileHeader = true);
