// Shapes, edges, focus rectangles and lines, pixel by pixel.

#include <gtest/gtest.h>

#include "platform/gfx/gdi.h"
#include "platform/gfx/tiny_canvas.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Draws with a pen of `pen` and a brush of `brush` on a red canvas.
class ShapeTest : public testing::Test {
 protected:
  // Fills the canvas red, then selects a fresh solid 1-pixel pen and a solid brush, recording the
  // objects they displaced and the DC so that TearDown can reselect them.
  void Prepare(TinyCanvas& canvas, COLORREF penColour, COLORREF brushColour) {
    canvas.Fill(kRed);
    m_pen.Reset(CreatePen(PS_SOLID, 1, penColour));
    m_brush.Reset(CreateSolidBrush(brushColour));
    m_previousPen = SelectObject(canvas.Dc(), m_pen.Get());
    m_previousBrush = SelectObject(canvas.Dc(), m_brush.Get());
    m_dc = canvas.Dc();
  }
  void TearDown() override {
    if (!m_dc) return;
    SelectObject(m_dc, m_previousPen);
    SelectObject(m_dc, m_previousBrush);
  }
  UniquePen m_pen;
  UniqueBrush m_brush;
  HGDIOBJ m_previousPen = nullptr;
  HGDIOBJ m_previousBrush = nullptr;
  HDC m_dc = nullptr;
};

// The pen draws a one-pixel ring on the ellipse's edge inside the 8 x 8 bounds and the brush fills
// within it; the corner pixels stay red.
TEST_F(ShapeTest, EllipseOutlinesWithThePenAndFillsWithTheBrush) {
  TinyCanvas canvas(8, 8);
  Prepare(canvas, kBlack, kBlue);
  ASSERT_TRUE(Ellipse(canvas.Dc(), 0, 0, 8, 8));
  EXPECT_EQ(canvas.Picture({{'.', kRed}, {'P', kBlack}, {'B', kBlue}}),
            "..PPPP..\n"
            ".PBBBBP.\n"
            "PBBBBBBP\n"
            "PBBBBBBP\n"
            "PBBBBBBP\n"
            "PBBBBBBP\n"
            ".PBBBBP.\n"
            "..PPPP..\n");
}

TEST_F(ShapeTest, EllipseWithoutPenIsAllBrush) {
  TinyCanvas canvas(6, 4);
  Prepare(canvas, kBlack, kBlue);
  // Selecting the null pen after Prepare leaves only the brush drawing, so the fill reaches the
  // bounds.
  SelectObject(canvas.Dc(), GetStockObject(NULL_PEN));
  ASSERT_TRUE(Ellipse(canvas.Dc(), 0, 0, 6, 4));
  EXPECT_EQ(canvas.Picture({{'.', kRed}, {'B', kBlue}}),
            ".BBBB.\n"
            "BBBBBB\n"
            "BBBBBB\n"
            ".BBBB.\n");
}

TEST_F(ShapeTest, RectangleOutlineLiesInsideItsBounds) {
  TinyCanvas canvas(6, 5);
  Prepare(canvas, kBlack, kBlue);
  // The bounds (1, 1)-(5, 4) cover columns 1 to 4 and rows 1 to 3, so the outline sits on the
  // inner side of the right and bottom edges.
  ASSERT_TRUE(Rectangle(canvas.Dc(), 1, 1, 5, 4));
  EXPECT_EQ(canvas.Picture({{'.', kRed}, {'P', kBlack}, {'B', kBlue}}),
            "......\n"
            ".PPPP.\n"
            ".PBBP.\n"
            ".PPPP.\n"
            "......\n");
}

TEST_F(ShapeTest, HollowBrushLeavesTheInside) {
  TinyCanvas canvas(4, 4);
  Prepare(canvas, kBlack, kBlue);
  // The hollow brush paints nothing inside the outline, leaving the red fill.
  SelectObject(canvas.Dc(), GetStockObject(HOLLOW_BRUSH));
  ASSERT_TRUE(Rectangle(canvas.Dc(), 0, 0, 4, 4));
  EXPECT_EQ(canvas.Picture({{'.', kRed}, {'P', kBlack}}),
            "PPPP\n"
            "P..P\n"
            "P..P\n"
            "PPPP\n");
}

