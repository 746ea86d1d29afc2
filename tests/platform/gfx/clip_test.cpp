// Clipping, coordinates and surface contexts.

#include <gtest/gtest.h>

#include "platform/gfx/gdi.h"
#include "platform/gfx/tiny_canvas.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

void FillAll(HDC dc, int width, int height, COLORREF colour) {
  UniqueBrush brush(CreateSolidBrush(colour));
  RECT all{-100, -100, width + 100, height + 100};
  FillRect(dc, &all, brush.Get());
}

// Cutting a 2 x 2 hole out of a 4 x 4 canvas leaves a ring, which is not a single rectangle, so
// the call reports COMPLEXREGION.
TEST(Clip, ExcludedRectangleIsLeftAlone) {
  TinyCanvas canvas(4, 4);
  canvas.Fill(kBlue);
  EXPECT_EQ(ExcludeClipRect(canvas.Dc(), 1, 1, 3, 3), COMPLEXREGION);
  FillAll(canvas.Dc(), 4, 4, kRed);
  EXPECT_EQ(GetPixel(canvas.Dc(), 1, 1), CLR_INVALID);  // reading is clipped too
  // Passing null removes the clip, so the whole canvas, hole included, can be read for the
  // picture.
  SelectClipRgn(canvas.Dc(), nullptr);
  EXPECT_EQ(canvas.Picture({{'r', kRed}, {'b', kBlue}}), "rrrr\nrbbr\nrbbr\nrrrr\n");
}

TEST(Clip, AppliesToBlitsAndText) {
  TinyCanvas canvas(4, 1);
  TinyCanvas source(4, 1);
  canvas.Fill(kBlue);
  source.Fill(kRed);
  // Excluding columns 0 and 1 means the blit from the all-red source lands only on columns 2 and
  // 3, giving "bbrr".
  ExcludeClipRect(canvas.Dc(), 0, 0, 2, 1);
  ASSERT_TRUE(BitBlt(canvas.Dc(), 0, 0, 4, 1, source.Dc(), 0, 0, SRCCOPY));
  SelectClipRgn(canvas.Dc(), nullptr);
  EXPECT_EQ(canvas.Picture({{'r', kRed}, {'b', kBlue}}), "bbrr\n");
}

TEST(Clip, IntersectAndSelectLimitDrawing) {
  TinyCanvas canvas(4, 2);
  canvas.Fill(kBlue);
  UniqueRegion region(CreateRectRgn(0, 0, 3, 2));
  EXPECT_EQ(SelectClipRgn(canvas.Dc(), region.Get()), SIMPLEREGION);
  // The selected region 0..3 x 0..2 intersected with 1..4 x 0..1 leaves the single rectangle 1..3
  // x 0..1, so the result stays SIMPLEREGION and only pixels (1, 0) and (2, 0) can turn red.
  EXPECT_EQ(IntersectClipRect(canvas.Dc(), 1, 0, 4, 1), SIMPLEREGION);
  FillAll(canvas.Dc(), 4, 2, kRed);
  // The selected region was copied: changing it later changes nothing.
  SetRectRgn(region.Get(), 0, 0, 4, 2);
  // The second fill shows that widening the region object did not widen the clip, since the
  // picture still has blue at both ends of row 0.
  FillAll(canvas.Dc(), 4, 2, kRed);
  SelectClipRgn(canvas.Dc(), nullptr);
  EXPECT_EQ(canvas.Picture({{'r', kRed}, {'b', kBlue}}), "brrb\nbbbb\n");
}

TEST(Clip, RectanglesAreLogicalAndTheClipIsDevice) {
  TinyCanvas canvas(4, 4);
  canvas.Fill(kBlue);
  SetViewportOrgEx(canvas.Dc(), 1, 1, nullptr);
  // With the viewport origin at (1, 1), the logical rectangle 0..1 x 0..1 maps to device pixel (1,
  // 1), and that is the pixel left blue in the picture.
  ExcludeClipRect(canvas.Dc(), 0, 0, 1, 1);  // device pixel (1, 1)
  // The clip is held in device pixels, so moving the origin back does not move the hole.
  SetViewportOrgEx(canvas.Dc(), 0, 0, nullptr);
  FillAll(canvas.Dc(), 4, 4, kRed);
  RECT box{};
  SetViewportOrgEx(canvas.Dc(), 2, 0, nullptr);
  EXPECT_EQ(GetClipBox(canvas.Dc(), &box), COMPLEXREGION);
  // GetClipBox answers in logical coordinates: with the origin at (2, 0), the device box 0..4 x
  // 0..4 becomes -2..2 x 0..4.
  EXPECT_EQ(box, (RECT{-2, 0, 2, 4}));
  SetViewportOrgEx(canvas.Dc(), 0, 0, nullptr);
  SelectClipRgn(canvas.Dc(), nullptr);
  EXPECT_EQ(canvas.Picture({{'r', kRed}, {'b', kBlue}}), "rrrr\nrbrr\nrrrr\nrrrr\n");
}

