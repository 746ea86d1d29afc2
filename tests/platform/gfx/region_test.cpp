// Regions: combining, hit-testing, serialising.

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/gdi.h"

namespace {

// One combine mode with the type that both CombineRgn and GetRgnBox must return, the expected
// bounding box, and sample points that must lie inside or outside the result.
struct CombineCase {
  const char* name;
  int mode;
  int type;
  RECT box;
  std::vector<POINT> inside;
  std::vector<POINT> outside;
};

class Combine : public testing::TestWithParam<CombineCase> {};

// A = (0, 0)-(4, 4), B = (2, 2)-(6, 6).
TEST_P(Combine, GivesTheExpectedSet) {
  const CombineCase& c = GetParam();
  UniqueRegion a(CreateRectRgn(0, 0, 4, 4));
  UniqueRegion b(CreateRectRgn(2, 2, 6, 6));
  // The destination starts as an empty region and is replaced by the combined result.
  UniqueRegion result(CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(CombineRgn(result.Get(), a.Get(), b.Get(), c.mode), c.type);
  RECT box{};
  EXPECT_EQ(GetRgnBox(result.Get(), &box), c.type);
  EXPECT_EQ(box, c.box);
  for (POINT p : c.inside) EXPECT_TRUE(PtInRegion(result.Get(), p.x, p.y)) << p.x << "," << p.y;
  for (POINT p : c.outside) EXPECT_FALSE(PtInRegion(result.Get(), p.x, p.y)) << p.x << "," << p.y;
}

// OR gives an L-shaped union, which is complex, and (5, 0) lies in its box but in neither square;
// XOR removes the shared square (2, 2)-(4, 4); DIFF keeps A without that square; for AND, (4, 4)
// is outside because right and bottom edges are exclusive.
INSTANTIATE_TEST_SUITE_P(
    Modes, Combine,
    testing::Values(CombineCase{"And", RGN_AND, SIMPLEREGION, {2, 2, 4, 4}, {{2, 2}, {3, 3}}, {{1, 1}, {4, 4}}},
                    CombineCase{"Or", RGN_OR, COMPLEXREGION, {0, 0, 6, 6}, {{0, 0}, {3, 3}, {5, 5}}, {{5, 0}, {0, 5}, {6, 6}}},
                    CombineCase{"Xor", RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}, {{0, 0}, {5, 5}}, {{2, 2}, {3, 3}, {5, 0}}},
                    CombineCase{"Diff", RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}, {{0, 0}, {3, 1}, {1, 3}}, {{2, 2}, {5, 5}}},
                    CombineCase{"Copy", RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}, {{0, 0}, {3, 3}}, {{4, 4}, {5, 5}}}),
    [](const testing::TestParamInfo<CombineCase>& param) { return std::string(param.param.name); });

TEST(Region, EmptyRegionsHaveAZeroBox) {
  // Zero width makes the region empty, and GetRgnBox overwrites the preset box with zeros.
  UniqueRegion empty(CreateRectRgn(3, 3, 3, 9));
  RECT box{1, 1, 1, 1};
  EXPECT_EQ(GetRgnBox(empty.Get(), &box), NULLREGION);
  EXPECT_EQ(box, (RECT{0, 0, 0, 0}));
  EXPECT_FALSE(PtInRegion(empty.Get(), 3, 3));
}

TEST(Region, CornersMayComeInAnyOrder) {
  // Swapped corners are normalised to (1, 2)-(5, 6).
  UniqueRegion region(CreateRectRgn(5, 6, 1, 2));
  RECT box{};
  EXPECT_EQ(GetRgnBox(region.Get(), &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{1, 2, 5, 6}));
}

TEST(Region, CombiningIntoOneOfTheSourcesWorks) {
  UniqueRegion a(CreateRectRgn(0, 0, 2, 1));
  UniqueRegion b(CreateRectRgn(2, 0, 4, 1));
  // The destination may also be one of the sources; the two touching rectangles merge into one, so
  // the result is SIMPLEREGION.
  EXPECT_EQ(CombineRgn(a.Get(), a.Get(), b.Get(), RGN_OR), SIMPLEREGION);
  RECT box{};
  GetRgnBox(a.Get(), &box);
  EXPECT_EQ(box, (RECT{0, 0, 4, 1}));
}

