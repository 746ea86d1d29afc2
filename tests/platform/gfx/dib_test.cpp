// Exchanging pixels with device-independent buffers.

#include <gtest/gtest.h>

#include <array>

#include "platform/gfx/gdi.h"
#include "platform/gfx/tiny_canvas.h"

namespace {

// Builds an uncompressed header with no colour table. A positive height means the buffer holds its
// rows bottom-up, and a negative one means top-down.
BITMAPINFO Info(int width, int height, int bitCount) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

TEST(GetDIBits, ReportsTheBitmapSizeWhenAskedForTheHeader) {
  TinyCanvas canvas(3, 2);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // With no bits buffer and zero lines, GetDIBits fills in the header from the bitmap instead of
  // copying pixels.
  ASSERT_TRUE(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, 0, nullptr, &info, DIB_RGB_COLORS));
  EXPECT_EQ(info.bmiHeader.biWidth, 3);
  EXPECT_EQ(info.bmiHeader.biHeight, 2);
  EXPECT_EQ(info.bmiHeader.biBitCount, 32);
}

TEST(GetDIBits, BottomUpBuffersHoldTheLastRowFirst) {
  TinyCanvas canvas(1, 2);
  canvas.Set({RGB(1, 2, 3), RGB(4, 5, 6)});
  BITMAPINFO info = Info(1, 2, 32);
  std::array<std::uint8_t, 8> bits{};
  ASSERT_EQ(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  // Each 32-bit pixel is stored as blue, green, red and then a zero byte, and the bottom row,
  // RGB(4, 5, 6), comes first as 6, 5, 4, 0.
  EXPECT_EQ(bits, (std::array<std::uint8_t, 8>{6, 5, 4, 0, 3, 2, 1, 0}));
  // The negative height asks for top-down rows, so in the next buffer RGB(1, 2, 3) comes first.
  info = Info(1, -2, 24);
  std::array<std::uint8_t, 8> rows{};  // 3 bytes and a byte of padding per row
  ASSERT_EQ(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, 2, rows.data(), &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(rows, (std::array<std::uint8_t, 8>{3, 2, 1, 0, 6, 5, 4, 0}));
}

TEST(GetDIBits, RefusesAMismatchedSize) {
  TinyCanvas canvas(2, 2);
  BITMAPINFO info = Info(3, 2, 32);
  std::array<std::uint8_t, 64> bits{};
  // A header 3 pixels wide for a 2-pixel-wide bitmap makes GetDIBits copy nothing and return 0.
  EXPECT_EQ(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, 2, bits.data(), &info, DIB_RGB_COLORS), 0);
}

TEST(SetDIBits, WritesRowsInTheBufferOrder) {
  TinyCanvas canvas(1, 2);
  const BITMAPINFO info = Info(1, 2, 24);
  const std::array<std::uint8_t, 8> rows = {3, 2, 1, 0, 6, 5, 4, 0};  // bottom row first
  // Because the height is positive, the first buffer row (3, 2, 1) goes to the bottom pixel, so
  // reading from the top gives RGB(4, 5, 6) and then RGB(1, 2, 3).
  ASSERT_EQ(SetDIBits(canvas.Dc(), canvas.Bitmap(), 0, 2, rows.data(), &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(canvas.Pixels(), (std::vector<COLORREF>{RGB(4, 5, 6), RGB(1, 2, 3)}));
}

TEST(StretchDIBits, DrawsABottomUpFrameTheRightWayUp) {
  // A 2 x 2 frame of RGB24 rows, bottom row first: bottom = red, blue; top = green, white.
  const std::array<std::uint8_t, 16> frame = {0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0};
  const BITMAPINFO info = Info(2, 2, 24);
  TinyCanvas canvas(4, 4);
  // Stretching 2 x 2 onto 4 x 4 repeats each frame pixel in a 2 x 2 block, and the 2 returned
  // matches the frame's two rows.
  ASSERT_EQ(StretchDIBits(canvas.Dc(), 0, 0, 4, 4, 0, 0, 2, 2, frame.data(), &info, DIB_RGB_COLORS, SRCCOPY), 2);
  const COLORREF green = RGB(0, 255, 0);
  const COLORREF white = RGB(255, 255, 255);
  const COLORREF red = RGB(255, 0, 0);
  const COLORREF blue = RGB(0, 0, 255);
  EXPECT_EQ(canvas.Picture({{'g', green}, {'w', white}, {'r', red}, {'b', blue}}), "ggww\nggww\nrrbb\nrrbb\n");
}

TEST(StretchDIBits, SourceRowsCountFromTheBottomOfABottomUpFrame) {
  const std::array<std::uint8_t, 16> frame = {0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0};
  const BITMAPINFO info = Info(2, 2, 24);
  TinyCanvas canvas(1, 1);
  // The 1 x 1 source rectangle at (0, 0) is counted from the bottom of the bottom-up frame, so it
  // picks the red pixel and not the green one.
  ASSERT_TRUE(StretchDIBits(canvas.Dc(), 0, 0, 1, 1, 0, 0, 1, 1, frame.data(), &info, DIB_RGB_COLORS, SRCCOPY));
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));  // (0, 0) is the bottom-left pixel
}

}  // namespace
