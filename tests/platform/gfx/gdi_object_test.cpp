// Bitmaps, selection and the lifetime of graphics objects and contexts.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/gfx/gdi.h"
#include "platform/gfx/tiny_canvas.h"

namespace {

// Returns -1 when GetObjectA does not fill a whole BITMAP, as for a dead or non-bitmap handle, so
// a check fails on that value rather than on an unfilled field.
int BitsPerPixel(HBITMAP bitmap) {
  BITMAP description{};
  if (GetObjectA(bitmap, sizeof(description), &description) != static_cast<int>(sizeof(description))) return -1;
  return description.bmBitsPixel;
}

TEST(CompatibleBitmap, FollowsTheFormatOfTheContext) {
  UniqueDC screen(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
  UniqueDC fresh(CreateCompatibleDC(screen.Get()));
  UniqueBitmap fromScreen(CreateCompatibleBitmap(screen.Get(), 3, 2));
  // A null context gives the same 32-bit colour format as the display context.
  UniqueBitmap fromNull(CreateCompatibleBitmap(nullptr, 3, 2));
  UniqueBitmap fromFresh(CreateCompatibleBitmap(fresh.Get(), 3, 2));
  EXPECT_EQ(BitsPerPixel(fromScreen.Get()), 32);
  EXPECT_EQ(BitsPerPixel(fromNull.Get()), 32);
  EXPECT_EQ(BitsPerPixel(fromFresh.Get()), 1);  // a new memory context holds a monochrome bitmap

  // Once a 32-bit bitmap is selected into the fresh context, bitmaps made compatible with that
  // context are colour too. The previous bitmap is put back so the colour bitmap is no longer
  // selected when its owner deletes it.
  HGDIOBJ previous = SelectObject(fresh.Get(), fromScreen.Get());
  UniqueBitmap fromColour(CreateCompatibleBitmap(fresh.Get(), 3, 2));
  EXPECT_EQ(BitsPerPixel(fromColour.Get()), 32);
  SelectObject(fresh.Get(), previous);
}

TEST(CompatibleBitmap, DescribesItsSize) {
  UniqueBitmap colour(CreateCompatibleBitmap(nullptr, 5, 3));
  BITMAP description{};
  ASSERT_EQ(GetObjectA(colour.Get(), sizeof(description), &description), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(description.bmWidth, 5);
  EXPECT_EQ(description.bmHeight, 3);
  // 5 pixels at 4 bytes each give 20 bytes per row.
  EXPECT_EQ(description.bmWidthBytes, 20);
  EXPECT_EQ(description.bmPlanes, 1);
  // With a zero size and no buffer, GetObjectA reports how many bytes a full description needs.
  EXPECT_EQ(GetObjectA(colour.Get(), 0, nullptr), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(GetObjectType(colour.Get()), OBJ_BITMAP);
}

TEST(CompatibleBitmap, RefusesSizesBeyondTheLimits) {
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 4), nullptr);
  // A width of 40000 is refused on its own. 30000 x 30000 is also refused, even though each side
  // is below that width.
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 40000, 4), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 30000, 30000), nullptr);
  // A 0 x 0 request still yields a bitmap, and it is monochrome at 1 bit per pixel.
  UniqueBitmap empty(CreateCompatibleBitmap(nullptr, 0, 0));
  EXPECT_EQ(BitsPerPixel(empty.Get()), 1);
}

TEST(BitmapBits, ColourPixelsAreBlueGreenRedAlphaRowsFromTheTop) {
  TinyCanvas canvas(2, 2);
  // Each 4-byte pixel is blue, green, red, alpha, with the top row first: 30, 20, 10 reads back as
  // RGB(10, 20, 30). The alpha bytes 99 and 7 do not show in a COLORREF.
  const std::array<std::uint8_t, 16> bytes = {30, 20, 10, 0, 60, 50, 40, 0, 1, 2, 3, 99, 4, 5, 6, 7};
  ASSERT_EQ(SetBitmapBits(canvas.Bitmap(), bytes.size(), bytes.data()), 16);
  EXPECT_EQ(canvas.Pixels(), (std::vector<COLORREF>{RGB(10, 20, 30), RGB(40, 50, 60), RGB(3, 2, 1), RGB(6, 5, 4)}));
  std::array<std::uint8_t, 16> back{};
  ASSERT_EQ(GetBitmapBits(canvas.Bitmap(), back.size(), back.data()), 16);
  EXPECT_EQ(back, bytes);  // the alpha byte is carried along
}

