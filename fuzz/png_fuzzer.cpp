// Feeds arbitrary bytes to the PNG reader: it must fail cleanly or decode,
// never crash, hang or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "skin/png_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::FILE* stream = ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!stream) return 0;
  PngImage image;
  if (image.LoadStream(stream)) {
    // Touch every decoded byte so a short buffer shows up.
    const std::size_t bytes = static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight()) * 4;
    volatile std::uint8_t sum = 0;
    for (std::size_t i = 0; i < bytes; ++i) sum = static_cast<std::uint8_t>(sum + image.GetPixels()[i]);
  }
  std::fclose(stream);
  return 0;
}
