// Feeds arbitrary bytes to the bitmap file reader, with and without the
// file header (as files and as resources hold them).

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gfx/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  for (const bool withFileHeader : {true, false}) {
    const std::optional<DecodedImage> image = DecodeBmp(bytes, withFileHeader);
    if (image && image->pixels.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height)) {
      __builtin_trap();
    }
  }
  return 0;
}
