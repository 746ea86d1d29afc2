// Icons: loading from registered icon images (size choice and resizing),
// straight alpha, drawing blended over a context, and stale handles.

#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/bmp_builder.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/tiny_canvas.h"

namespace {

// A 32-bit BI_RGB bitmap file of `width` x `height` pixels 0xAARRGGBB.
std::vector<std::uint8_t> IconFile(int width, int height, const std::vector<std::uint32_t>& pixels) {
  // Each 0xAARRGGBB value is pushed lowest byte first, so the file holds blue, green, red and then
  // alpha. Rows are handed to BuildBmp starting at y = 0.
  BmpLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bitCount = 32;
  for (int y = 0; y < height; ++y) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
      for (int shift : {0, 8, 16, 24}) row.push_back(static_cast<std::uint8_t>(p >> shift));
    }
    layout.rows.push_back(row);
  }
  return BuildBmp(layout);
}

std::vector<std::uint8_t> SolidIcon(int side, std::uint32_t pixel) {
  // Builds a square picture of side x side pixels, all with the same value.
  return IconFile(side, side, std::vector<std::uint32_t>(static_cast<std::size_t>(side * side), pixel));
}

// Registered bytes must outlive every load: kept for the whole test program.
std::span<const std::uint8_t> Keep(std::vector<std::uint8_t> bytes) {
  // Each buffer is held through a unique_ptr in a static list that is never cleared, so growing
  // the list never moves a buffer and every returned span stays valid.
  static std::vector<std::unique_ptr<std::vector<std::uint8_t>>> kept;
  kept.push_back(std::make_unique<std::vector<std::uint8_t>>(std::move(bytes)));
  return *kept.back();
}

HICON LoadIcon(WORD id, int width, int height, UINT flags) {
  // Loads by numeric id with no module handle, passing the requested size and flags through
  // unchanged.
  return static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(id), IMAGE_ICON, width, height, flags));
}

// Returns an empty vector when the handle has no surface. The ptrdiff_t cast makes Width x Height
// multiply in the wider type.
std::vector<std::uint32_t> PixelsOf(HICON icon) {
  std::shared_ptr<const Surface> picture = GetIconSurface(icon);
  if (!picture) return {};
  return std::vector<std::uint32_t>(picture->Pixels(),
                                    picture->Pixels() + static_cast<std::ptrdiff_t>(picture->Width()) * picture->Height());
}

// Each registered size has its own colour, so the centre pixel of a loaded icon shows which image
// was used.
constexpr WORD kThreeSizes = 7100;
constexpr std::uint32_t kRed16 = 0xFFC00000u;
constexpr std::uint32_t kGreen32 = 0xFF00C000u;
constexpr std::uint32_t kBlue48 = 0xFF0000C0u;

class IconResourceTest : public ::testing::Test {
 protected:
  // Runs once for the suite and registers all three sizes under the same id.
  static void SetUpTestSuite() {
    RegisterIconImage(kThreeSizes, Keep(SolidIcon(16, kRed16)));
    RegisterIconImage(kThreeSizes, Keep(SolidIcon(32, kGreen32)));
    RegisterIconImage(kThreeSizes, Keep(SolidIcon(48, kBlue48)));
  }
};

TEST_F(IconResourceTest, SizeAskedForChoosesTheClosestImage) {
  struct Case {
    int width, height;
    UINT flags;
    int expectWidth, expectHeight;
    std::uint32_t expectPixel;
  };
  // A zero dimension takes the system icon size, 32, with LR_DEFAULTSIZE, and the first image's
  // size without it. In the last case 32 x 20 is asked for, and the smallest image covering both
  // is the 32, shrunk to a height of 20.
  const Case cases[] = {
      {0, 0, LR_DEFAULTSIZE, 32, 32, kGreen32},  // the system's icon size
      {0, 0, 0, 16, 16, kRed16},                 // the first image's own size
      {48, 48, 0, 48, 48, kBlue48},              // exact
      {16, 16, LR_DEFAULTSIZE, 16, 16, kRed16},
      {24, 24, 0, 24, 24, kGreen32},             // the smallest larger image, made smaller
      {20, 40, 0, 20, 40, kBlue48},              // only the 48 covers a height of 40
      {64, 64, 0, 64, 64, kBlue48},              // nothing larger: the largest, made larger
      {0, 20, LR_DEFAULTSIZE, 32, 20, kGreen32},
  };
  for (const Case& c : cases) {
    // Each failure is tagged with the case that caused it.
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " flags " << c.flags);
    UniqueIcon icon(LoadIcon(kThreeSizes, c.width, c.height, c.flags));
    ASSERT_TRUE(icon);
    std::shared_ptr<const Surface> picture = GetIconSurface(icon.Get());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), c.expectWidth);
    EXPECT_EQ(picture->Height(), c.expectHeight);
    EXPECT_EQ(picture->At(picture->Width() / 2, picture->Height() / 2), c.expectPixel);
  }
  // LoadIconA always loads at kIconSize. Its first pixel is green, so it used the 32-pixel image,
  // as LR_DEFAULTSIZE does.
  UniqueIcon standard(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kThreeSizes)));
  ASSERT_TRUE(standard);
  EXPECT_EQ(GetIconSurface(standard.Get())->Width(), kIconSize);
  EXPECT_EQ(PixelsOf(standard.Get()).front(), kGreen32);
}