TEST(BitmapBits, MonochromeRowsArePaddedTo16Bits) {
  UniqueBitmap mono(CreateBitmap(3, 2, 1, 1, nullptr));
  // Three pixels fit in one byte, but each row takes two bytes. The high bit is the leftmost
  // pixel, so row 0 is set, clear, set and row 1 is clear, set, clear.
  const std::array<std::uint8_t, 4> bytes = {0b10100000, 0xFF, 0b01000000, 0x00};
  ASSERT_EQ(SetBitmapBits(mono.Get(), bytes.size(), bytes.data()), 4);
  UniqueDC dc(CreateCompatibleDC(nullptr));
  HGDIOBJ previous = SelectObject(dc.Get(), mono.Get());
  const COLORREF w = RGB(255, 255, 255);
  // A set bit reads back as white and a clear bit as black.
  EXPECT_EQ(GetPixel(dc.Get(), 0, 0), w);
  EXPECT_EQ(GetPixel(dc.Get(), 1, 0), 0u);
  EXPECT_EQ(GetPixel(dc.Get(), 2, 0), w);
  EXPECT_EQ(GetPixel(dc.Get(), 0, 1), 0u);
  EXPECT_EQ(GetPixel(dc.Get(), 1, 1), w);
  SelectObject(dc.Get(), previous);
  std::array<std::uint8_t, 4> back{};
  ASSERT_EQ(GetBitmapBits(mono.Get(), back.size(), back.data()), 4);
  // The padding byte written as 0xFF reads back as 0.
  EXPECT_EQ(back, (std::array<std::uint8_t, 4>{0b10100000, 0, 0b01000000, 0}));
}

TEST(Selection, HandsBackThePreviousObjectOfTheSameKind) {
  UniqueDC dc(CreateCompatibleDC(nullptr));
  UniqueBitmap bitmap(CreateCompatibleBitmap(nullptr, 2, 2));
  UniqueBrush brush(CreateSolidBrush(RGB(1, 2, 3)));
  UniquePen pen(CreatePen(PS_SOLID, 1, RGB(4, 5, 6)));
  // A new memory context starts with a default bitmap. It is kept so it can be put back before the
  // test's bitmap is deleted.
  HGDIOBJ initialBitmap = SelectObject(dc.Get(), bitmap.Get());
  ASSERT_NE(initialBitmap, nullptr);
  // Each kind of object has its own slot, so selecting a brush hands back the previous brush (the
  // stock white brush), not the bitmap just selected.
  EXPECT_EQ(SelectObject(dc.Get(), brush.Get()), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc.Get(), pen.Get()), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
  EXPECT_EQ(SelectObject(dc.Get(), initialBitmap), bitmap.Get());
  EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BRUSH), brush.Get());
  // The stock objects are selected again so that the brush and pen are not held by the context
  // when their owners delete them.
  SelectObject(dc.Get(), GetStockObject(WHITE_BRUSH));
  SelectObject(dc.Get(), GetStockObject(BLACK_PEN));
}

TEST(Selection, ABitmapLivesInOneContextAtATime) {
  UniqueDC first(CreateCompatibleDC(nullptr));
  UniqueDC second(CreateCompatibleDC(nullptr));
  UniqueBitmap bitmap(CreateCompatibleBitmap(nullptr, 2, 2));
  HGDIOBJ previous = SelectObject(first.Get(), bitmap.Get());
  // A bitmap already selected into the first context cannot be selected into the second. The call
  // returns null and the bitmap stays where it was.
  EXPECT_EQ(SelectObject(second.Get(), bitmap.Get()), nullptr);
  SelectObject(first.Get(), previous);
  // Once the first context has let go, the second can take the bitmap.
  previous = SelectObject(second.Get(), bitmap.Get());
  EXPECT_NE(previous, nullptr);
  SelectObject(second.Get(), previous);
}

