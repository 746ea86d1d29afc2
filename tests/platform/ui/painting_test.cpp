// Painting: the order of erase and paint, window contexts clipped to what
// can show, shapes, and what a static with an image shows.

#include "platform/gfx/bmp_builder.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/static_control.h"
#include "ui_test_support.h"

namespace {

using ui_test::HeadlessTest;
using ui_test::RecordingWindow;
using vexmira::ui::FlushPainting;
using vexmira::ui::WindowPixel;

// Checks how the headless UI paints parents and children. It covers the order of WM_PAINT and
// WM_ERASEBKGND, how WS_CLIPCHILDREN and a window region limit what a window's context can change,
// what the class brush does on erase, and what Static controls show for bitmaps and icons. Each
// test builds windows on the HeadlessTest fixture, runs painting with Pump or FlushPainting, and
// reads pixels back with WindowPixel at coordinates inside the window it names. The last test
// checks that a press on a Static reaches its parent.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Fills the whole client rectangle through a GetDC context, so whatever clipping that context
// carries (children, a window region) decides which pixels actually change. The brush is deleted
// and the context released before returning, so repeated calls hold no GDI objects.
void FillClient(HWND w, COLORREF colour) {
  HDC dc = GetDC(w);
  RECT r;
  GetClientRect(w, &r);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(w, dc);
}

TEST_F(HeadlessTest, EraseComesBeforePaintAndParentsPaintBeforeChildren) {
  HWND top = MakeTopLevel(0, 0, 100, 100);
  HWND child = CreateWindowExA(0, RecordingWindow::ClassName(), "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top,
                               nullptr, nullptr, nullptr);
  ui_test::Pump();
  // Creation-time paints are pumped and then dropped from the log, so only the invalidation below
  // is measured.
  RecordingWindow::Log().clear();
  InvalidateRect(top, nullptr, TRUE);
  ui_test::Pump();
  // Each window's WM_PAINT is expected before its WM_ERASEBKGND, because the erase arrives while
  // that paint is being handled and so is logged after it; the child follows its parent.
  std::vector<std::pair<HWND, UINT>> order;
  // Only paint and erase messages are kept, since the log also holds other traffic.
  for (const MSG& m : RecordingWindow::Log())
    if (m.message == WM_PAINT || m.message == WM_ERASEBKGND) order.emplace_back(m.hwnd, m.message);
  const std::vector<std::pair<HWND, UINT>> expected{
      {top, WM_PAINT}, {top, WM_ERASEBKGND}, {child, WM_PAINT}, {child, WM_ERASEBKGND}};
  EXPECT_EQ(order, expected);
}

TEST_F(HeadlessTest, ClipChildrenKeepsParentDrawingOffChildren) {
  HWND top = MakeTopLevel(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND child = CreateWindowExA(0, RecordingWindow::ClassName(), "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top,
                               nullptr, nullptr, nullptr);
  // Pending creation paints are flushed first, so they cannot paint over the fills below
  // afterwards.
  FlushPainting();
  // The child is filled before the parent; without WS_CLIPCHILDREN the parent's red would cover
  // it.
  FillClient(child, kBlue);
  FillClient(top, kRed);
  // (5, 5) of the parent lies outside the child, which starts at (10, 10).
  EXPECT_EQ(WindowPixel(top, 5, 5), kRed);
  EXPECT_EQ(WindowPixel(child, 5, 5), kBlue);
}

TEST_F(HeadlessTest, AShapedChildDrawsOnlyInsideItsShape) {
  HWND top = MakeTopLevel(0, 0, 100, 100);
  HWND child = CreateWindowExA(0, RecordingWindow::ClassName(), "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top,
                               nullptr, nullptr, nullptr);
  FlushPainting();
  FillClient(top, kRed);
  // The region keeps only the left 10 of the child's 20 columns, and FALSE asks for no repaint, so
  // the parent's red stays under the cut-away part.
  SetWindowRgn(child, CreateRectRgn(0, 0, 10, 20), FALSE);
  FillClient(child, kBlue);
  EXPECT_EQ(WindowPixel(child, 2, 2), kBlue);
  // Column 15 is outside the child's region, so the blue fill never reached it and the parent's
  // red shows.
  EXPECT_EQ(WindowPixel(child, 15, 2), kRed);
}

TEST_F(HeadlessTest, BackgroundBrushOfTheClassFillsOnErase) {
  HWND top = MakeTopLevel(0, 0, 40, 40);
  FillClient(top, kRed);
  // Erasing replaces the red drawn through GetDC; the test expects the system COLOR_WINDOW colour
  // after the erase.
  InvalidateRect(top, nullptr, TRUE);
  FlushPainting();
  EXPECT_EQ(WindowPixel(top, 20, 20), GetSysColor(COLOR_WINDOW));
}

TEST_F(HeadlessTest, StaticShowsTheImageItWasGivenAndHandsBackThePrevious) {
  HWND top = MakeTopLevel(0, 0, 100, 100);
  HWND picture = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE, 0, 0, 40, 40,
                                 top, nullptr, nullptr, nullptr);
  // Both bitmaps are 10 x 10 and 32 bits per pixel. Only the second is filled, so a blue pixel
  // proves the second one is the image being drawn.
  HBITMAP first = CreateBitmap(10, 10, 1, 32, nullptr);
  HBITMAP second = CreateBitmap(10, 10, 1, 32, nullptr);
  {
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, second);
    RECT r{0, 0, 10, 10};
    HBRUSH brush = CreateSolidBrush(kBlue);
    FillRect(memory, &r, brush);
    DeleteObject(brush);
    // The bitmap is deselected before the DC is deleted, because a GDI bitmap can be selected into
    // only one DC at a time and the static must draw it later.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  // STM_SETIMAGE returns the image it replaces; the first call replaces none.
  EXPECT_EQ(SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)), 0);
  EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(second))),
            first);
  FlushPainting();
  // The image is centred in the 40 x 40 control, starting at (40 - 10) / 2 = 15, so it covers 15
  // to 24 and (20, 20) falls inside it.
  EXPECT_EQ(WindowPixel(picture, 20, 20), kBlue);  // centred 10 x 10 image
  RECT r;
  GetClientRect(picture, &r);
  EXPECT_EQ(r.right, 40);  // a centred image leaves the control's size alone
  // The window goes first, so the static is gone before the bitmaps it shows are deleted.
  DestroyWindow(top);
  DeleteObject(first);
  DeleteObject(second);
}

