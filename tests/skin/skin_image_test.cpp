// Loading skin images by the skin's type, into platform bitmaps.

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/bmp_builder.h"
#include "platform/gfx/gdi.h"
#include "skin/png_encoder.h"
#include "skin/skin_image.h"
#include "support/temp_dir.h"

namespace {

// Pixel bytes are red, green, blue in order, giving (10,20,30) and (40,50,60).
std::string TwoPixelPng() {
  PngLayout layout;
  layout.width = 2;
  layout.height = 1;
  layout.rows = {{10, 20, 30, 40, 50, 60}};
  return EncodePng(layout);
}

// A 2 x 1 bitmap file with the same two pixels.
std::string TwoPixelBmp() {
  // Bitmap rows hold blue, green, red, so these bytes describe the same two pixels as the PNG.
  BmpLayout layout;
  layout.width = 2;
  layout.height = 1;
  layout.rows = {{30, 20, 10, 60, 50, 40}};
  const std::vector<std::uint8_t> bytes = BuildBmp(layout);
  return std::string(bytes.begin(), bytes.end());
}

// Reads the size with GetObjectA, then each pixel row by row through a DC that the bitmap is
// selected into and then taken out of.
std::vector<COLORREF> PixelsOf(HBITMAP bitmap) {
  BITMAP description{};
  GetObjectA(bitmap, sizeof(description), &description);
  UniqueDC dc(CreateCompatibleDC(nullptr));
  HGDIOBJ previous = SelectObject(dc.Get(), bitmap);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < description.bmHeight; ++y)
    for (int x = 0; x < description.bmWidth; ++x) pixels.push_back(GetPixel(dc.Get(), x, y));
  SelectObject(dc.Get(), previous);
  return pixels;
}

const std::vector<COLORREF> kTwoPixels = {RGB(10, 20, 30), RGB(40, 50, 60)};

TEST(LoadSkinImage, PngTypeDecodesIntoAColourBitmap) {
  TempDir dir;
  UniqueBitmap bitmap;
  // The type is matched in any letter case.
  ASSERT_TRUE(LoadSkinImage(dir.Write("back.png", TwoPixelPng()), "PnG", bitmap));
  ASSERT_TRUE(bitmap);
  BITMAP description{};
  GetObjectA(bitmap.Get(), sizeof(description), &description);
  EXPECT_EQ(description.bmBitsPixel, 32);
  EXPECT_EQ(PixelsOf(bitmap.Get()), kTwoPixels);
}

TEST(LoadSkinImage, BmpTypeUsesTheBitmapLoaderWhateverTheExtension) {
  TempDir dir;
  UniqueBitmap bitmap;
  // The loader is chosen by the type, not the file name, so a BMP file named .png loads.
  ASSERT_TRUE(LoadSkinImage(dir.Write("back.png", TwoPixelBmp()), "bmp", bitmap));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(PixelsOf(bitmap.Get()), kTwoPixels);
}

TEST(LoadSkinImage, APngLoadedAsBmpSucceedsWithAnEmptyBitmap) {
  TempDir dir;
  UniqueBitmap bitmap;
  // Success here only means the loader ran; callers must also check that the bitmap is non-empty.
  EXPECT_TRUE(LoadSkinImage(dir.Write("back.png", TwoPixelPng()), "BMP", bitmap));
  EXPECT_FALSE(bitmap);
}

TEST(LoadSkinImage, OtherTypesAndMissingPngsFail) {
  TempDir dir;
  const std::string path = dir.Write("back.png", TwoPixelPng());
  UniqueBitmap bitmap;
  EXPECT_FALSE(LoadSkinImage(path, "jpg", bitmap));
  EXPECT_FALSE(LoadSkinImage(path, "", bitmap));
  // The type must match exactly; "pngx" is not taken as PNG.
  EXPECT_FALSE(LoadSkinImage(path, "pngx", bitmap));
  EXPECT_FALSE(bitmap);
  EXPECT_FALSE(LoadSkinImage(dir.Path("missing.png"), "png", bitmap));
  // A file that is present but holds five bytes of non-PNG data fails like a missing one.
  EXPECT_FALSE(LoadSkinImage(dir.Write("five.png", "12345"), "png", bitmap));
  EXPECT_FALSE(bitmap);
}

TEST(CreateBitmapFromPixels, CopiesEveryByteIncludingAlpha) {
  // Four bytes per pixel, blue, green, red and a fourth byte, top row first; the third pixel's 1,
  // 2, 3 therefore reads as RGB(3,2,1).
  const std::uint8_t pixels[] = {30, 20, 10, 7, 60, 50, 40, 8, 1, 2, 3, 4, 5, 6, 7, 8};
  UniqueBitmap bitmap;
  ASSERT_TRUE(CreateBitmapFromPixels(2, 2, pixels, bitmap));
  std::uint8_t back[16] = {};
  // All 16 bytes come back, the fourth byte of each pixel included.
  ASSERT_EQ(GetBitmapBits(bitmap.Get(), sizeof(back), back), 16);
  EXPECT_TRUE(std::equal(std::begin(back), std::end(back), std::begin(pixels)));
  EXPECT_EQ(PixelsOf(bitmap.Get()), (std::vector<COLORREF>{RGB(10, 20, 30), RGB(40, 50, 60), RGB(3, 2, 1), RGB(7, 6, 5)}));
}

TEST(CreateBitmapFromPixels, RefusesEmptyPictures) {
  const std::uint8_t pixel[4] = {};
  UniqueBitmap bitmap;
  // A zero width or null pixel data is refused, and the bitmap stays empty.
  EXPECT_FALSE(CreateBitmapFromPixels(0, 1, pixel, bitmap));
  EXPECT_FALSE(CreateBitmapFromPixels(1, 1, nullptr, bitmap));
  EXPECT_FALSE(bitmap);
}

}  // namespace
