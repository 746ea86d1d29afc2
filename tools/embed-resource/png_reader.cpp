/*
 * Decodes a PNG file with libpng's simplified reader into 8-bit RGBA, giving either a whole image
 * or an error text that begins with the path.
 */
#include "png_reader.h"

#include <png.h>

#include <memory>

namespace {

struct ImageReleaser {
  void operator()(png_image* image) const { png_image_free(image); }
};

}  // namespace

PngReadResult ReadPngFile(const std::string& path) {
  PngReadResult result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Frees libpng's read state on every return, the early error ones included.
  const std::unique_ptr<png_image, ImageReleaser> release(&image);
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    result.error = path + ": " + image.message;
    return result;
  }
  // Set before PNG_IMAGE_SIZE, which sizes the buffer by format: 4 bytes a pixel, so 2 x 3 pixels
  // take 24.
  image.format = PNG_FORMAT_RGBA;
  result.image.width = static_cast<int>(image.width);
  result.image.height = static_cast<int>(image.height);
  result.image.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, result.image.pixels.data(), 0, nullptr) == 0) {
    result.error = path + ": " + image.message;
    result.image = RgbaImage{};
  }
  return result;
}
