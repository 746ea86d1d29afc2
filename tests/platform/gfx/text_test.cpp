// Text: fonts, metrics and where DrawText puts the ink.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gfx/gdi.h"
#include "platform/gfx/tiny_canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The smallest rectangle holding every pixel that is not `background`.
RECT InkBox(const TinyCanvas& canvas, COLORREF background) {
  // The box starts inverted, with left and top at the far edges and right and bottom at 0, so the
  // first ink pixel sets all four sides; with no ink the box stays inverted.
  RECT box{canvas.Width(), canvas.Height(), 0, 0};
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      if (canvas.At(x, y) == background) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  return box;
}

int InkCount(const TinyCanvas& canvas, COLORREF background) {
  int count = 0;
  // Adds 1 for every pixel that differs from the background.
  for (COLORREF pixel : canvas.Pixels()) count += pixel != background;
  return count;
}

class TextTest : public testing::Test {
 protected:
  // A negative height asks for a 14-pixel character height; the canvas is filled white and text is
  // drawn in black with a transparent background, so only glyph pixels change.
  TextTest() : m_canvas(120, 30), m_font(CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Shell Dlg")) {
    m_canvas.Fill(kWhite);
    m_previous = SelectObject(m_canvas.Dc(), m_font.Get());
    SetBkMode(m_canvas.Dc(), TRANSPARENT);
    SetTextColor(m_canvas.Dc(), kBlack);
  }
  // The destructor body runs before the members are destroyed, so the previous font is selected
  // again before m_font is released.
  ~TextTest() override { SelectObject(m_canvas.Dc(), m_previous); }

  // Width and height of the text in the font currently selected into the canvas.
  SIZE Extent(const char* text) {
    SIZE size{};
    GetTextExtentPoint32A(m_canvas.Dc(), text, static_cast<int>(std::strlen(text)), &size);
    return size;
  }

  TinyCanvas m_canvas;
  UniqueFont m_font;
  HGDIOBJ m_previous = nullptr;
};

