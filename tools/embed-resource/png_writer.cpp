/*
 * Encodes an RGBA image as PNG bytes in memory with libpng's simplified writer, first packing a
 * copy of the pixels to RGB when alpha is left out.
 */
#include "png_writer.h"

#include <png.h>

#include <memory>

namespace {

struct ImageReleaser {
  void operator()(png_image* image) const { png_image_free(image); }
};

}  // namespace

PngWriteResult EncodePngFile(const RgbaImage& image, bool withAlpha) {
  PngWriteResult result;
  // The buffer must hold exactly width x height x 4 bytes; a 2 x 3 image needs 24.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    result.error = "the picture is empty or its pixel buffer does not match its size";
    return result;
  }
  std::vector<std::uint8_t> pixels = image.pixels;
  if (!withAlpha) {
    // Pack R, G, B, A into R, G, B in place.
    std::size_t to = 0;
    // The write index gains 3 per pixel and the read index 4, so no byte is overwritten before it
    // is read.
    for (std::size_t from = 0; from < pixels.size(); from += 4) {
      pixels[to++] = pixels[from];
      pixels[to++] = pixels[from + 1];
      pixels[to++] = pixels[from + 2];
    }
    pixels.resize(to);
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const std::unique_ptr<png_image, ImageReleaser> release(&png);
  result.bytes.resize(PNG_IMAGE_PNG_SIZE_MAX(png));
  // Passed in as the buffer's capacity and set by the writer to the encoded length, which the
  // resize below keeps.
  png_alloc_size_t size = result.bytes.size();
  if (png_image_write_to_memory(&png, result.bytes.data(), &size, 0, pixels.data(), 0, nullptr) == 0) {
    result.bytes.clear();
    result.error = png.message;
    return result;
  }
  result.bytes.resize(size);
  return result;
}
