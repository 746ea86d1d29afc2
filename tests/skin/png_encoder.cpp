/*
 * Builds a PNG file in memory from a PngLayout. EncodePng creates the libpng writer, gathers row
 * pointers and calls WriteAll, which sets the header, any palette and transparency chunks, and
 * streams the file through Append into a string. A libpng error jumps back into WriteAll, which
 * returns false, and EncodePng then returns an empty string. The writer structures are destroyed
 * on both paths.
 */
#include "skin/png_encoder.h"

namespace {

// The I/O pointer is the output string given to png_set_write_fn, and each chunk of output is
// appended to it.
void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Output goes to memory, so there is nothing to flush.
void Flush(png_structp) {}

// Only plain values live here: libpng jumps back to the setjmp on error.
bool WriteAll(png_structp png, png_infop info, const PngLayout* layout, png_bytepp rows, std::string* out) {
  // setjmp returns nonzero when libpng jumps back after an error; this is why the function holds
  // only plain values that need no cleanup.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout->width), static_cast<png_uint_32>(layout->height),
               layout->bitDepth, layout->colourType, layout->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!layout->palette.empty()) {
    png_set_PLTE(png, info, layout->palette.data(), static_cast<int>(layout->palette.size()));
  }
  if (!layout->paletteAlpha.empty()) {
    png_set_tRNS(png, info, layout->paletteAlpha.data(), static_cast<int>(layout->paletteAlpha.size()), nullptr);
  }
  if (layout->transparentColour) {
    png_color_16 colour = *layout->transparentColour;
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

std::string EncodePng(const PngLayout& layout) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_bytep> rows;
  // The pointers borrow the layout's own rows; libpng reads `height` rows, so layout.rows must
  // hold at least that many, each long enough for the width and bit depth.
  for (const auto& row : layout.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  std::string out;
  const bool written = info && WriteAll(png, info, &layout, rows.data(), &out);
  // When the info struct could not be created, null is passed in its place.
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return written ? out : std::string();
}
