/*
 * Turns a skin image file into an owned bitmap, picking the decoder by the skin's Type: PNG data
 * is decoded by PngImage and copied into a screen-compatible bitmap, while BMP files go to the
 * platform loader.
 */
#include "skin/skin_image.h"

#include <png.h>

#include <strings.h>

#include <array>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/load_image.h"
#include "skin/png_image.h"
#include "skin/regular_file.h"

namespace {

bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  // Sizes are compared first, so "PNG" matches "png" but "pngx" does not.
  return text.size() == word.size() && ::strncasecmp(text.data(), word.data(), word.size()) == 0;
}

}  // namespace

bool LoadSkinImage(const std::string& path, std::string_view type, UniqueBitmap& bitmap) {
  if (EqualsIgnoringCase(type, "png")) return LoadPngBitmap(path, bitmap);
  if (EqualsIgnoringCase(type, "bmp")) {
    // With no module handle and LR_LOADFROMFILE, the path names a file on disk.
    HGDIOBJ loaded = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                LR_CREATEDIBSECTION | LR_DEFAULTSIZE | LR_LOADFROMFILE);
    bitmap.Reset(static_cast<HBITMAP>(loaded));
    return true;
  }
  return false;
}

bool LoadPngBitmap(const std::string& path, UniqueBitmap& bitmap) {
  PngImage image;
  if (!image.Load(path)) return false;
  return CreateBitmapFromPixels(image.GetWidth(), image.GetHeight(), image.GetPixels(), bitmap);
}

bool CreateBitmapFromPixels(int width, int height, const std::uint8_t* pixels, UniqueBitmap& bitmap) {
  if (width <= 0 || height <= 0 || !pixels) return false;
  UniqueDC screen(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
  UniqueBitmap made(CreateCompatibleBitmap(screen.Get(), width, height));
  if (!made) return false;
  // Four bytes per pixel: a 16 x 16 image copies 1024 bytes.
  const auto bytes = static_cast<DWORD>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  SetBitmapBits(made.Get(), bytes, pixels);
  bitmap = std::move(made);
  return true;
}

bool IsPngFile(const std::string& path) {
  UniqueFile file = OpenRegularFile(path);
  if (!file) return false;
  std::array<std::uint8_t, 8> signature{};
  // A file shorter than the 8-byte signature is not a PNG.
  if (std::fread(signature.data(), 1, signature.size(), file.get()) < signature.size()) return false;
  return png_sig_cmp(signature.data(), 0, signature.size()) == 0;
}