TEST_F(TextTest, CentredSingleLineInkSitsInTheMiddleOfTheRectangle) {
  RECT rect{0, 0, 120, 30};
  const int height = DrawTextA(m_canvas.Dc(), "Vexmira", -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const SIZE extent = Extent("Vexmira");
  ASSERT_GT(extent.cx, 30);
  // Single-line vertical centring places the text cell at (30 - cy) / 2, and DrawTextA returns the
  // cell's bottom, cellTop + cy.
  const int cellTop = (30 - extent.cy) / 2;
  EXPECT_EQ(height, cellTop + extent.cy);
  // More than 60 ink pixels shows that glyphs were drawn before their box is checked.
  ASSERT_GT(InkCount(m_canvas, kWhite), 60);
  const RECT ink = InkBox(m_canvas, kWhite);
  // The bounds allow 1 pixel of slack to the left and 2 to the right of the centred measured
  // extent.
  EXPECT_GE(ink.left, (120 - extent.cx) / 2 - 1);
  EXPECT_LE(ink.right, (120 + extent.cx) / 2 + 2);
  EXPECT_GE(ink.top, cellTop);
  EXPECT_LE(ink.bottom, cellTop + extent.cy);
  EXPECT_GT(ink.right - ink.left, extent.cx * 3 / 4);  // the whole word, not a few glyphs
  EXPECT_GT(ink.bottom - ink.top, extent.cy / 2);
}

TEST_F(TextTest, LeftAlignedInkStartsAtTheLeftEdge) {
  RECT rect{10, 0, 120, 30};
  DrawTextA(m_canvas.Dc(), "Vexmira", -1, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  const RECT ink = InkBox(m_canvas, kWhite);
  EXPECT_GE(ink.left, 10);
  // Ink must start between x 10 and 12 and end no more than a pixel past the measured width.
  EXPECT_LE(ink.left, 12);
  EXPECT_LE(ink.right, 10 + Extent("Vexmira").cx + 1);
}

TEST_F(TextTest, InkIsTheTextColourBlendedOverTheBackground) {
  SetTextColor(m_canvas.Dc(), RGB(255, 0, 0));
  RECT rect{0, 0, 120, 30};
  // Blending red over white leaves red at 255 while green and blue fall together; some pixel must
  // come within 64 of pure red.
  DrawTextA(m_canvas.Dc(), "HIll", -1, &rect, DT_SINGLELINE);
  int strongest = 255;
  for (COLORREF pixel : m_canvas.Pixels()) {
    if (pixel == kWhite) continue;
    EXPECT_EQ(GetRValue(pixel), 255);
    EXPECT_EQ(GetGValue(pixel), GetBValue(pixel));
    strongest = std::min<int>(strongest, GetGValue(pixel));
  }
  EXPECT_LT(strongest, 64);
}

TEST_F(TextTest, OpaqueModeFillsTheTextBoxWithTheBackgroundColour) {
  // OPAQUE fills the text cell from (0, 0) to (cx, cy) with the blue background, while the pixel
  // just right of it and the one just below stay white.
  SetBkMode(m_canvas.Dc(), OPAQUE);
  SetBkColor(m_canvas.Dc(), RGB(0, 0, 255));
  RECT rect{0, 0, 120, 30};
  DrawTextA(m_canvas.Dc(), "Vexmira", -1, &rect, DT_SINGLELINE);
  const SIZE extent = Extent("Vexmira");
  EXPECT_EQ(m_canvas.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(m_canvas.At(extent.cx - 1, extent.cy - 1), RGB(0, 0, 255));
  EXPECT_EQ(m_canvas.At(extent.cx, 0), kWhite);
  EXPECT_EQ(m_canvas.At(0, extent.cy), kWhite);
}

TEST_F(TextTest, StaysInsideItsRectangleUnlessToldNotTo) {
  RECT narrow{0, 0, 12, 30};
  // The 12-pixel-wide rectangle clips the word; with DT_NOCLIP the ink runs past x 20.
  DrawTextA(m_canvas.Dc(), "Vexmira", -1, &narrow, DT_SINGLELINE);
  EXPECT_LE(InkBox(m_canvas, kWhite).right, 12);
  DrawTextA(m_canvas.Dc(), "Vexmira", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkBox(m_canvas, kWhite).right, 20);
}

TEST_F(TextTest, CalcRectMeasuresWithoutDrawing) {
  RECT rect{5, 5, 6, 6};
  // DT_CALCRECT keeps left and top, sets right and bottom from the widest line, "two words", and
  // two line heights, and draws nothing.
  const int height = DrawTextA(m_canvas.Dc(), "one\ntwo words", -1, &rect, DT_CALCRECT);
  const SIZE line = Extent("two words");
  EXPECT_EQ(height, 2 * line.cy);
  EXPECT_EQ(rect, (RECT{5, 5, 5 + line.cx, 5 + 2 * line.cy}));
  EXPECT_EQ(InkCount(m_canvas, kWhite), 0);
}

TEST_F(TextTest, WordBreakWrapsBetweenWords) {
  const int widest = std::max(Extent("one two").cx, Extent("three").cx);
  const int lineHeight = Extent("x").cy;
  // One pixel wider than the widest wrapped line: "one two" fits on the first line and "three" on
  // the second, and right shrinks to the widest line.
  RECT rect{0, 0, widest + 1, 0};
  EXPECT_EQ(DrawTextA(m_canvas.Dc(), "one two three", -1, &rect, DT_WORDBREAK | DT_CALCRECT), 2 * lineHeight);
  EXPECT_EQ(rect.right, widest);
  RECT tiny{0, 0, 1, 0};  // a word wider than the line stays whole
  // Each word goes on its own line, three in all, and right becomes the width of "three".
  EXPECT_EQ(DrawTextA(m_canvas.Dc(), "one two three", -1, &tiny, DT_WORDBREAK | DT_CALCRECT), 3 * lineHeight);
  EXPECT_EQ(tiny.right, Extent("three").cx);
  RECT wide{0, 0, 1000, 0};
  // A 1000-pixel width fits all three words on one line.
  EXPECT_EQ(DrawTextA(m_canvas.Dc(), "one two three", -1, &wide, DT_WORDBREAK | DT_CALCRECT), lineHeight);
}

TEST_F(TextTest, PrefixUnderlinesAndDoubledAmpersandShowsOne) {
  RECT measured{0, 0, 0, 0};
  // A doubled ampersand measures like a single one, while DT_NOPREFIX measures both characters.
  DrawTextA(m_canvas.Dc(), "a&&b", -1, &measured, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(measured.right, Extent("a&b").cx);
  RECT noPrefix{0, 0, 0, 0};
  DrawTextA(m_canvas.Dc(), "a&&b", -1, &noPrefix, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(noPrefix.right, Extent("a&&b").cx);

  TEXTMETRICA metrics{};
  ASSERT_TRUE(GetTextMetricsA(m_canvas.Dc(), &metrics));
  RECT rect{0, 0, 120, 30};
  DrawTextA(m_canvas.Dc(), "&File", -1, &rect, DT_SINGLELINE);
  // Below the baseline under "F" lies a straight run of ink.
  int underlined = 0;
  // Rows from the ascent, which is the baseline, down to the cell bottom are scanned over the
  // width of "F"; the longest ink run in any row must span all but one pixel, which is the
  // underline that & gives to F.
  for (int y = metrics.tmAscent; y < metrics.tmHeight; ++y) {
    int run = 0;
    for (int x = 0; x < Extent("F").cx; ++x) run += m_canvas.At(x, y) != kWhite;
    underlined = std::max(underlined, run);
  }
  EXPECT_GE(underlined, Extent("F").cx - 1);
}

TEST_F(TextTest, MonochromeTargetsGetOnlyBlackAndWhite) {
  TinyCanvas mono(60, 20, PixelFormat::Monochrome);
  mono.Fill(kWhite);
  HGDIOBJ previous = SelectObject(mono.Dc(), m_font.Get());
  SetBkMode(mono.Dc(), TRANSPARENT);
  RECT rect{0, 0, 60, 20};
  // A 1-bit target has no in-between shades, so every pixel comes out pure black or pure white.
  DrawTextA(mono.Dc(), "Vex", -1, &rect, DT_SINGLELINE | DT_VCENTER);
  SelectObject(mono.Dc(), previous);
  EXPECT_GT(InkCount(mono, kWhite), 10);
  for (COLORREF pixel : mono.Pixels()) EXPECT_TRUE(pixel == kWhite || pixel == kBlack);
}

TEST(Font, HeightsFollowTheDescription) {
  TinyCanvas canvas(1, 1);
  // A negative height sets the character height and a positive one the whole cell: the first cell
  // is the character height plus internal leading, 20 to 26 pixels, and the second is 19 to 21.
  UniqueFont em(CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans"));
  UniqueFont cell(CreateFontA(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans"));
  HGDIOBJ previous = SelectObject(canvas.Dc(), em.Get());
  TEXTMETRICA metrics{};
  ASSERT_TRUE(GetTextMetricsA(canvas.Dc(), &metrics));
  EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
  EXPECT_GE(metrics.tmHeight, 20);
  EXPECT_LE(metrics.tmHeight, 26);
  SelectObject(canvas.Dc(), cell.Get());
  ASSERT_TRUE(GetTextMetricsA(canvas.Dc(), &metrics));
  EXPECT_GE(metrics.tmHeight, 19);
  EXPECT_LE(metrics.tmHeight, 21);
  EXPECT_GT(metrics.tmAveCharWidth, 0);
  SelectObject(canvas.Dc(), previous);
}

TEST(Font, BoldIsWiderThanNormal) {
  TinyCanvas canvas(1, 1);
  UniqueFont normal(CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "sans-serif"));
  UniqueFont bold(CreateFontA(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "sans-serif"));
  SIZE normalSize{};
  SIZE boldSize{};
  HGDIOBJ previous = SelectObject(canvas.Dc(), normal.Get());
  // Both widths measure the same 14 characters.
  GetTextExtentPoint32A(canvas.Dc(), "Vexmira window", 14, &normalSize);
  SelectObject(canvas.Dc(), bold.Get());
  GetTextExtentPoint32A(canvas.Dc(), "Vexmira window", 14, &boldSize);
  SelectObject(canvas.Dc(), previous);
  EXPECT_GT(boldSize.cx, normalSize.cx);
  LOGFONTA description{};
  // The description gives back the weight and face name as requested.
  ASSERT_EQ(GetObjectA(bold.Get(), sizeof(description), &description), static_cast<int>(sizeof(description)));
  EXPECT_EQ(description.lfWeight, FW_BOLD);
  EXPECT_STREQ(description.lfFaceName, "sans-serif");
}

TEST(TextOut, OpaqueRectangleAndAlignment) {
  TinyCanvas canvas(40, 20);
  canvas.Fill(kWhite);
  SetBkColor(canvas.Dc(), RGB(0, 255, 0));
  RECT rect{0, 0, 40, 20};
  // ETO_OPAQUE with an empty string still fills the whole rectangle with the green background.
  ASSERT_TRUE(ExtTextOutA(canvas.Dc(), 0, 0, ETO_OPAQUE, &rect, "", 0, nullptr));
  EXPECT_EQ(canvas.At(39, 19), RGB(0, 255, 0));
  canvas.Fill(kWhite);
  SetBkMode(canvas.Dc(), TRANSPARENT);
  // TA_RIGHT makes x 40 the right end of the text, so the ink of the two letters lies in the right
  // half.
  SetTextAlign(canvas.Dc(), TA_RIGHT | TA_TOP);
  ASSERT_TRUE(TextOutA(canvas.Dc(), 40, 0, "ab", 2));
  const RECT ink = InkBox(canvas, kWhite);
  EXPECT_GT(ink.left, 20);
  EXPECT_LE(ink.right, 40);
}

}  // namespace