TEST(Region, BadHandlesAndModesFailWithoutChangingTheDestination) {
  UniqueRegion a(CreateRectRgn(0, 0, 2, 2));
  UniqueRegion b(CreateRectRgn(1, 1, 3, 3));
  // Mode 9 is not a combine mode and a null source is rejected; both calls return ERROR and leave
  // a as (0, 0)-(2, 2).
  EXPECT_EQ(CombineRgn(a.Get(), a.Get(), b.Get(), 9), ERROR);
  EXPECT_EQ(CombineRgn(a.Get(), a.Get(), nullptr, RGN_OR), ERROR);
  RECT box{};
  GetRgnBox(a.Get(), &box);
  EXPECT_EQ(box, (RECT{0, 0, 2, 2}));
}

TEST(Region, OffsetMovesEveryRectangle) {
  UniqueRegion region(CreateRectRgn(0, 0, 2, 2));
  // The offset moves (0, 0)-(2, 2) to (10, -1)-(12, 1).
  EXPECT_EQ(OffsetRgn(region.Get(), 10, -1), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(region.Get(), 11, 0));
  EXPECT_FALSE(PtInRegion(region.Get(), 1, 1));
}

TEST(Region, ManyOverlappingRectanglesUniteInOnePass) {
  // The first two rectangles overlap on row 0 and join as (0, 0)-(6, 1); (1, 1)-(2, 2) lies inside
  // (0, 1)-(3, 2); the zero-width last one adds nothing, so two bands remain, listed top to
  // bottom.
  const std::vector<RECT> rects = {{4, 0, 6, 1}, {0, 0, 5, 1}, {1, 1, 2, 2}, {0, 1, 3, 2}, {9, 9, 9, 12}};
  UniqueRegion built(CreateRegionFromRects(rects));
  UniqueRegion expected(CreateRectRgn(0, 0, 6, 1));
  UniqueRegion second(CreateRectRgn(0, 1, 3, 2));
  CombineRgn(expected.Get(), expected.Get(), second.Get(), RGN_OR);
  EXPECT_TRUE(EqualRgn(built.Get(), expected.Get()));
  EXPECT_EQ(GetRegionRects(built.Get()), (std::vector<RECT>{{0, 0, 6, 1}, {0, 1, 3, 2}}));
}

TEST(Region, SerialisedDataRoundTrips) {
  UniqueRegion a(CreateRectRgn(0, 0, 4, 1));
  UniqueRegion b(CreateRectRgn(1, 1, 2, 3));
  CombineRgn(a.Get(), a.Get(), b.Get(), RGN_OR);
  // A zero size with a null buffer asks only for the size needed: the header plus one RECT per
  // band, here (0, 0)-(4, 1) and (1, 1)-(2, 3).
  const DWORD size = GetRegionData(a.Get(), 0, nullptr);
  ASSERT_EQ(size, sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));
  std::vector<std::uint8_t> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  ASSERT_EQ(GetRegionData(a.Get(), size, data), size);
  EXPECT_EQ(data->rdh.nCount, 2u);
  EXPECT_EQ(data->rdh.rcBound, (RECT{0, 0, 4, 3}));
  UniqueRegion copy(ExtCreateRegion(nullptr, size, data));
  EXPECT_TRUE(EqualRgn(copy.Get(), a.Get()));

  // ExtCreateRegion rejects a header whose count exceeds what the buffer size can hold.
  data->rdh.nCount = 1000;  // claims more rectangles than it holds
  EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
}

TEST(Region, EllipticRegionHoldsThePixelsWhoseCentresLieInside) {
  // The ellipse has centre (4, 4) and radius 4, and pixel (x, y) is tested at (x + 0.5, y + 0.5):
  // (0, 3) gives 3.5^2 + 0.5^2 = 12.5 < 16, inside; (1, 0) gives 2.5^2 + 3.5^2 = 18.5, outside;
  // (2, 0) gives 1.5^2 + 3.5^2 = 14.5, inside.
  UniqueRegion ellipse(CreateEllipticRgn(0, 0, 8, 8));
  EXPECT_TRUE(PtInRegion(ellipse.Get(), 4, 4));
  EXPECT_TRUE(PtInRegion(ellipse.Get(), 0, 3));
  EXPECT_FALSE(PtInRegion(ellipse.Get(), 0, 0));
  EXPECT_FALSE(PtInRegion(ellipse.Get(), 1, 0));
  EXPECT_TRUE(PtInRegion(ellipse.Get(), 2, 0));
}

}  // namespace