TEST_F(IconResourceTest, WhatIsNotAnIconResourceLoadsNothing) {
  // No image was registered under this id.
  EXPECT_EQ(LoadIcon(kThreeSizes + 1, 0, 0, LR_DEFAULTSIZE), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(kThreeSizes + 1)), nullptr);
  // A string name is not a registered numeric id, so nothing loads.
  EXPECT_EQ(LoadIconA(nullptr, "named"), nullptr);
  // Loading from a file is refused for a registered id, and so is a negative width.
  EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(kThreeSizes), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(kThreeSizes), IMAGE_ICON, -1, 0, 0), nullptr);
  // An icon id is not a bitmap id.
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(kThreeSizes)), nullptr);
  // The bytes are static so they outlive the registration, as Keep does for the other tests. Five
  // bytes that start like a bitmap file but stop there make the load return null.
  static const std::vector<std::uint8_t> garbage{'B', 'M', 1, 2, 3};
  RegisterIconImage(kThreeSizes + 2, garbage);
  EXPECT_EQ(LoadIcon(kThreeSizes + 2, 0, 0, 0), nullptr);
}

TEST(IconImages, KeepStraightAlphaAndTakeAllZeroAlphaAsOpaque) {
  RegisterIconImage(7110, Keep(IconFile(3, 1, {0x80FF0000u, 0x00123456u, 0xFF00FF00u})));
  UniqueIcon blended(LoadIcon(7110, 0, 0, 0));
  // Alpha stays straight rather than premultiplied. Even the fully transparent pixel keeps its
  // colour 0x123456.
  EXPECT_EQ(PixelsOf(blended.Get()), (std::vector<std::uint32_t>{0x80FF0000u, 0x00123456u, 0xFF00FF00u}));

  RegisterIconImage(7111, Keep(IconFile(2, 1, {0x00FF0000u, 0x000000FFu})));
  UniqueIcon opaque(LoadIcon(7111, 0, 0, 0));
  // When every pixel has zero alpha, the picture is taken as opaque and each alpha becomes 0xFF.
  EXPECT_EQ(PixelsOf(opaque.Get()), (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu}));

  // A second image of the same size replaces the first.
  RegisterIconImage(7111, Keep(IconFile(2, 1, {0xFF00FF00u, 0xFF00FF00u})));
  UniqueIcon replaced(LoadIcon(7111, 0, 0, 0));
  EXPECT_EQ(PixelsOf(replaced.Get()), (std::vector<std::uint32_t>{0xFF00FF00u, 0xFF00FF00u}));
}

