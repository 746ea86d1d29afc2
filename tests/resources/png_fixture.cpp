/*
 * Writes an RGBA image to a PNG file through libpng's simplified API, freeing the png_image
 * whether or not the write succeeds.
 */
#include "resources/png_fixture.h"

#include <png.h>

bool WritePngFile(const std::string& path, const RgbaImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  const bool written = png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return written;
}