TEST(Selection, OnlyMemoryContextsTakeBitmaps) {
  UniqueDC screen(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
  UniqueBitmap bitmap(CreateCompatibleBitmap(nullptr, 2, 2));
  // Only memory contexts take bitmaps, so the display context refuses one. A "PRINTER" context
  // cannot be made at all.
  EXPECT_EQ(SelectObject(screen.Get(), bitmap.Get()), nullptr);
  EXPECT_EQ(CreateDCA("PRINTER", nullptr, nullptr, nullptr), nullptr);
}

TEST(Lifetime, ASelectedObjectIsDeletedWhenItsContextLetsGo) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 2, 2);
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  SelectObject(dc, bitmap);
  SelectObject(dc, brush);
  // Deleting objects that are still selected reports success, but they live on: the bitmap keeps
  // its type and the brush still fills.
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);  // still drawn into
  RECT all{0, 0, 2, 2};
  EXPECT_TRUE(FillRect(dc, &all, brush));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(9, 9, 9));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  // Replacing the brush with the stock white brush releases it, and only then is it gone.
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_TRUE(DeleteDC(dc));
  // The bitmap goes only when its context is deleted.
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  EXPECT_EQ(GetObjectType(dc), 0u);
}

TEST(Lifetime, DeadHandlesAreRefusedEverywhere) {
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 2, 2);
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(DeleteObject(bitmap));
  ASSERT_TRUE(DeleteObject(region));
  ASSERT_TRUE(DeleteDC(dc));
  BITMAP description{};
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(GetObjectA(bitmap, sizeof(description), &description), 0);
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
  RECT box{};
  EXPECT_EQ(GetRgnBox(region, &box), ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_FALSE(DeleteObject(nullptr));
}

// A handle kept after its object was deleted never names a newer object:
// brushes (and contexts) are made and deleted until many new ones have taken
// the place the old one had, the way a window that makes a brush per paint
// does, and every call still refuses the old handle while the new ones work.
TEST(Lifetime, AStaleHandleNeverNamesANewerObject) {
  TinyCanvas canvas(2, 2);
  canvas.Fill(RGB(1, 2, 3));
  HBRUSH stale = CreateSolidBrush(RGB(200, 0, 0));
  ASSERT_TRUE(DeleteObject(stale));
  HDC staleDc = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(DeleteDC(staleDc));

  // The stale handle values seed the set, so any brush or context created later that reuses one of
  // them is caught.
  std::set<const void*> seen{stale, staleDc};
  int repeated = -1;  // the first brush or context whose handle had been seen before
  // The loop runs for up to 20000 rounds of creating and deleting one brush and one context, and
  // stops at the first repeated value.
  for (int i = 0; i < 20000 && repeated < 0; ++i) {
    HBRUSH made = CreateSolidBrush(RGB(0, 0, i & 0xFF));
    HDC madeDc = CreateCompatibleDC(nullptr);
    // insert(...).second is false when the value is already in the set.
    if (!seen.insert(made).second || !seen.insert(madeDc).second) repeated = i;
    ASSERT_TRUE(DeleteObject(made));
    ASSERT_TRUE(DeleteDC(madeDc));
  }
  EXPECT_EQ(repeated, -1) << "a handle value came back";
  HBRUSH fresh = CreateSolidBrush(RGB(0, 200, 0));
  HDC freshDc = CreateCompatibleDC(nullptr);

  RECT all{0, 0, 2, 2};
  LOGBRUSH description{};
  // Every kind of call refuses the stale brush, and the canvas keeps its original colour.
  EXPECT_EQ(GetObjectType(stale), 0u);
  EXPECT_EQ(GetObjectA(stale, sizeof(description), &description), 0);
  EXPECT_EQ(SelectObject(canvas.Dc(), stale), nullptr);
  EXPECT_FALSE(FillRect(canvas.Dc(), &all, stale));
  EXPECT_FALSE(DeleteObject(stale));
  EXPECT_EQ(canvas.Pixels(), std::vector<COLORREF>(4, RGB(1, 2, 3))) << "the stale brush drew";

  EXPECT_EQ(GetObjectType(staleDc), 0u);
  // The stale context refuses selection, filling and deletion, even with a live brush.
  EXPECT_EQ(SelectObject(staleDc, fresh), nullptr);
  EXPECT_FALSE(FillRect(staleDc, &all, fresh));
  EXPECT_FALSE(DeleteDC(staleDc));

  // The newer objects were not touched by any of that.
  EXPECT_EQ(GetObjectType(fresh), OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(freshDc), OBJ_MEMDC);
  EXPECT_TRUE(FillRect(canvas.Dc(), &all, fresh));
  EXPECT_EQ(GetPixel(canvas.Dc(), 1, 1), RGB(0, 200, 0));
  EXPECT_TRUE(DeleteObject(fresh));
  EXPECT_TRUE(DeleteDC(freshDc));
}