TEST_F(HeadlessTest, IconStaticsDrawTheirIconBlendedAndOwnOnlyWhatTheyLoaded) {
  // Icon resource 7300: 8 x 8 opaque green.
  static const std::vector<std::uint8_t> file = [] {
    // Pixels are stored B, G, R, A, so {0, 255, 0, 255} is opaque green.
    BmpLayout layout;
    layout.width = 8;
    layout.height = 8;
    layout.bitCount = 32;
    layout.rows.assign(8, std::vector<std::uint8_t>());
    for (auto& row : layout.rows)
      for (int x = 0; x < 8; ++x) row.insert(row.end(), {0, 255, 0, 255});
    return BuildBmp(layout);
  }();
  // Registered under 7300 so that the Static's MAKEINTRESOURCEA(7300) text loads this image.
  RegisterIconImage(7300, file);
  HWND top = MakeTopLevel(0, 0, 100, 100);
  HWND icon = CreateWindowExA(0, "Static", MAKEINTRESOURCEA(7300), WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 60, 60, top,
                              nullptr, nullptr, nullptr);
  FlushPainting();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // (31, 31) is green and (40, 40) is not, so the 8 x 8 image was drawn scaled to at least 32 and
  // at most 40 pixels a side.
  EXPECT_EQ(WindowPixel(icon, 5, 5), RGB(0, 255, 0));  // loaded at the system's icon size
  EXPECT_EQ(WindowPixel(icon, 31, 31), RGB(0, 255, 0));
  EXPECT_EQ(WindowPixel(icon, 40, 40), face);

  // A half-covering white icon given by the caller; the loaded one goes with the control.
  std::shared_ptr<Surface> picture = Surface::Create(10, 10, PixelFormat::Colour32);
  // Alpha 0x80 (128) over white. Blended onto the face colour, each channel is (255 * 128 + c *
  // 127 + 127) / 255, rounded; for c = 240 that is 63247 / 255 = 248.
  std::fill_n(picture->Pixels(), 100, 0x80FFFFFFu);
  // UniqueIcon keeps the caller's ownership of this icon.
  UniqueIcon given(CreateIconOnSurface(std::move(picture)));
  // The result is 0, not the icon the control loaded for itself, which stays the control's own.
  EXPECT_EQ(SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(given.Get()), 0), 0);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)), given.Get());
  FlushPainting();
  auto half = [](int c) { return static_cast<BYTE>((255 * 128 + c * 127 + 127) / 255); };
  EXPECT_EQ(WindowPixel(icon, 5, 5), RGB(half(GetRValue(face)), half(GetGValue(face)), half(GetBValue(face))));
  // The given icon is drawn at its own 10 x 10 size, so (20, 20) shows the face colour.
  EXPECT_EQ(WindowPixel(icon, 20, 20), face);
  // Setting a null icon returns the caller's icon it replaces.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_SETIMAGE, IMAGE_ICON, 0)), given.Get());
  DestroyWindow(top);
  // The surface still exists after the window is destroyed, so the control did not free an icon it
  // was given.
  EXPECT_NE(GetIconSurface(given.Get()), nullptr);  // still the caller's
}

TEST_F(HeadlessTest, StaticsLetPressesThroughToTheirParent) {
  HWND top = MakeTopLevel(0, 0, 100, 100);
  CreateWindowExA(0, "Static", "text", WS_CHILD | WS_VISIBLE, 0, 0, 40, 40, top, nullptr, nullptr, nullptr);
  RecordingWindow::Log().clear();
  // (10, 10) lands on the static, yet the only logged press goes to the parent.
  ui_test::Click(10, 10);
  ui_test::Pump();
  const auto presses = RecordingWindow::Messages(WM_LBUTTONDOWN);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].hwnd, top);
}

}  // namespace
