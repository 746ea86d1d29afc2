/*
 * Saves 32-bit pixels as an 8-bit RGB PNG through libpng. The arguments are checked and the file
 * opened, then every pixel's red, green and blue bytes are copied into row buffers with the top
 * byte dropped. With libpng's error jump armed, the header, rows and end are written.
 */
#include "platform/display/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace vexmira::display {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

void Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
}

}  // namespace

bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height, int stride,
              std::string* error) {
  // stride counts pixels per source row and may exceed width for padded rows.
  if (pixels == nullptr || width <= 0 || height <= 0 || stride < width) {
    Fail(error, "no pixels to write");
    return false;
  }
  // The file is closed by unique_ptr on every return, including the return after an error jump.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    Fail(error, "cannot open the file for writing");
    return false;
  }
  // With no error callbacks, libpng reports errors by longjmp to the buffer set below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    Fail(error, "cannot create the PNG writer");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Rows are converted before setjmp so no object with a destructor is
  // created between setjmp and a possible longjmp.
  std::vector<std::vector<png_byte>> rows(static_cast<size_t>(height),
                                          std::vector<png_byte>(static_cast<size_t>(width) * 3));
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
    png_byte* dst = rows[static_cast<size_t>(y)].data();
    for (int x = 0; x < width; ++x) {
      // Example: 0xFF102030 becomes the bytes 0x10, 0x20, 0x30; the top byte is not written.
      dst[3 * x + 0] = static_cast<png_byte>((src[x] >> 16) & 0xFF);
      dst[3 * x + 1] = static_cast<png_byte>((src[x] >> 8) & 0xFF);
      dst[3 * x + 2] = static_cast<png_byte>(src[x] & 0xFF);
    }
  }
  std::vector<png_bytep> rowPointers(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rowPointers[static_cast<size_t>(y)] = rows[static_cast<size_t>(y)].data();

  // A missing info struct takes the same exit as a libpng error; png_destroy_write_struct frees
  // whichever of the two structs exists.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    Fail(error, "the PNG library failed while writing");
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace vexmira::display