TEST_F(ShapeTest, XorMixDrawnTwiceRestoresThePicture) {
  TinyCanvas canvas(8, 8);
  Prepare(canvas, RGB(0x0F, 0xF0, 0x33), RGB(0x55, 0xAA, 0x01));
  const std::vector<COLORREF> before = canvas.Pixels();
  // With R2_XORPEN each pixel becomes its old colour XOR the pen or brush colour, so drawing the
  // same ellipse again XORs the same value back; the interior pixel (4, 4) shows red XOR the brush
  // colour.
  SetROP2(canvas.Dc(), R2_XORPEN);
  Ellipse(canvas.Dc(), 1, 0, 7, 8);
  EXPECT_NE(canvas.Pixels(), before);
  EXPECT_EQ(canvas.At(4, 4), kRed ^ RGB(0x55, 0xAA, 0x01));
  Ellipse(canvas.Dc(), 1, 0, 7, 8);
  EXPECT_EQ(canvas.Pixels(), before);
}

TEST_F(ShapeTest, PolygonFillsByPixelCentres) {
  TinyCanvas canvas(5, 5);
  Prepare(canvas, kBlack, kBlue);
  SelectObject(canvas.Dc(), GetStockObject(NULL_PEN));
  // A pixel is filled when its centre (x + 0.5, y + 0.5) lies inside the triangle, here when x + y
  // + 1 < 4: three pixels on row 0, two on row 1 and one on row 2.
  const POINT triangle[] = {{0, 0}, {4, 0}, {0, 4}};
  ASSERT_TRUE(Polygon(canvas.Dc(), triangle, 3));
  EXPECT_EQ(canvas.Picture({{'.', kRed}, {'B', kBlue}}),
            "BBB..\n"
            "BB...\n"
            "B....\n"
            ".....\n"
            ".....\n");
}

TEST_F(ShapeTest, LinesLeaveOutTheirLastPoint) {
  TinyCanvas canvas(5, 4);
  Prepare(canvas, kBlack, kBlue);
  MoveToEx(canvas.Dc(), 0, 0, nullptr);
  // The first line draws (0, 0), (1, 1) and (2, 2) but not (3, 3); the second starts at (3, 3),
  // drawing it, and stops before (3, 0), which stays red.
  ASSERT_TRUE(LineTo(canvas.Dc(), 3, 3));
  ASSERT_TRUE(LineTo(canvas.Dc(), 3, 0));
  EXPECT_EQ(canvas.Picture({{'.', kRed}, {'P', kBlack}}),
            "P....\n"
            ".P.P.\n"
            "..PP.\n"
            "...P.\n");
}

TEST(FillRect, AcceptsASystemColourIndexAsBrush) {
  TinyCanvas canvas(2, 1);
  canvas.Fill(kRed);
  RECT left{0, 0, 1, 1};
  // A system colour index plus one, cast to a brush, fills with that system colour; 0x5000 is not
  // accepted as a brush, so FillRect fails.
  ASSERT_TRUE(FillRect(canvas.Dc(), &left, reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1))));
  EXPECT_EQ(canvas.Pixels(), (std::vector<COLORREF>{GetSysColor(COLOR_BTNFACE), kRed}));
  EXPECT_FALSE(FillRect(canvas.Dc(), &left, reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(0x5000))));
}

TEST(FrameRect, DrawsOnePixelInsideTheRectangle) {
  TinyCanvas canvas(4, 3);
  canvas.Fill(kRed);
  RECT all{0, 0, 4, 3};
  UniqueBrush blue(CreateSolidBrush(kBlue));
  // The frame is one pixel wide along the inside of the rectangle, leaving the 2 x 1 middle red.
  ASSERT_TRUE(FrameRect(canvas.Dc(), &all, blue.Get()));
  EXPECT_EQ(canvas.Picture({{'.', kRed}, {'B', kBlue}}), "BBBB\nB..B\nBBBB\n");
}

// --- edges ---------------------------------------------------------------------

struct EdgeCase {
  // An edge style and the 6 x 6 picture DrawEdge must produce for it, one letter per system colour
  // as mapped in the test.
  const char* name;
  UINT edge;
  const char* picture;
};

class Edge : public testing::TestWithParam<EdgeCase> {};

