// Window regions from bitmaps and a key colour.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/gdi.h"
#include "skin/region_from_bitmap.h"

namespace {

// The colour that marks pixels left out of the region; every test passes it as the key unless it
// names another.
constexpr COLORREF kKey = RGB(167, 79, 255);
constexpr COLORREF P = RGB(1, 2, 3);
constexpr COLORREF Q = RGB(200, 100, 50);
// R differs from the key only by one in blue, so it checks that a pixel must match the key exactly
// to be left out.
constexpr COLORREF R = RGB(167, 79, 254);  // one step from the key

// A colour bitmap of the given rows.
UniqueBitmap MakeBitmap(const std::vector<std::vector<COLORREF>>& rows) {
  const int height = static_cast<int>(rows.size());
  const int width = static_cast<int>(rows[0].size());
  UniqueBitmap bitmap(CreateCompatibleBitmap(nullptr, width, height));
  UniqueDC dc(CreateCompatibleDC(nullptr));
  // The previous object is put back afterwards so the returned bitmap is no longer selected into
  // the DC that is released here.
  HGDIOBJ previous = SelectObject(dc.Get(), bitmap.Get());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixel(dc.Get(), x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
  SelectObject(dc.Get(), previous);
  return bitmap;
}

// The region's rectangles for these pixels; EXPECT rather than ASSERT is used because a helper
// returning a value cannot use ASSERT.
std::vector<RECT> RectsOf(const std::vector<std::vector<COLORREF>>& rows, COLORREF key) {
  UniqueBitmap bitmap = MakeBitmap(rows);
  UniqueRegion region(RegionFromBitmap(bitmap.Get(), key, nullptr));
  EXPECT_TRUE(region);
  return GetRegionRects(region.Get());
}

TEST(RegionFromBitmap, AllKeyColourGivesAnEmptyRegion) {
  UniqueBitmap bitmap = MakeBitmap({{kKey, kKey}, {kKey, kKey}});
  UniqueRegion region(RegionFromBitmap(bitmap.Get(), kKey, nullptr));
  ASSERT_TRUE(region);
  RECT box{};
  EXPECT_EQ(GetRgnBox(region.Get(), &box), NULLREGION);
}

TEST(RegionFromBitmap, NoKeyColourGivesTheFullRectangle) {
  UniqueBitmap bitmap = MakeBitmap({{P, Q, R}, {R, P, Q}});
  UniqueRegion region(RegionFromBitmap(bitmap.Get(), kKey, nullptr));
  RECT box{};
  EXPECT_EQ(GetRgnBox(region.Get(), &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 3, 2}));
}

TEST(RegionFromBitmap, EachRunOfNonKeyPixelsBecomesARectangle) {
  // In {key, key, P, Q, key, R}, columns 2 and 3 form one run, giving {2,0,4,1}, and column 5
  // alone gives {5,0,6,1}.
  EXPECT_EQ(RectsOf({{kKey, kKey, P, Q, kKey, R}}, kKey), (std::vector<RECT>{{2, 0, 4, 1}, {5, 0, 6, 1}}));
}

TEST(RegionFromBitmap, ARunEndsWithItsRowAndTheNextRowStartsAfresh) {
  // The run at x 2 in row 0 and the run at x 0 in row 1 stay separate rectangles; they are not
  // joined across rows.
  EXPECT_EQ(RectsOf({{kKey, kKey, P}, {Q, kKey, kKey}}, kKey), (std::vector<RECT>{{2, 0, 3, 1}, {0, 1, 1, 2}}));
}

TEST(RegionFromBitmap, AKeyPixelInTheLastColumnStaysOutside) {
  UniqueBitmap bitmap = MakeBitmap({{P, Q, kKey}});
  UniqueRegion region(RegionFromBitmap(bitmap.Get(), kKey, nullptr));
  EXPECT_TRUE(PtInRegion(region.Get(), 1, 0));
  EXPECT_FALSE(PtInRegion(region.Get(), 2, 0));
}

// Black as the key is handled like any other colour: only the middle pixel is kept, giving
// {1,0,2,1}.
TEST(RegionFromBitmap, BlackKeyLeavesBlackPixelsOutside) {
  EXPECT_EQ(RectsOf({{RGB(0, 0, 0), P, RGB(0, 0, 0)}}, RGB(0, 0, 0)), (std::vector<RECT>{{1, 0, 2, 1}}));
}

TEST(RegionFromBitmap, OnlyRedGreenAndBlueAreCompared) {
  UniqueBitmap bitmap(CreateCompatibleBitmap(nullptr, 2, 1));
  // Each pixel is four bytes, blue, green, red and a fourth byte; the two pixels differ only in
  // that fourth byte.
  const std::uint8_t bytes[] = {255, 79, 167, 0xEE, 255, 79, 167, 0};  // the key, with and without alpha
  SetBitmapBits(bitmap.Get(), sizeof(bytes), bytes);
  UniqueRegion region(RegionFromBitmap(bitmap.Get(), kKey, nullptr));
  RECT box{};
  EXPECT_EQ(GetRgnBox(region.Get(), &box), NULLREGION);
}

TEST(RegionFromBitmap, NullOrUnknownBitmapGivesNoRegion) {
  EXPECT_EQ(RegionFromBitmap(nullptr, kKey, nullptr), nullptr);
  // Called with two arguments, so the third parameter takes its default.
  EXPECT_EQ(RegionFromBitmap(nullptr, kKey), nullptr);
  UniqueBrush notABitmap(CreateSolidBrush(P));
  // A handle of another GDI object type is rejected like a null one.
  EXPECT_EQ(RegionFromBitmap(reinterpret_cast<HBITMAP>(notABitmap.Get()), kKey), nullptr);
}

TEST(RegionFromBitmap, ButtonAndWindowVariantsAgree) {
  std::vector<std::vector<COLORREF>> rows;
  // A fixed seed gives the same 23 x 17 pattern, about a third key pixels, on every run.
  unsigned seed = 12345;
  for (int y = 0; y < 17; ++y) {
    std::vector<COLORREF> row;
    for (int x = 0; x < 23; ++x) {
      seed = seed * 1103515245u + 12345u;
      row.push_back((seed >> 16) % 3 == 0 ? kKey : P);
    }
    rows.push_back(row);
  }
  UniqueBitmap bitmap = MakeBitmap(rows);
  // The window variant is given a display DC; the button variant gets no DC argument.
  UniqueDC windowDc(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
  UniqueRegion window(RegionFromBitmap(bitmap.Get(), kKey, windowDc.Get()));
  UniqueRegion button(RegionFromBitmap(bitmap.Get(), kKey));
  EXPECT_TRUE(EqualRgn(window.Get(), button.Get()));
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 23; ++x)
      EXPECT_EQ(PtInRegion(window.Get(), x, y) != 0, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != kKey);
}

// A one-bit mask reads set bits as white and clear bits as black.
TEST(RegionFromBitmap, MonochromeMasksReadAsBlackAndWhite) {
  UniqueBitmap mono(CreateBitmap(3, 1, 1, 1, nullptr));
  // Only bit 6 is set, so pixel 1 is white and pixels 0 and 2 are black; the second byte pads the
  // row to a 16-bit boundary.
  const std::uint8_t bits[] = {0b01000000, 0};
  SetBitmapBits(mono.Get(), sizeof(bits), bits);
  UniqueRegion region(RegionFromBitmap(mono.Get(), RGB(255, 255, 255)));
  EXPECT_EQ(GetRegionRects(region.Get()), (std::vector<RECT>{{0, 0, 1, 1}, {2, 0, 3, 1}}));
}

}  // namespace
