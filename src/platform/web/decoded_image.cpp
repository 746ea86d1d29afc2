// PNG through libpng's simplified reader, JPEG through libjpeg with its
// errors turned into a return instead of an exit.

#include "platform/web/decoded_image.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>
#include <png.h>

namespace vexmira::web {
namespace {

bool Acceptable(unsigned width, unsigned height) {
  // Both sides must be nonzero and no larger than kMaxImageSide, which is checked before any pixel
  // buffer is sized.
  return width > 0 && height > 0 && width <= static_cast<unsigned>(kMaxImageSide) &&
         height <= static_cast<unsigned>(kMaxImageSide);
}

bool IsPng(std::string_view bytes) { return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0; }
bool IsJpeg(std::string_view bytes) {
  // Only the first three bytes are checked here; libjpeg rejects a bad stream later.
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8 &&
         static_cast<unsigned char>(bytes[2]) == 0xFF;
}

std::optional<DecodedImage> DecodePng(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  // The size is checked from the header before pixels are allocated.
  if (!Acceptable(image.width, image.height)) {
    png_image_free(&image);
    return std::nullopt;
  }
  // BGRA bytes read as a little-endian 32-bit word give 0xAARRGGBB, the layout the JPEG path
  // builds too.
  image.format = PNG_FORMAT_BGRA;
  DecodedImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  // A stride of 0 lets libpng derive the row length from the width.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to the decoder.
struct JpegErrors {
  // `manager` comes first, so the `err` pointer, which points at it, can be cast back to the whole
  // JpegErrors in LeaveDecoder.
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

[[noreturn]] void LeaveDecoder(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->back, 1);
}
// Warnings and messages are dropped rather than printed.
void Silence(j_common_ptr) {}

// Everything the decoder changes lives behind `state`, so nothing the jump
// skips over has a destructor to run.
struct JpegState {
  // DecodeJpeg allocates this on the heap, so RunJpeg keeps no local with a destructor that a
  // longjmp would skip.
  jpeg_decompress_struct info;
  JpegErrors errors;
  std::vector<unsigned char> row;
  DecodedImage image;
};

bool RunJpeg(JpegState* state, std::string_view bytes) {
  state->info.err = jpeg_std_error(&state->errors.manager);
  state->errors.manager.error_exit = &LeaveDecoder;
  state->errors.manager.output_message = &Silence;
  // setjmp returns 0 at first and nonzero after a jump from LeaveDecoder, and then the decoder is
  // destroyed.
  if (setjmp(state->errors.back) != 0) {
    jpeg_destroy_decompress(&state->info);
    return false;
  }
  jpeg_create_decompress(&state->info);
  jpeg_mem_src(&state->info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&state->info, TRUE);
  if (!Acceptable(state->info.image_width, state->info.image_height)) {
    jpeg_destroy_decompress(&state->info);
    return false;
  }
  // RGB output gives three bytes per pixel, which is checked after start because output dimensions
  // and components are known only then.
  state->info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&state->info);
  const auto width = static_cast<std::size_t>(state->info.output_width);
  const auto height = static_cast<std::size_t>(state->info.output_height);
  if (state->info.output_components != 3 || !Acceptable(state->info.output_width, state->info.output_height)) {
    jpeg_destroy_decompress(&state->info);
    return false;
  }
  state->row.resize(width * 3);
  state->image.width = static_cast<int>(width);
  state->image.height = static_cast<int>(height);
  state->image.pixels.resize(width * height);
  while (state->info.output_scanline < state->info.output_height) {
    // The scanline count before reading is the index of the row about to be read.
    const std::size_t y = state->info.output_scanline;
    unsigned char* rows[1] = {state->row.data()};
    jpeg_read_scanlines(&state->info, rows, 1);
    std::uint32_t* out = state->image.pixels.data() + y * width;
    for (std::size_t x = 0; x < width; ++x) {
      const unsigned char* p = &state->row[x * 3];
      // Packs R, G and B as opaque 0xFFRRGGBB.
      out[x] = 0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
  }
  jpeg_finish_decompress(&state->info);
  jpeg_destroy_decompress(&state->info);
  return true;
}

std::optional<DecodedImage> DecodeJpeg(std::string_view bytes) {
  auto state = std::make_unique<JpegState>();
  if (!RunJpeg(state.get(), bytes)) return std::nullopt;
  return std::move(state->image);
}

}  // namespace

std::optional<DecodedImage> DecodeImage(std::string_view bytes) {
  // The format is chosen by the leading signature bytes; anything else gives no image.
  if (IsPng(bytes)) return DecodePng(bytes);
  if (IsJpeg(bytes)) return DecodeJpeg(bytes);
  return std::nullopt;
}

}  // namespace vexmira::web
