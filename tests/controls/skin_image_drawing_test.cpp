// How a skin button's image fills a rectangle: natural size, stretched and
// tiled, with and without a mask, pixel by pixel on small bitmaps.

#include <ostream>

#include "control_test_support.h"
#include "controls/skin_image_drawing.h"

namespace {

using controls_test::MakeBitmap;
using controls_test::Picture;

constexpr int kTargetWidth = 9;
constexpr int kTargetHeight = 7;

COLORREF Before(int x, int y) { return RGB(static_cast<BYTE>(5 + x * 20), static_cast<BYTE>(9 + y * 30), 200); }
COLORREF Image(int x, int y) { return RGB(static_cast<BYTE>(100 + x * 40), 60, static_cast<BYTE>(10 + y * 50)); }

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMixed = RGB(0xF0, 0x0F, 0x3C);

// Black in column 0, white in column 1, a mixed colour in column 2 and beyond.
COLORREF Mask(int x, int) { return x == 0 ? kBlack : x == 1 ? kWhite : kMixed; }

// What the masked steps leave: the image where the mask is black, the old
// pixel where it is white, each bit chosen by the mask's bit elsewhere.
COLORREF Masked(COLORREF before, COLORREF image, COLORREF mask) { return ((before ^ image) & mask) ^ image; }

struct Case {
  const char* name;
  int drawMode;
  SIZE image;
  bool masked;
  RECT rect;
  // The expected pixel at (x, y) of the target; `u`, `v` are the offsets
  // from the rectangle's corner (the pixel lies inside the rectangle).
  std::function<COLORREF(int u, int v, COLORREF before)> inside;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

const Case kCases[] = {
    {"NaturalSizeCopiesFromTheTopLeftAndLeavesTheRest", kNaturalSize, {4, 3}, false, {1, 2, 8, 7},
     [](int u, int v, COLORREF before) { return u < 4 && v < 3 ? Image(u, v) : before; }},
    {"StretchCoversTheRectangle", kStretch, {2, 2}, false, {0, 1, 6, 5},
     [](int u, int v, COLORREF) { return Image(u / 3, v / 2); }},
    {"TileRepeatsAndCutsTheLastColumnAndRow", kTile, {3, 2}, false, {1, 0, 9, 5},
     [](int u, int v, COLORREF) { return Image(u % 3, v % 2); }},
    {"TileIgnoresTheMask", kTile, {3, 2}, true, {0, 0, 7, 7},
     [](int u, int v, COLORREF) { return Image(u % 3, v % 2); }},
    {"MaskedNaturalSizeShowsTheImageOnBlackAndKeepsWhite", kNaturalSize, {4, 3}, true, {2, 1, 6, 4},
     [](int u, int v, COLORREF before) { return Masked(before, Image(u, v), Mask(u, v)); }},
    {"MaskedStretchScalesImageAndMaskEachFromItsOwnSize", kStretch, {3, 2}, true, {0, 0, 9, 6},
     [](int u, int v, COLORREF before) { return Masked(before, Image(u / 3, v / 3), Mask(u, v)); }},
};

class SkinImageDrawingTest : public ::testing::TestWithParam<Case> {};

TEST_P(SkinImageDrawingTest, FillsOnlyItsRectangle) {
  const Case& c = GetParam();
  UniqueBitmap target(MakeBitmap(kTargetWidth, kTargetHeight, Before));
  UniqueBitmap image(MakeBitmap(c.image.cx, c.image.cy, Image));
  // A stretched mask covers the rectangle at 1:1; the others are the image's size.
  const bool maskFillsRect = c.drawMode == kStretch;
  const int maskWidth = maskFillsRect ? c.rect.right - c.rect.left : c.image.cx;
  const int maskHeight = maskFillsRect ? c.rect.bottom - c.rect.top : c.image.cy;
  UniqueBitmap mask(c.masked ? MakeBitmap(maskWidth, maskHeight, Mask) : nullptr);
  UniqueDC dc(CreateCompatibleDC(nullptr));
  HGDIOBJ previous = SelectObject(dc.Get(), target.Get());
  DrawSkinImage(dc.Get(), image.Get(), mask.Get(), c.rect, c.drawMode);
  for (int y = 0; y < kTargetHeight; ++y) {
    for (int x = 0; x < kTargetWidth; ++x) {
      const bool inside = x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom;
      const COLORREF expected = inside ? c.inside(x - c.rect.left, y - c.rect.top, Before(x, y)) : Before(x, y);
      EXPECT_EQ(GetPixel(dc.Get(), x, y), expected) << "at " << x << "," << y;
    }
  }
  SelectObject(dc.Get(), previous);
}

INSTANTIATE_TEST_SUITE_P(Modes, SkinImageDrawingTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SkinImageDrawing, WithoutAnImageNothingIsDrawn) {
  for (int mode : {kNaturalSize, kStretch, kTile}) {
    UniqueBitmap target(MakeBitmap(kTargetWidth, kTargetHeight, Before));
    UniqueBitmap mask(MakeBitmap(2, 2, Mask));
    UniqueDC dc(CreateCompatibleDC(nullptr));
    HGDIOBJ previous = SelectObject(dc.Get(), target.Get());
    DrawSkinImage(dc.Get(), nullptr, mask.Get(), RECT{0, 0, kTargetWidth, kTargetHeight}, mode);
    for (int y = 0; y < kTargetHeight; ++y)
      for (int x = 0; x < kTargetWidth; ++x) EXPECT_EQ(GetPixel(dc.Get(), x, y), Before(x, y)) << "mode " << mode;
    SelectObject(dc.Get(), previous);
  }
}

}  // namespace
