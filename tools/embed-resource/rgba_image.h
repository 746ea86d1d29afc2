#pragma once
// A decoded picture: 8 bits per channel in the order R, G, B, A, alpha
// straight (not premultiplied), rows top-down with no padding.

#include <cstdint>
#include <vector>

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};