TEST(IconImages, ResizingWeighsColourByAlpha) {
  // Left half opaque red, right half fully transparent green: shrunk, the
  // edge pixels take coverage from the red but none of the green's colour.
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pixels.push_back(x < 2 ? 0xFFFF0000u : 0x0000FF00u);
  RegisterIconImage(7120, Keep(IconFile(4, 4, pixels)));
  UniqueIcon shrunk(LoadIcon(7120, 2, 2, 0));
  const std::vector<std::uint32_t> out = PixelsOf(shrunk.Get());
  ASSERT_EQ(out.size(), 4u);
  for (int y = 0; y < 2; ++y) {
    const std::uint32_t left = out[static_cast<std::size_t>(y * 2)];
    const std::uint32_t right = out[static_cast<std::size_t>(y * 2 + 1)];
    // Colour is averaged with alpha as the weight, so the zero-alpha green adds nothing and both
    // output columns stay pure red. Only the right column's alpha drops, staying between 1 and 63.
    EXPECT_EQ(left & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_EQ(right & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_GT(left >> 24, 200u);
    EXPECT_GT(right >> 24, 0u);
    EXPECT_LT(right >> 24, 64u);
  }
  // A uniform picture keeps its exact colour at any size.
  RegisterIconImage(7121, Keep(SolidIcon(5, 0x80336699u)));
  // The sizes cover shrinking, enlarging and sizes that do not divide evenly into 5.
  for (int side : {1, 3, 8, 13}) {
    UniqueIcon icon(LoadIcon(7121, side, side, 0));
    for (std::uint32_t p : PixelsOf(icon.Get())) ASSERT_EQ(p, 0x80336699u) << side;
  }
}

class IconDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opaque red, half-covering white, transparent black.
    auto picture = Surface::Create(3, 1, PixelFormat::Colour32);
    picture->Pixels()[0] = 0xFFFF0000u;
    picture->Pixels()[1] = 0x80FFFFFFu;
    picture->Pixels()[2] = 0x00000000u;
    // The surface is moved into the icon, and the UniqueIcon takes ownership of the handle.
    icon.Reset(CreateIconOnSurface(std::move(picture)));
    ASSERT_TRUE(icon);
    canvas.Fill(RGB(0, 0, 255));
  }
  UniqueIcon icon;
  // The member is built as a 5 x 2 canvas before SetUp runs, and SetUp then fills it blue.
  TinyCanvas canvas{5, 2};
};

TEST_F(IconDrawingTest, BlendsOverWhatIsThere) {
  struct Case {
    UINT flags;
    std::vector<COLORREF> row;
  };
  const COLORREF blue = RGB(0, 0, 255);
  // At x = 1, DI_NORMAL blends: white at alpha 0x80 over blue gives 128, 128, 255, and the
  // transparent pixel leaves blue. DI_IMAGE copies the colours and ignores alpha, so the last
  // pixel is black. DI_MASK blacks out every pixel that has some coverage.
  const Case cases[] = {
      {DI_NORMAL, {blue, RGB(255, 0, 0), RGB(128, 128, 255), blue, blue}},
      {DI_IMAGE, {blue, RGB(255, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), blue}},
      {DI_MASK, {blue, RGB(0, 0, 0), RGB(0, 0, 0), blue, blue}},
  };
  for (const Case& c : cases) {
    canvas.Fill(blue);
    ASSERT_TRUE(DrawIconEx(canvas.Dc(), 1, 0, icon.Get(), 0, 0, 0, nullptr, c.flags)) << c.flags;
    const std::vector<COLORREF> pixels = canvas.Pixels();
    // Only the first row is compared here, and the loop checks one pixel of the second row below.
    EXPECT_EQ(std::vector<COLORREF>(pixels.begin(), pixels.begin() + 5), c.row) << c.flags;
    EXPECT_EQ(canvas.At(2, 1), blue) << "the icon is one row high";
  }
}

TEST_F(IconDrawingTest, FollowsTheClipAndOriginAndFillsTheBackgroundFirst) {
  const int saved = SaveDC(canvas.Dc());
  // The clip 0..2 x 0..2 is set while the origin is still 0, so it stays on device columns 0 and
  // 1.
  IntersectClipRect(canvas.Dc(), 0, 0, 2, 2);
  SetViewportOrgEx(canvas.Dc(), 1, 1, nullptr);
  EXPECT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, icon.Get(), 0, 0, 0, nullptr, DI_NORMAL));
  RestoreDC(canvas.Dc(), saved);
  // With the origin at (1, 1), the icon starts at device (1, 1). Only its red pixel falls inside
  // the clip, and its white pixel at device (2, 1) is cut off.
  EXPECT_EQ(canvas.Picture({{'b', RGB(0, 0, 255)}, {'r', RGB(255, 0, 0)}}), "bbbbb\nbrbbb\n");

  canvas.Fill(RGB(0, 0, 255));
  UniqueBrush white(CreateSolidBrush(RGB(255, 255, 255)));
  // The 3-pixel icon is stretched to 4 x 2 and the brush fills that area before the icon is
  // blended over it. Column 4 lies outside the drawn area and keeps its blue.
  EXPECT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, icon.Get(), 4, 2, 0, white.Get(), DI_NORMAL));
  // The transparent end shows the brush, not the blue below it.
  EXPECT_EQ(canvas.At(3, 0), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(4, 0), RGB(0, 0, 255));
}

