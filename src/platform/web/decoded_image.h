#pragma once
// Pictures of web pages, decoded from the bytes a fetch brought: PNG (any
// colour type, with its transparency) and JPEG. Pixels are 32-bit blue,
// green, red, alpha (not premultiplied), rows from the top. Pictures wider or
// taller than kMaxImageSide pixels are refused, as is anything malformed.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vexmira::web {

inline constexpr int kMaxImageSide = 4096;

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width x height, 0xAARRGGBB
};

std::optional<DecodedImage> DecodeImage(std::string_view bytes);

}  // namespace vexmira::web
