// LoadImageA from files and from registered bitmap resources.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/gfx/bmp_builder.h"
#include "platform/gfx/gdi.h"
#include "support/temp_dir.h"

namespace {

// Bytes in each row run blue, green, red for each pixel, so {30, 20, 10} reads back as RGB(10, 20,
// 30) and {60, 50, 40} as RGB(40, 50, 60), the two colours the tests compare against.
std::vector<std::uint8_t> TwoPixels() {
  BmpLayout layout;
  layout.width = 2;
  layout.height = 1;
  layout.rows = {{30, 20, 10, 60, 50, 40}};
  return BuildBmp(layout);
}

// The range constructor copies every byte, zero bytes included, so binary BMP data survives the
// trip into a string for TempDir::Write.
std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Fills width, height and bits per pixel from the bitmap's description, then reads the pixels row
// by row, top row first, so the pixel at (x, y) lands at index y * width + x.
std::vector<COLORREF> PixelsOf(HBITMAP bitmap, int& width, int& height, int& bits) {
  BITMAP description{};
  GetObjectA(bitmap, sizeof(description), &description);
  width = description.bmWidth;
  height = description.bmHeight;
  bits = description.bmBitsPixel;
  UniqueDC dc(CreateCompatibleDC(nullptr));
  HGDIOBJ previous = SelectObject(dc.Get(), bitmap);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc.Get(), x, y));
  // Reselecting the earlier object leaves the bitmap no longer selected into the DC before the
  // caller's handle releases it.
  SelectObject(dc.Get(), previous);
  return pixels;
}

// Zero sizes together with LR_DEFAULTSIZE keep the picture's own size; with LR_CREATEDIBSECTION
// set, the first test expects 32 bits per pixel.
constexpr UINT kFileFlags = LR_CREATEDIBSECTION | LR_DEFAULTSIZE | LR_LOADFROMFILE;

TEST(LoadImageFromFile, GivesAColourBitmapOfThePicture) {
  TempDir dir;
  const std::string path = dir.Write("two.bmp", AsText(TwoPixels()));
  UniqueBitmap bitmap(static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, kFileFlags)));
  ASSERT_TRUE(bitmap);
  int width = 0, height = 0, bits = 0;
  EXPECT_EQ(PixelsOf(bitmap.Get(), width, height, bits), (std::vector<COLORREF>{RGB(10, 20, 30), RGB(40, 50, 60)}));
  EXPECT_EQ(bits, 32);
}

TEST(LoadImageFromFile, StretchesToAGivenSize) {
  TempDir dir;
  const std::string path = dir.Write("two.bmp", AsText(TwoPixels()));
  // Stretched to 4 x 2, each source pixel covers a 2 x 2 block: index 1 is (1, 0), in the left
  // block, and index 6 is (2, 1), in the right block.
  UniqueBitmap bitmap(static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 4, 2, LR_LOADFROMFILE)));
  int width = 0, height = 0, bits = 0;
  const std::vector<COLORREF> pixels = PixelsOf(bitmap.Get(), width, height, bits);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(pixels[1], RGB(10, 20, 30));
  EXPECT_EQ(pixels[6], RGB(40, 50, 60));
}

TEST(LoadImageFromFile, MonochromeOnRequest) {
  TempDir dir;
  const std::string path = dir.Write("two.bmp", AsText(TwoPixels()));
  UniqueBitmap bitmap(
      static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_MONOCHROME)));
  int width = 0, height = 0, bits = 0;
  PixelsOf(bitmap.Get(), width, height, bits);
  EXPECT_EQ(bits, 1);
}

TEST(LoadImageFromFile, AnythingButAReadableBitmapFileGivesNothing) {
  TempDir dir;
  const std::string pipe = dir.Path("pipe.bmp");
  // The paths below are a missing file, the directory itself, a FIFO and a text file that is not a
  // BMP; each must give a null handle.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string notBmp = dir.Write("text.bmp", "hello");
  for (const std::string& path : {dir.Path("missing.bmp"), dir.Path().string(), pipe, notBmp}) {
    EXPECT_EQ(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, kFileFlags), nullptr) << path;
  }
  const std::string good = dir.Write("two.bmp", AsText(TwoPixels()));
  // A readable bitmap file asked for as an icon gives null, and so does an integer resource id
  // combined with LR_LOADFROMFILE.
  EXPECT_EQ(LoadImageA(nullptr, good.c_str(), IMAGE_ICON, 0, 0, kFileFlags), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(5), IMAGE_BITMAP, 0, 0, kFileFlags), nullptr);
}

TEST(BitmapResources, LoadByIdWithOrWithoutTheFileHeader) {
  // Static storage keeps both byte vectors alive until the program ends, well past this test.
  static const std::vector<std::uint8_t> withHeader = TwoPixels();
  // Skipping the 14-byte BMP file header leaves the info header and the pixels, the other form a
  // registered resource may take.
  static const std::vector<std::uint8_t> withoutHeader(withHeader.begin() + 14, withHeader.end());
  RegisterBitmapResource(4242, withHeader);
  RegisterBitmapResource(4243, withoutHeader);
  for (WORD id : {4242, 4243}) {
    UniqueBitmap bitmap(LoadBitmapA(nullptr, MAKEINTRESOURCEA(id)));
    ASSERT_TRUE(bitmap) << id;
    int width = 0, height = 0, bits = 0;
    EXPECT_EQ(PixelsOf(bitmap.Get(), width, height, bits), (std::vector<COLORREF>{RGB(10, 20, 30), RGB(40, 50, 60)}));
  }
  // An id that was never registered finds nothing, and so does a string name.
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(4244)), nullptr);
  EXPECT_EQ(LoadBitmapA(nullptr, "named"), nullptr);
}

}  // namespace