TEST_F(IconDrawingTest, DrawIconUsesTheSystemIconSize) {
  TinyCanvas large(40, 40);
  large.Fill(RGB(0, 0, 255));
  // DrawIcon draws at kIconSize x kIconSize, stretching the 3 x 1 picture to fill it.
  ASSERT_TRUE(DrawIcon(large.Dc(), 2, 2, icon.Get()));
  EXPECT_EQ(large.At(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(large.At(2, 2 + kIconSize - 1), RGB(255, 0, 0));
  EXPECT_EQ(large.At(2, 2 + kIconSize), RGB(0, 0, 255));
  // The column at the far right of the drawn square comes from the transparent third source pixel,
  // so it stays blue.
  EXPECT_EQ(large.At(2 + kIconSize - 1, 20), RGB(0, 0, 255));  // the transparent third
}

TEST_F(IconDrawingTest, InfoDescribesThePictureAndItsMask) {
  ICONINFO info;
  // GetIconInfo hands back new bitmaps, which the two UniqueBitmap wrappers below own and delete.
  ASSERT_TRUE(GetIconInfo(icon.Get(), &info));
  UniqueBitmap colour(info.hbmColor);
  UniqueBitmap mask(info.hbmMask);
  EXPECT_TRUE(info.fIcon);
  // The hotspot x is 1 for this 3-pixel-wide icon.
  EXPECT_EQ(info.xHotspot, 1u);
  std::uint32_t colours[3] = {};
  ASSERT_EQ(GetBitmapBits(colour.Get(), sizeof colours, colours), static_cast<LONG>(sizeof colours));
  // The colour bitmap keeps the straight-alpha value of the half-covering white pixel.
  EXPECT_EQ(colours[1], 0x80FFFFFFu);
  BITMAP maskInfo{};
  ASSERT_GT(GetObjectA(mask.Get(), sizeof maskInfo, &maskInfo), 0);
  EXPECT_EQ(maskInfo.bmBitsPixel, 1);
  std::uint8_t maskBits[2] = {};
  ASSERT_GT(GetBitmapBits(mask.Get(), sizeof maskBits, maskBits), 0);
  EXPECT_EQ(maskBits[0] & 0xE0, 0x20);  // only the transparent third pixel is set
}

TEST_F(IconDrawingTest, StaleAndForeignHandlesAreRefused) {
  HICON raw = icon.Get();
  // An icon is not a graphics object: it cannot be deleted or selected as one.
  EXPECT_EQ(GetObjectType(raw), 0u);
  // An icon handle is not a graphics object, so DeleteObject and SelectObject refuse it, yet the
  // live icon still draws.
  EXPECT_FALSE(DeleteObject(raw));
  EXPECT_EQ(SelectObject(canvas.Dc(), raw), nullptr);
  EXPECT_TRUE(DrawIcon(canvas.Dc(), 0, 0, raw));

  // Release hands the handle out so that UniqueIcon does not destroy the icon a second time.
  ASSERT_TRUE(DestroyIcon(icon.Release()));
  ICONINFO info;
  // After DestroyIcon, every icon call refuses the old handle.
  EXPECT_FALSE(DestroyIcon(raw));
  EXPECT_FALSE(DrawIcon(canvas.Dc(), 0, 0, raw));
  EXPECT_FALSE(DrawIconEx(canvas.Dc(), 0, 0, raw, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_FALSE(GetIconInfo(raw, &info));
  EXPECT_EQ(GetIconSurface(raw), nullptr);

  // Other handles are not icons.
  UniqueBitmap bitmap(CreateBitmap(2, 2, 1, 32, nullptr));
  // A bitmap handle cast to HICON is refused and the bitmap survives. CreateIconOnSurface refuses
  // both a null surface and a monochrome one.
  EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(bitmap.Get())));
  EXPECT_EQ(GetObjectType(bitmap.Get()), OBJ_BITMAP);
  EXPECT_EQ(CreateIconOnSurface(nullptr), nullptr);
  EXPECT_EQ(CreateIconOnSurface(Surface::Create(2, 2, PixelFormat::Monochrome)), nullptr);
}

}  // namespace