TEST_P(Edge, DrawsTwoBordersInTheSystemColours) {
  TinyCanvas canvas(6, 6);
  canvas.Fill(kRed);
  RECT rect{0, 0, 6, 6};
  // Without BF_ADJUST the rectangle passed in comes back unchanged.
  ASSERT_TRUE(DrawEdge(canvas.Dc(), &rect, GetParam().edge, BF_RECT));
  EXPECT_EQ(rect, (RECT{0, 0, 6, 6}));
  EXPECT_EQ(canvas.Picture({{'.', kRed},
                            {'L', GetSysColor(COLOR_3DLIGHT)},
                            {'H', GetSysColor(COLOR_BTNHIGHLIGHT)},
                            {'S', GetSysColor(COLOR_BTNSHADOW)},
                            {'D', GetSysColor(COLOR_3DDKSHADOW)}}),
            GetParam().picture);
}

// Each edge is two one-pixel borders: raised puts light outside and highlight inside on the top
// and left, and dark shadow outside and shadow inside on the bottom and right; sunken puts shadow
// then dark shadow on the top and left, and highlight then light on the bottom and right.
INSTANTIATE_TEST_SUITE_P(Kinds, Edge,
                         testing::Values(EdgeCase{"Raised", EDGE_RAISED,
                                                  "LLLLLD\n"
                                                  "LHHHSD\n"
                                                  "LH..SD\n"
                                                  "LH..SD\n"
                                                  "LSSSSD\n"
                                                  "DDDDDD\n"},
                                         EdgeCase{"Sunken", EDGE_SUNKEN,
                                                  "SSSSSH\n"
                                                  "SDDDLH\n"
                                                  "SD..LH\n"
                                                  "SD..LH\n"
                                                  "SLLLLH\n"
                                                  "HHHHHH\n"}),
                         [](const testing::TestParamInfo<EdgeCase>& param) { return std::string(param.param.name); });

TEST(EdgeAdjust, ShrinksTheRectangleByTheSidesDrawn) {
  TinyCanvas canvas(6, 6);
  RECT all{0, 0, 6, 6};
  // BF_ADJUST shrinks the rectangle by the two-pixel edge on each side drawn: all four sides for
  // BF_RECT, only left and top for BF_TOPLEFT.
  ASSERT_TRUE(DrawEdge(canvas.Dc(), &all, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
  EXPECT_EQ(all, (RECT{2, 2, 4, 4}));
  RECT topLeft{0, 0, 6, 6};
  ASSERT_TRUE(DrawEdge(canvas.Dc(), &topLeft, EDGE_RAISED, BF_TOPLEFT | BF_ADJUST));
  EXPECT_EQ(topLeft, (RECT{2, 2, 6, 6}));
  RECT middle{0, 0, 6, 6};
  // BF_MIDDLE fills the inside with the button-face colour, and (2, 3) lies inside the two-pixel
  // border.
  ASSERT_TRUE(DrawEdge(canvas.Dc(), &middle, EDGE_RAISED, BF_RECT | BF_MIDDLE));
  EXPECT_EQ(canvas.At(2, 3), GetSysColor(COLOR_BTNFACE));
}

TEST(FocusRect, InvertsEveryOtherBorderPixelAndUndoesItself) {
  TinyCanvas canvas(5, 4);
  canvas.Fill(kWhite);
  RECT rect{0, 0, 5, 4};
  // Alternate border pixels are inverted, so white turns black; the second call inverts them back
  // to all white.
  ASSERT_TRUE(DrawFocusRect(canvas.Dc(), &rect));
  EXPECT_EQ(canvas.Picture({{'.', kWhite}, {'#', kBlack}}),
            "#.#.#\n"
            ".....\n"
            "#...#\n"
            ".#.#.\n");
  ASSERT_TRUE(DrawFocusRect(canvas.Dc(), &rect));
  EXPECT_EQ(canvas.Picture({{'.', kWhite}}), ".....\n.....\n.....\n.....\n");
}

TEST(Pixels, SetPixelOnMonochromeGivesBlackOrWhite) {
  TinyCanvas mono(2, 1, PixelFormat::Monochrome);
  // SetPixel returns the colour actually stored: the bright yellow becomes white and the mostly
  // green colour becomes black; x = 2 is past the 2-pixel width and x = -1 is before it, so both
  // give CLR_INVALID.
  EXPECT_EQ(SetPixel(mono.Dc(), 0, 0, RGB(250, 240, 100)), kWhite);
  EXPECT_EQ(SetPixel(mono.Dc(), 1, 0, RGB(10, 240, 10)), kBlack);
  EXPECT_EQ(SetPixel(mono.Dc(), 2, 0, kWhite), CLR_INVALID);
  EXPECT_EQ(GetPixel(mono.Dc(), -1, 0), CLR_INVALID);
}

}  // namespace
