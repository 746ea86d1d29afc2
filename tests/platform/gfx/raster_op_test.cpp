// Raster operations, colour/monochrome conversion, stretching and the
// masked draw of a skin button, pixel by pixel on tiny bitmaps.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gfx/gdi.h"
#include "platform/gfx/tiny_canvas.h"

namespace {

// RGB puts red in the low byte, so bitwise operations on these values act on each colour channel
// separately.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

using BitFunction = std::function<DWORD(DWORD p, DWORD s, DWORD d)>;

// One named raster operation with its boolean formula over pattern, source and destination bits;
// the name also becomes the test-name suffix.
struct RopCase {
  const char* name;
  DWORD rop;
  BitFunction expected;
};

// gtest names each instance after the operation, so a failure reports which raster operation
// broke.
std::string RopName(const testing::TestParamInfo<RopCase>& info) { return info.param.name; }

class RasterOperation : public testing::TestWithParam<RopCase> {};

// Every combination of pattern, source and destination bit, one pixel each.
TEST_P(RasterOperation, FollowsItsTruthTable) {
  const RopCase& c = GetParam();
  for (const bool pattern : {false, true}) {
    TinyCanvas destination(4, 1);
    TinyCanvas source(4, 1);
    // Pixel i holds D = i & 1 and S = (i >> 1) & 1, so the four pixels cover all four source and
    // destination pairs, and the loop adds both pattern values; for example, pixel 2 has a black
    // destination and a white source.
    destination.Set({kBlack, kWhite, kBlack, kWhite});
    source.Set({kBlack, kBlack, kWhite, kWhite});
    // A solid black or white brush supplies the same pattern bit to every pixel.
    UniqueBrush brush(CreateSolidBrush(pattern ? kWhite : kBlack));
    SelectObject(destination.Dc(), brush.Get());
    ASSERT_TRUE(BitBlt(destination.Dc(), 0, 0, 4, 1, source.Dc(), 0, 0, c.rop));
    // Reselecting a stock brush stops the destination DC from holding the test brush when that
    // brush goes out of scope.
    SelectObject(destination.Dc(), GetStockObject(WHITE_BRUSH));
    for (int i = 0; i < 4; ++i) {
      const DWORD p = pattern ? 1 : 0;
      const DWORD s = (i >> 1) & 1;
      const DWORD d = i & 1;
      // White is all ones in each channel and black all zeros, so only bit 0 of the formula
      // decides the result; the upper bits that formulas using ~ set are ignored here.
      const COLORREF want = (c.expected(p, s, d) & 1) ? kWhite : kBlack;
      EXPECT_EQ(destination.At(i, 0), want) << "P=" << p << " S=" << s << " D=" << d;
    }
  }
}

// The operation works bit by bit on each colour channel.
TEST_P(RasterOperation, CombinesColoursBitwise) {
  const RopCase& c = GetParam();
  // Each channel mixes set and clear bits, so every bit of a per-channel formula is checked; for
  // SRCINVERT the expected pixel is RGB(0x0F ^ 0x12, 0xF0 ^ 0x34, 0x3C ^ 0x56) = RGB(0x1D, 0xC4,
  // 0x6A).
  const COLORREF p = RGB(0xAA, 0x55, 0xF0);
  const COLORREF s = RGB(0x0F, 0xF0, 0x3C);
  const COLORREF d = RGB(0x12, 0x34, 0x56);
  TinyCanvas destination(1, 1);
  TinyCanvas source(1, 1);
  destination.Set({d});
  source.Set({s});
  UniqueBrush brush(CreateSolidBrush(p));
  SelectObject(destination.Dc(), brush.Get());
  ASSERT_TRUE(BitBlt(destination.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, c.rop));
  SelectObject(destination.Dc(), GetStockObject(WHITE_BRUSH));
  // The mask drops the top byte that ~ sets in formulas such as NOTSRCCOPY's, because the pixel
  // read back holds only red, green and blue.
  EXPECT_EQ(destination.At(0, 0), c.expected(p, s, d) & 0x00FFFFFF);
}

// Each lambda restates the operation on whole words; the two tests above evaluate it once on
// single bits and once on full colours.
INSTANTIATE_TEST_SUITE_P(
    NamedOperations, RasterOperation,
    testing::Values(RopCase{"SRCCOPY", SRCCOPY, [](DWORD, DWORD s, DWORD) { return s; }},
                    RopCase{"SRCPAINT", SRCPAINT, [](DWORD, DWORD s, DWORD d) { return s | d; }},
                    RopCase{"SRCAND", SRCAND, [](DWORD, DWORD s, DWORD d) { return s & d; }},
                    RopCase{"SRCINVERT", SRCINVERT, [](DWORD, DWORD s, DWORD d) { return s ^ d; }},
                    RopCase{"SRCERASE", SRCERASE, [](DWORD, DWORD s, DWORD d) { return s & ~d; }},
                    RopCase{"NOTSRCCOPY", NOTSRCCOPY, [](DWORD, DWORD s, DWORD) { return ~s; }},
                    RopCase{"NOTSRCERASE", NOTSRCERASE, [](DWORD, DWORD s, DWORD d) { return ~(s | d); }},
                    RopCase{"MERGECOPY", MERGECOPY, [](DWORD p, DWORD s, DWORD) { return p & s; }},
                    RopCase{"MERGEPAINT", MERGEPAINT, [](DWORD, DWORD s, DWORD d) { return ~s | d; }},
                    RopCase{"PATCOPY", PATCOPY, [](DWORD p, DWORD, DWORD) { return p; }},
                    RopCase{"PATPAINT", PATPAINT, [](DWORD p, DWORD s, DWORD d) { return p | ~s | d; }},
                    RopCase{"PATINVERT", PATINVERT, [](DWORD p, DWORD, DWORD d) { return p ^ d; }},
                    RopCase{"DSTINVERT", DSTINVERT, [](DWORD, DWORD, DWORD d) { return ~d; }},
                    RopCase{"BLACKNESS", BLACKNESS, [](DWORD, DWORD, DWORD) { return DWORD{0}; }},
                    RopCase{"WHITENESS", WHITENESS, [](DWORD, DWORD, DWORD) { return ~DWORD{0}; }}),
    RopName);

TEST(RasterOperationSource, IsRequiredOnlyWhenTheOperationReadsIt) {
  TinyCanvas destination(2, 1);
  // SRCCOPY reads the source, so a null source DC fails; WHITENESS does not read it, so the call
  // succeeds and paints both pixels white.
  EXPECT_FALSE(BitBlt(destination.Dc(), 0, 0, 2, 1, nullptr, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(destination.Dc(), 0, 0, 2, 1, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(destination.At(1, 0), kWhite);
  // PatBlt with BLACKNESS changes only the 1 x 1 area at (0, 0), so pixel 1 stays white.
  EXPECT_TRUE(PatBlt(destination.Dc(), 0, 0, 1, 1, BLACKNESS));
  EXPECT_EQ(destination.Pixels(), (std::vector<COLORREF>{kBlack, kWhite}));
}

TEST(RasterOperationSource, PixelsOutsideTheSourceLeaveTheDestinationAlone) {
  TinyCanvas destination(3, 1);
  TinyCanvas source(2, 1);
  destination.Fill(kBlue);
  source.Fill(kRed);
  // With the source starting at x 1, destination x 0 maps to source x 1 (red), while destination x
  // 1 and 2 map to source x 2 and 3, past the 2-pixel source, so they stay blue.
  ASSERT_TRUE(BitBlt(destination.Dc(), 0, 0, 3, 1, source.Dc(), 1, 0, SRCCOPY));
  EXPECT_EQ(destination.Pixels(), (std::vector<COLORREF>{kRed, kBlue, kBlue}));
}

TEST(RasterOperationSource, OverlappingCopyWithinOneBitmapMovesTheOriginalPixels) {
  TinyCanvas canvas(4, 1);
  canvas.Set({kRed, kGreen, kBlue, kWhite});
  // Copying right by one inside the same bitmap must read the original row; rereading already
  // written pixels would give four reds instead of red, red, green, blue.
  ASSERT_TRUE(BitBlt(canvas.Dc(), 1, 0, 3, 1, canvas.Dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(canvas.Pixels(), (std::vector<COLORREF>{kRed, kRed, kGreen, kBlue}));
}

// --- colour and monochrome ------------------------------------------------------

TEST(ColourToMonochrome, PixelsOfTheSourceBackgroundColourBecomeWhite) {
  // Converting colour to monochrome turns pixels equal to the source DC's background colour white
  // and all others black; red and black both differ from the key, so both become black.
  const COLORREF key = RGB(167, 79, 255);
  TinyCanvas colour(4, 1);
  TinyCanvas mono(4, 1, PixelFormat::Monochrome);
  colour.Set({kRed, key, kBlack, key});
  SetBkColor(colour.Dc(), key);
  SetBkColor(mono.Dc(), kRed);  // the destination's colours play no part
  ASSERT_TRUE(BitBlt(mono.Dc(), 0, 0, 4, 1, colour.Dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(mono.Pixels(), (std::vector<COLORREF>{kBlack, kWhite, kBlack, kWhite}));
}

TEST(MonochromeToColour, WhiteBecomesTheDestinationBackgroundAndBlackItsTextColour) {
  TinyCanvas mono(3, 1, PixelFormat::Monochrome);
  TinyCanvas colour(3, 1);
  mono.Set({kWhite, kBlack, kWhite});
  // Converting monochrome to colour maps white to the destination's background (green) and black
  // to its text colour (red); the blue settings on the source DC are ignored.
  SetBkColor(mono.Dc(), kBlue);  // the source's colours play no part
  SetTextColor(mono.Dc(), kBlue);
  SetBkColor(colour.Dc(), kGreen);
  SetTextColor(colour.Dc(), kRed);
  ASSERT_TRUE(BitBlt(colour.Dc(), 0, 0, 3, 1, mono.Dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(colour.Pixels(), (std::vector<COLORREF>{kGreen, kRed, kGreen}));
}

TEST(MonochromeToColour, ConvertsBeforeTheOperationCombines) {
  TinyCanvas mono(2, 1, PixelFormat::Monochrome);
  TinyCanvas colour(2, 1);
  mono.Set({kWhite, kBlack});
  colour.Set({RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)});
  // With a black background and white text, the white mono pixel becomes black and ANDs its
  // destination pixel to zero, while the black mono pixel becomes white, all ones, and leaves
  // 0x123456 as it was; so the conversion happens before SRCAND combines.
  SetBkColor(colour.Dc(), kBlack);
  SetTextColor(colour.Dc(), kWhite);
  ASSERT_TRUE(BitBlt(colour.Dc(), 0, 0, 2, 1, mono.Dc(), 0, 0, SRCAND));
  EXPECT_EQ(colour.Pixels(), (std::vector<COLORREF>{kBlack, RGB(0x12, 0x34, 0x56)}));
}

TEST(MonochromeDestination, BrushColoursBecomeBlackOrWhiteByBrightness) {
  TinyCanvas mono(2, 1, PixelFormat::Monochrome);
  // The two brushes differ only in green, 200 against 20, and that difference alone puts one on
  // white and the other on black.
  UniqueBrush light(CreateSolidBrush(RGB(200, 200, 100)));
  UniqueBrush dark(CreateSolidBrush(RGB(200, 20, 100)));
  RECT left{0, 0, 1, 1};
  RECT right{1, 0, 2, 1};
  FillRect(mono.Dc(), &left, light.Get());
  FillRect(mono.Dc(), &right, dark.Get());
  EXPECT_EQ(mono.Pixels(), (std::vector<COLORREF>{kWhite, kBlack}));
}

// The slider's trick: black pixels of a picture survive a background swap.
TEST(MonochromeMask, KeepsBlackPixelsThroughABackgroundSwap) {
  const COLORREF grey = RGB(100, 100, 100);
  TinyCanvas picture(3, 1);
  TinyCanvas snapshot(3, 1);
  picture.Set({kBlack, kRed, kBlack});
  snapshot.Fill(grey);
  // A fresh memory DC holds a monochrome bitmap, so a bitmap made compatible with it has 1 bit per
  // pixel, as the next lines check.
  UniqueDC maskDc(CreateCompatibleDC(picture.Dc()));
  UniqueBitmap mask(CreateCompatibleBitmap(maskDc.Get(), 3, 1));
  BITMAP description{};
  ASSERT_EQ(GetObjectA(mask.Get(), sizeof(description), &description), static_cast<int>(sizeof(description)));
  EXPECT_EQ(description.bmBitsPixel, 1);
  HGDIOBJ previous = SelectObject(maskDc.Get(), mask.Get());
  // These two colours serve both conversions: going into the mask, black picture pixels (equal to
  // the background) become white and red becomes black; coming back out in the SRCAND step, white
  // mask pixels become the background black and black mask pixels become the text white.
  SetBkColor(picture.Dc(), kBlack);
  SetTextColor(picture.Dc(), kWhite);
  ASSERT_TRUE(BitBlt(maskDc.Get(), 0, 0, 3, 1, picture.Dc(), 0, 0, SRCCOPY));
  // The grey snapshot replaces the picture, and ANDing with the converted mask then gives black
  // where the picture was black and grey & white = grey elsewhere.
  ASSERT_TRUE(BitBlt(picture.Dc(), 0, 0, 3, 1, snapshot.Dc(), 0, 0, SRCCOPY));
  ASSERT_TRUE(BitBlt(picture.Dc(), 0, 0, 3, 1, maskDc.Get(), 0, 0, SRCAND));
  // The mask bitmap is unselected before its handle is released.
  SelectObject(maskDc.Get(), previous);
  EXPECT_EQ(picture.Pixels(), (std::vector<COLORREF>{kBlack, grey, kBlack}));
}

// --- stretching ---------------------------------------------------------------

TEST(Stretch, EnlargesByRepeatingPixels) {
  TinyCanvas source(2, 1);
  TinyCanvas destination(4, 2);
  source.Set({kRed, kBlue});
  // Doubling in both directions repeats each source pixel as a 2 x 2 block.
  ASSERT_TRUE(StretchBlt(destination.Dc(), 0, 0, 4, 2, source.Dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(destination.Pixels(), (std::vector<COLORREF>{kRed, kRed, kBlue, kBlue, kRed, kRed, kBlue, kBlue}));
}

TEST(Stretch, ShrinksTakingThePixelNearestEachCentreWithTiesGoingUpLeft) {
  TinyCanvas source(4, 1);
  TinyCanvas destination(2, 1);
  source.Set({kRed, kGreen, kBlue, kWhite});
  // Destination centres 0.5 and 1.5 map to source positions 1.0 and 3.0, each on the edge between
  // two pixels; the tie goes to the left pixel, which gives source pixels 0 and 2.
  ASSERT_TRUE(StretchBlt(destination.Dc(), 0, 0, 2, 1, source.Dc(), 0, 0, 4, 1, SRCCOPY));
  EXPECT_EQ(destination.Pixels(), (std::vector<COLORREF>{kRed, kBlue}));
}

TEST(Stretch, SamplesTheNearestSourcePixelForUnevenScales) {
  // 3 x 3 to 7 x 5: no destination centre falls on a source pixel edge.
  TinyCanvas source(3, 3);
  std::vector<COLORREF> colours;
  for (int i = 0; i < 9; ++i) colours.push_back(RGB(i * 20, 255 - i * 20, i));
  source.Set(colours);
  TinyCanvas destination(7, 5);
  ASSERT_TRUE(StretchBlt(destination.Dc(), 0, 0, 7, 5, source.Dc(), 0, 0, 3, 3, SRCCOPY));
  for (int v = 0; v < 5; ++v) {
    for (int u = 0; u < 7; ++u) {
      // The source column is floor((u + 0.5) * 3 / 7), kept in integers as (2u + 1) * 3 / 14; u =
      // 3 gives 21 / 14 = 1, and for rows v = 4 gives 27 / 10 = 2.
      const int sx = (2 * u + 1) * 3 / 14;
      const int sy = (2 * v + 1) * 3 / 10;
      EXPECT_EQ(destination.At(u, v), colours[static_cast<std::size_t>(sy * 3 + sx)]) << u << "," << v;
    }
  }
}

TEST(Stretch, NegativeWidthOnOneSideMirrors) {
  TinyCanvas source(3, 1);
  TinyCanvas destination(3, 1);
  source.Set({kRed, kGreen, kBlue});
  // A destination that starts at x 3 with width -3 covers columns 2, 1 and 0 in that order, so the
  // row comes out reversed.
  ASSERT_TRUE(StretchBlt(destination.Dc(), 3, 0, -3, 1, source.Dc(), 0, 0, 3, 1, SRCCOPY));
  EXPECT_EQ(destination.Pixels(), (std::vector<COLORREF>{kBlue, kGreen, kRed}));
}

TEST(Stretch, AppliesTheRasterOperationAfterScaling) {
  TinyCanvas source(1, 1);
  TinyCanvas destination(2, 2);
  source.Set({RGB(0x0F, 0xFF, 0x00)});
  destination.Fill(RGB(0xFF, 0x0F, 0xFF));
  // The 1 x 1 source is scaled to 2 x 2 first and each pixel is then ANDed: 0x0F & 0xFF, 0xFF &
  // 0x0F and 0x00 & 0xFF give RGB(0x0F, 0x0F, 0x00) everywhere.
  ASSERT_TRUE(StretchBlt(destination.Dc(), 0, 0, 2, 2, source.Dc(), 0, 0, 1, 1, SRCAND));
  for (COLORREF pixel : destination.Pixels()) EXPECT_EQ(pixel, RGB(0x0F, 0x0F, 0x00));
}

TEST(Stretch, ConvertsMonochromeSourcesWithTheDestinationColours) {
  TinyCanvas mono(2, 1, PixelFormat::Monochrome);
  TinyCanvas colour(4, 1);
  mono.Set({kBlack, kWhite});
  SetTextColor(colour.Dc(), kRed);
  SetBkColor(colour.Dc(), kBlue);
  // Black becomes the destination's text colour (red) and white its background (blue), and each is
  // doubled in width.
  ASSERT_TRUE(StretchBlt(colour.Dc(), 0, 0, 4, 1, mono.Dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(colour.Pixels(), (std::vector<COLORREF>{kRed, kRed, kBlue, kBlue}));
}

// --- the skin button's masked draw ----------------------------------------------

// Image SRCINVERT, mask SRCAND, image SRCINVERT: black mask shows the image,
// white keeps what was there, other mask colours mix bit by bit.
void MaskedDraw(HDC buffer, HDC image, HDC mask, int width, int height, int sourceWidth, int sourceHeight) {
  // For buffer b, image i and mask m the three steps give ((b ^ i) & m) ^ i: m = 0 gives i, and m
  // = all ones gives b ^ i ^ i = b, so the AND has to come between the two XORs.
  StretchBlt(buffer, 0, 0, width, height, image, 0, 0, sourceWidth, sourceHeight, SRCINVERT);
  StretchBlt(buffer, 0, 0, width, height, mask, 0, 0, sourceWidth, sourceHeight, SRCAND);
  StretchBlt(buffer, 0, 0, width, height, image, 0, 0, sourceWidth, sourceHeight, SRCINVERT);
}

TEST(MaskedDraw, BlackMaskShowsTheImageAndWhiteKeepsTheBackground) {
  const COLORREF background = RGB(10, 20, 30);
  const COLORREF grey = RGB(0xF0, 0x0F, 0x55);
  TinyCanvas buffer(4, 1);
  TinyCanvas image(4, 1);
  TinyCanvas mask(4, 1);
  buffer.Fill(background);
  image.Set({kRed, kGreen, kBlue, RGB(0x33, 0x66, 0x99)});
  mask.Set({kBlack, kWhite, kBlack, grey});
  MaskedDraw(buffer.Dc(), image.Dc(), mask.Dc(), 4, 1, 4, 1);
  // The same three steps worked out by hand for the pixel under the partly set mask.
  const COLORREF mixed = ((background ^ RGB(0x33, 0x66, 0x99)) & grey) ^ RGB(0x33, 0x66, 0x99);
  EXPECT_EQ(buffer.Pixels(), (std::vector<COLORREF>{kRed, background, kBlue, mixed}));
}

TEST(MaskedDraw, StretchedImageAndMaskStayAligned) {
  const COLORREF background = RGB(1, 2, 3);
  TinyCanvas buffer(4, 2);
  TinyCanvas image(2, 1);
  TinyCanvas mask(2, 1);
  buffer.Fill(background);
  image.Set({kRed, kGreen});
  mask.Set({kWhite, kBlack});
  MaskedDraw(buffer.Dc(), image.Dc(), mask.Dc(), 4, 2, 2, 1);
  // Image and mask are scaled with identical rectangles, so each mask pixel still covers its image
  // pixel: the white left half keeps the background and the black right half shows green.
  EXPECT_EQ(buffer.Pixels(), (std::vector<COLORREF>{background, background, kGreen, kGreen, background, background,
                                                    kGreen, kGreen}));
}

}  // namespace
