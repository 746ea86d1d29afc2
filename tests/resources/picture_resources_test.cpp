// The built-in pictures: bitmaps 130, 188, 1014 and the drop-down list box
// parts 168 to 174 load at their sizes, the skin background is cut out by its
// key colour, and icon 128 loads at each of its sizes with a transparent
// surround.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/gfx/gdi.h"
#include "platform/gfx/icon.h"
#include "platform/gfx/load_image.h"
#include "resources/loaded_bitmap.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

// The skin background's cut-out colour as a COLORREF; only pixels outside the rounded panel may
// equal it.
constexpr COLORREF kKeyColour = RGB(167, 79, 255);

class PictureResources : public testing::Test {
 protected:
  // Registered before each test so the bitmap and icon ids below resolve.
  void SetUp() override { RegisterProgramResources(); }
};

TEST_F(PictureResources, BitmapsLoadAtTheirSizes) {
  struct Case {
    int id;
    int width;
    int height;
  };
  // Sizes run from the 513 x 543 skin background down to the 4 x 3 list edge strips.
  for (const Case& c : {Case{IDB_IDLE_PICTURE, 248, 188}, Case{IDB_SKIN_BACKGROUND, 513, 543},
                        Case{IDB_VIDEO_AREA, 246, 190}, Case{IDB_COMBO_LEFT, 2, 21}, Case{IDB_COMBO_MIDDLE, 15, 21},
                        Case{IDB_COMBO_ARROW, 21, 21}, Case{IDB_LIST_LEFT, 4, 17}, Case{IDB_LIST_RIGHT, 4, 17},
                        Case{IDB_LIST_TOP, 4, 3}, Case{IDB_LIST_BOTTOM, 4, 3}}) {
    SCOPED_TRACE("bitmap " + std::to_string(c.id));
    const LoadedBitmap bitmap(c.id);
    ASSERT_TRUE(bitmap.Loaded());
    EXPECT_EQ(bitmap.Width(), c.width);
    EXPECT_EQ(bitmap.Height(), c.height);
  }
}

TEST_F(PictureResources, SkinBackgroundIsKeyColourOnlyOutsideTheRoundedPanel) {
  const LoadedBitmap skin(IDB_SKIN_BACKGROUND);
  ASSERT_TRUE(skin.Loaded());
  // Last column and row, 512 and 542 for the 513 x 543 background, so the four true corners are
  // sampled.
  const int right = skin.Width() - 1;
  const int bottom = skin.Height() - 1;
  for (const POINT corner : {POINT{0, 0}, POINT{right, 0}, POINT{0, bottom}, POINT{right, bottom}})
    EXPECT_EQ(skin.Pixel(corner.x, corner.y), kKeyColour) << corner.x << ", " << corner.y;
  EXPECT_NE(skin.Pixel(skin.Width() / 2, skin.Height() / 2), kKeyColour);
  // The outline runs along the edges: the middle row and column touch no key colour.
  for (int x = 0; x <= right; ++x) ASSERT_NE(skin.Pixel(x, skin.Height() / 2), kKeyColour) << "x " << x;
  // ASSERT in both scans stops at the first key-coloured pixel instead of reporting every one
  // along a 513- or 543-pixel line.
  for (int y = 0; y <= bottom; ++y) ASSERT_NE(skin.Pixel(skin.Width() / 2, y), kKeyColour) << "y " << y;
}

TEST_F(PictureResources, IdlePictureAndVideoAreaAreOpaqueDarkPictures) {
  for (const int id : {IDB_IDLE_PICTURE, IDB_VIDEO_AREA}) {
    SCOPED_TRACE("bitmap " + std::to_string(id));
    const LoadedBitmap bitmap(id);
    ASSERT_TRUE(bitmap.Loaded());
    const COLORREF corner = bitmap.Pixel(2, 2);
    // Dark means the three channels sum below 192, an average under 64; a pixel of (60, 60, 60)
    // sums to 180 and passes, (70, 70, 70) sums to 210 and fails.
    EXPECT_LT(GetRValue(corner) + GetGValue(corner) + GetBValue(corner), 3 * 64);
  }
}

TEST_F(PictureResources, ProgramIconLoadsAtEachSizeWithATransparentCorner) {
  for (const int size : {16, 32, 48, 64}) {
    SCOPED_TRACE("size " + std::to_string(size));
    // Each size is asked for explicitly, as both width and height.
    HICON icon = static_cast<HICON>(
        LoadImageA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(IDR_MAINFRAME)), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr);
    const std::shared_ptr<const Surface> picture = GetIconSurface(icon);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), size);
    EXPECT_EQ(picture->Height(), size);
    // The top byte of each packed pixel is read as alpha, so 0 is fully transparent and 255 fully
    // opaque.
    EXPECT_EQ(picture->At(0, 0) >> 24, 0u);                    // the tile's rounded corner
    EXPECT_EQ(picture->At(size / 2, size / 2) >> 24, 255u);    // the lens
    DestroyIcon(icon);
  }
  // LoadIconA takes no size, so the icon must come back at kIconSize.
  HICON standard = LoadIconA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(IDR_MAINFRAME)));
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(GetIconSurface(standard)->Width(), kIconSize);
  DestroyIcon(standard);
}

}  // namespace