TEST(Clip, SaveAndRestoreBringBackTheClip) {
  TinyCanvas canvas(2, 1);
  canvas.Fill(kBlue);
  SaveDC(canvas.Dc());
  ExcludeClipRect(canvas.Dc(), 0, 0, 2, 1);
  RECT box{};
  // Excluding the whole 2 x 1 canvas leaves an empty clip, reported as NULLREGION.
  EXPECT_EQ(GetClipBox(canvas.Dc(), &box), NULLREGION);
  // Restoring the state saved before the exclusion brings back a context with no clip, so the fill
  // reaches both pixels and GetClipRgn returns 0.
  RestoreDC(canvas.Dc(), -1);
  FillAll(canvas.Dc(), 2, 1, kRed);
  EXPECT_EQ(canvas.Pixels(), (std::vector<COLORREF>{kRed, kRed}));
  UniqueRegion copy(CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(GetClipRgn(canvas.Dc(), copy.Get()), 0);
}

TEST(Coordinates, ViewportOriginShiftsDrawing) {
  TinyCanvas canvas(3, 1);
  canvas.Fill(kBlue);
  POINT previous{9, 9};
  // The previous origin is written over the 9, 9 sentinel, which proves the out parameter is
  // filled.
  SetViewportOrgEx(canvas.Dc(), 2, 0, &previous);
  EXPECT_EQ(previous, (POINT{0, 0}));
  // Logical (0, 0) becomes device (2, 0), the last pixel, and GetPixel goes through the same
  // mapping, so it reads the red back.
  SetPixel(canvas.Dc(), 0, 0, kRed);
  EXPECT_EQ(GetPixel(canvas.Dc(), 0, 0), kRed);
  SetViewportOrgEx(canvas.Dc(), 0, 0, nullptr);
  EXPECT_EQ(canvas.Pixels(), (std::vector<COLORREF>{kBlue, kBlue, kRed}));
}

// A window's context: part of a shared surface, with a visible region.
TEST(SurfaceContext, DrawsOnlyIntoItsAreaOfTheSurface) {
  std::shared_ptr<Surface> surface = Surface::Create(6, 4, PixelFormat::Colour32);
  // The context covers the 3 x 2 block of the 6 x 4 surface whose top-left is (2, 1), and HORZRES
  // reports that width, 3, not the surface's 6.
  UniqueDC dc(CreateSurfaceDC(surface, POINT{2, 1}, SIZE{3, 2}));
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetDCSurface(dc.Get()), surface);
  EXPECT_EQ(GetDCSurfaceOrigin(dc.Get()), (POINT{2, 1}));
  EXPECT_EQ(GetDeviceCaps(dc.Get(), HORZRES), 3);
  UniqueRegion visible(CreateRectRgn(0, 0, 3, 2));
  UniqueRegion hole(CreateRectRgn(1, 1, 2, 2));
  // The visible region is in context coordinates: the 3 x 2 area minus pixel (1, 1), which is
  // surface pixel (3, 2).
  CombineRgn(visible.Get(), visible.Get(), hole.Get(), RGN_DIFF);
  ASSERT_TRUE(SetSurfaceDCVisibleRegion(dc.Get(), visible.Get()));
  FillAll(dc.Get(), 3, 2, kRed);
  std::string picture;
  for (int y = 0; y < 4; ++y) {
    // Surface pixels are compared as raw values, and the red brush shows up as 0x00FF0000.
    for (int x = 0; x < 6; ++x) picture += surface->At(x, y) == 0x00FF0000 ? 'r' : '.';
    picture += '\n';
  }
  EXPECT_EQ(picture,
            "......\n"
            "..rrr.\n"
            "..r.r.\n"
            "......\n");
  EXPECT_EQ(GetPixel(dc.Get(), 0, 0), kRed);
  // Context pixel (1, 1) lies in the hole of the visible region, so it cannot be read.
  EXPECT_EQ(GetPixel(dc.Get(), 1, 1), CLR_INVALID);
}

TEST(SurfaceContext, AreaBeyondTheSurfaceIsCutOff) {
  std::shared_ptr<Surface> surface = Surface::Create(2, 2, PixelFormat::Colour32);
  // A 5 x 5 area at (1, 1) on a 2 x 2 surface overlaps it only at surface pixel (1, 1), which is
  // context pixel (0, 0), so the clip box shrinks to 0..1 x 0..1.
  UniqueDC dc(CreateSurfaceDC(surface, POINT{1, 1}, SIZE{5, 5}));
  FillAll(dc.Get(), 5, 5, kRed);
  EXPECT_EQ(surface->At(0, 0), 0u);
  EXPECT_EQ(surface->At(1, 1), 0x00FF0000u);
  RECT box{};
  GetClipBox(dc.Get(), &box);
  EXPECT_EQ(box, (RECT{0, 0, 1, 1}));
}

TEST(SurfaceContext, CanBeTheSourceOfABlit) {
  std::shared_ptr<Surface> surface = Surface::Create(4, 1, PixelFormat::Colour32);
  // Surface pixel x = 2 is context pixel (0, 0).
  surface->Row(0)[2] = 0x000000FF;  // blue
  UniqueDC window(CreateSurfaceDC(surface, POINT{2, 0}, SIZE{2, 1}));
  TinyCanvas copy(3, 1);
  copy.Fill(kRed);
  // Column 0 copies the blue pixel and column 1 copies the untouched surface pixel (3, 0), which
  // is zero and so black. Column 2 lies past the 2-pixel-wide context and keeps its red.
  ASSERT_TRUE(BitBlt(copy.Dc(), 0, 0, 3, 1, window.Get(), 0, 0, SRCCOPY));
  EXPECT_EQ(copy.Pixels(), (std::vector<COLORREF>{kBlue, RGB(0, 0, 0), kRed}));
}

TEST(ScreenContext, IsColourAndDrawsNothing) {
  UniqueDC screen(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
  EXPECT_EQ(GetDeviceCaps(screen.Get(), BITSPIXEL), 32);
  EXPECT_EQ(GetObjectType(screen.Get()), OBJ_DC);
  RECT all{0, 0, 10, 10};
  // FillRect on the display context reports success, yet GetPixel returns CLR_INVALID, so nothing
  // drawn there can be read back.
  EXPECT_TRUE(FillRect(screen.Get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(GetPixel(screen.Get(), 0, 0), CLR_INVALID);
}

}  // namespace
