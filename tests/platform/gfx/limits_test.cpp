// Extreme coordinates and sizes: drawing stays correct where it shows, and
// nothing overflows or runs away.

#include <gtest/gtest.h>

#include <climits>

#include "platform/gfx/gdi.h"
#include "platform/gfx/tiny_canvas.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST(Limits, HugeRectanglesFillWhatShows) {
  TinyCanvas canvas(3, 2);
  UniqueBrush red(CreateSolidBrush(kRed));
  // The rectangle spans the whole int range, and with the origin at INT_MAX its device coordinates
  // lie far outside int. All six pixels still end up red.
  RECT everything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  SetViewportOrgEx(canvas.Dc(), INT_MAX, INT_MAX, nullptr);
  ASSERT_TRUE(FillRect(canvas.Dc(), &everything, red.Get()));
  SetViewportOrgEx(canvas.Dc(), 0, 0, nullptr);
  for (COLORREF pixel : canvas.Pixels()) EXPECT_EQ(pixel, kRed);
}

TEST(Limits, HugeShapesAndLinesFinishAndDrawWhereTheyPass) {
  TinyCanvas canvas(4, 4);
  canvas.Fill(kWhite);
  UniqueBrush blue(CreateSolidBrush(kBlue));
  SelectObject(canvas.Dc(), blue.Get());
  SelectObject(canvas.Dc(), GetStockObject(NULL_PEN));
  // An ellipse 2^30 pixels across, centred on the origin, covers pixel (0, 0).
  ASSERT_TRUE(Ellipse(canvas.Dc(), -(1 << 29), -(1 << 29), 1 << 29, 1 << 29));
  EXPECT_EQ(canvas.At(0, 0), kBlue);  // the middle of a vast ellipse
  const POINT triangle[] = {{INT_MIN, INT_MIN}, {INT_MAX, 0}, {INT_MIN, INT_MAX}};
  canvas.Fill(kWhite);
  // The triangle's corners sit at the ends of the int range, and it covers (0, 0).
  ASSERT_TRUE(Polygon(canvas.Dc(), triangle, 3));
  EXPECT_EQ(canvas.At(0, 0), kBlue);
  SelectObject(canvas.Dc(), GetStockObject(BLACK_PEN));
  MoveToEx(canvas.Dc(), INT_MIN, 1, nullptr);
  // A horizontal line along y = 1 across the whole range passes every pixel of row 1.
  ASSERT_TRUE(LineTo(canvas.Dc(), INT_MAX, 1));
  EXPECT_EQ(canvas.At(2, 1), RGB(0, 0, 0));
  RECT frame{INT_MIN, 0, INT_MAX, 3};
  // Only completion is checked for the focus rectangle.
  ASSERT_TRUE(DrawFocusRect(canvas.Dc(), &frame));
  SelectObject(canvas.Dc(), GetStockObject(WHITE_BRUSH));
}

TEST(Limits, BlitsWithExtremeSizesCopyWhatShows) {
  TinyCanvas source(2, 1);
  TinyCanvas canvas(3, 1);
  source.Set({kRed, kBlue});
  canvas.Fill(kWhite);
  // Even with INT_MIN width and height, the canvas ends with the source's two pixels and its third
  // pixel untouched.
  EXPECT_TRUE(BitBlt(canvas.Dc(), 0, 0, INT_MIN, INT_MIN, source.Dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(canvas.Pixels(), (std::vector<COLORREF>{kRed, kBlue, kWhite}));
  // Both the destination and the source lie entirely outside the canvas, and the call still
  // returns true.
  EXPECT_TRUE(BitBlt(canvas.Dc(), INT_MAX, 0, INT_MAX, 1, source.Dc(), INT_MIN, 0, SRCCOPY));
}

TEST(Limits, TextInAVastRectangleIsLaidOutWithoutOverflow) {
  TinyCanvas canvas(4, 4);
  RECT vast{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  // A length of -1 means the text runs to its terminating zero. Centring within the vast rectangle
  // has to find the middle of the whole int range.
  EXPECT_GT(DrawTextA(canvas.Dc(), "Vexmira", -1, &vast, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
  RECT edge{INT_MAX - 1, 0, INT_MAX, 0};
  // DT_CALCRECT widens the 1-pixel rectangle at INT_MAX to fit the text, and its right edge must
  // not fall below its left.
  EXPECT_GT(DrawTextA(canvas.Dc(), "Vexmira", -1, &edge, DT_CALCRECT), 0);
  EXPECT_GE(edge.right, edge.left);
  EXPECT_TRUE(TextOutA(canvas.Dc(), INT_MIN, INT_MAX, "ab", 2));
}

// Scales and offsets beyond pixman's fixed-point range still sample the
// nearest pixel.
TEST(Limits, HugeStretchesSampleLikeSmallOnes) {
  TinyCanvas source(2, 1);
  TinyCanvas canvas(3, 1);
  source.Set({kRed, kBlue});
  canvas.Fill(kWhite);
  // Each source pixel is stretched over 20000 destination pixels from -39998. Canvas pixels 0 and
  // 1 are offsets 39998 and 39999, which fall in the blue half. Pixel 2 is at offset 40000, past
  // the stretch, so it stays white.
  ASSERT_TRUE(StretchBlt(canvas.Dc(), -39998, 0, 40000, 1, source.Dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(canvas.Pixels(), (std::vector<COLORREF>{kBlue, kBlue, kWhite}));
  ASSERT_TRUE(StretchBlt(canvas.Dc(), 0, 0, 3, 1, source.Dc(), 0, 0, 2, 1, SRCCOPY));
  // Two pixels stretched over three give red, red, blue, so the middle pixel takes the left source
  // pixel.
  EXPECT_EQ(canvas.Pixels(), (std::vector<COLORREF>{kRed, kRed, kBlue}));
}

}  // namespace