// Object and context handles never stand for one another.
TEST(Lifetime, AContextHandleIsNoObjectHandleAndTheOtherWayRound) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
  HDC dc = CreateCompatibleDC(nullptr);
  // The casts only change the handle's type. Lookups still fail because context handles and object
  // handles are kept apart.
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(dc)), 0u);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HDC>(brush)), 0u);
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(brush)));
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(dc)));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(Lifetime, StockObjectsSurviveDeletion) {
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  // Deleting a stock object reports success, but it stays usable and keeps its type.
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(GetObjectType(white), OBJ_BRUSH);
  // These two indices name no stock object here, so both calls return null.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(100), nullptr);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  // A system colour brush also survives deletion, and it still describes the current button-face
  // colour.
  EXPECT_TRUE(DeleteObject(face));
  LOGBRUSH description{};
  ASSERT_EQ(GetObjectA(face, sizeof(description), &description), static_cast<int>(sizeof(LOGBRUSH)));
  EXPECT_EQ(description.lbColor, GetSysColor(COLOR_BTNFACE));
}

TEST(ContextState, SaveAndRestoreBringBackColoursObjectsAndModes) {
  TinyCanvas canvas(1, 1);
  UniqueBrush brush(CreateSolidBrush(RGB(1, 1, 1)));
  SetBkColor(canvas.Dc(), RGB(10, 10, 10));
  const int level = SaveDC(canvas.Dc());
  // The first save is level 1, which RestoreDC can name directly.
  EXPECT_EQ(level, 1);
  SelectObject(canvas.Dc(), brush.Get());
  SetBkColor(canvas.Dc(), RGB(20, 20, 20));
  SetBkMode(canvas.Dc(), TRANSPARENT);
  SaveDC(canvas.Dc());
  // Restoring to level 1 also discards the second save made after it. That is why the later
  // RestoreDC(-1) finds nothing left.
  EXPECT_TRUE(RestoreDC(canvas.Dc(), 1));
  EXPECT_EQ(GetBkColor(canvas.Dc()), RGB(10, 10, 10));
  EXPECT_EQ(GetBkMode(canvas.Dc()), OPAQUE);
  // The brush was selected after the save, so restoring brings back the default stock white brush.
  EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(RestoreDC(canvas.Dc(), -1));  // nothing saved any more
}

TEST(ContextState, ModesRefuseUnknownValues) {
  TinyCanvas canvas(1, 1);
  // An unknown mode is refused with 0 and the mode is left as it was, which is why the next call
  // returns OPAQUE, the default.
  EXPECT_EQ(SetBkMode(canvas.Dc(), 7), 0);
  EXPECT_EQ(SetBkMode(canvas.Dc(), TRANSPARENT), OPAQUE);
  // A raster mode of 0 is refused in the same way, leaving the default R2_COPYPEN.
  EXPECT_EQ(SetROP2(canvas.Dc(), 0), 0);
  EXPECT_EQ(SetROP2(canvas.Dc(), R2_XORPEN), R2_COPYPEN);
  EXPECT_EQ(GetDeviceCaps(canvas.Dc(), BITSPIXEL), 32);
  // HORZRES is the width of the canvas's bitmap, 1 pixel.
  EXPECT_EQ(GetDeviceCaps(canvas.Dc(), HORZRES), 1);
}

}  // namespace
