/*
 * BuildBmp writes the info header first: either the 12-byte core form or a 40-byte or longer form,
 * followed by any masks and zero padding up to headerSize. It then writes the palette and the
 * pixel rows, each row padded to a multiple of four bytes. Rows are emitted bottom-up unless
 * topDown is set, and the 14-byte file header is placed in front only when withFileHeader is true.
 * Put16 and Put32 write every multi-byte field little-endian, low byte first.
 */
#pragma once
// Builds bitmap files byte by byte for reader tests.

#include <array>
#include <cstdint>
#include <vector>

// Every field defaults to a 1 by 1, bottom-up, 24-bit, uncompressed picture with a 40-byte header
// and no palette or masks.
struct BmpLayout {
  int width = 1;
  int height = 1;
  bool topDown = false;
  int bitCount = 24;
  std::uint32_t compression = 0;  // BI_RGB
  std::uint32_t headerSize = 40;  // 12 for the core header
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB entries
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
  int maskCount = 0;  // masks written (after a 40-byte header, or inside a larger one)
  // Picture rows from the top, unpadded, as the pixels are stored.
  std::vector<std::vector<std::uint8_t>> rows;
};

// Low byte first; bits above 16 are dropped.
inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

inline std::vector<std::uint8_t> BuildBmp(const BmpLayout& layout, bool withFileHeader = true) {
  std::vector<std::uint8_t> info;
  Put32(info, layout.headerSize);
  // The core header holds 16-bit width and height with no compression or palette count, and no
  // top-down sign is written.
  if (layout.headerSize == 12) {
    Put16(info, static_cast<std::uint32_t>(layout.width));
    Put16(info, static_cast<std::uint32_t>(layout.height));
    Put16(info, 1);
    Put16(info, static_cast<std::uint32_t>(layout.bitCount));
  } else {
    Put32(info, static_cast<std::uint32_t>(layout.width));
    // A negative height marks the rows as stored top-down.
    Put32(info, static_cast<std::uint32_t>(layout.topDown ? -layout.height : layout.height));
    Put16(info, 1);
    Put16(info, static_cast<std::uint32_t>(layout.bitCount));
    Put32(info, layout.compression);
    // Image size 0 is followed by the horizontal and vertical resolution fields.
    Put32(info, 0);
    Put32(info, 2835);
    Put32(info, 2835);
    // The colours-used count is exactly the palette's length.
    Put32(info, static_cast<std::uint32_t>(layout.palette.size()));
    Put32(info, 0);
    // With a 40-byte header the masks follow it and the padding loop adds nothing; in a larger
    // header they fill its mask slots before the zero padding.
    for (int i = 0; i < layout.maskCount; ++i) Put32(info, layout.masks[static_cast<std::size_t>(i)]);
    while (info.size() < layout.headerSize) info.push_back(0);
  }
  for (std::uint32_t colour : layout.palette) {
    info.push_back(static_cast<std::uint8_t>(colour));
    info.push_back(static_cast<std::uint8_t>(colour >> 8));
    info.push_back(static_cast<std::uint8_t>(colour >> 16));
    // Core-header palette entries are three bytes, blue, green, red; all others carry a fourth
    // zero byte.
    if (layout.headerSize != 12) info.push_back(0);
  }
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < layout.height; ++i) {
    // Bottom-up files store the last picture row first: with height 2, i = 0 writes rows[1].
    const auto& row = layout.rows[static_cast<std::size_t>(layout.topDown ? i : layout.height - 1 - i)];
    pixels.insert(pixels.end(), row.begin(), row.end());
    while (pixels.size() % 4 != 0) pixels.push_back(0);
  }
  std::vector<std::uint8_t> file;
  if (withFileHeader) {
    file.push_back('B');
    file.push_back('M');
    // A 3-pixel 24-bit row is 9 bytes padded to 12, so a 3 by 2 picture gives 14 + 40 + 24 = 78.
    Put32(file, static_cast<std::uint32_t>(14 + info.size() + pixels.size()));
    Put32(file, 0);
    // The pixel offset is 14 + info.size(), and info already includes the palette.
    Put32(file, static_cast<std::uint32_t>(14 + info.size()));
  }
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}
