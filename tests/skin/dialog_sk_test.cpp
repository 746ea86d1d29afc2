// The skinned dialog base: background ownership, painting the background,
// sizing to it, and moving the window by pressing on its own surface.

#include <gtest/gtest.h>

#include "platform/display/headless_presenter.h"
#include "platform/framework/framework.h"
#include "platform/ui/desktop.h"
#include "skin/dialog_sk.h"
#include "skin/region_from_bitmap.h"

namespace {

using vexmira::ui::DialogItemTemplate;
using vexmira::ui::DialogTemplate;

// The dialog resource id, registered in SetUp and used by both the constructor and Create.
constexpr WORD kTemplate = 601;
// Paints the bitmap's corner square and is also the key that RegionFromBitmap cuts out.
constexpr COLORREF kKey = RGB(167, 79, 255);

// A 40 x 30 bitmap: left half red, right half blue, a key-coloured 10 x 10
// square at the bottom-right corner.
HBITMAP MakeBackground() {
  // The key square covers x 30 to 40 and y 20 to 30, which lies inside the blue half, so tests
  // read red and blue from points outside it.
  HBITMAP bitmap = CreateBitmap(40, 30, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  auto fill = [dc](RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
  };
  fill(RECT{0, 0, 20, 30}, RGB(255, 0, 0));
  fill(RECT{20, 0, 40, 30}, RGB(0, 0, 255));
  fill(RECT{30, 20, 40, 30}, kKey);
  // The previous bitmap is selected back before DeleteDC so the background is no longer held by
  // the temporary DC; the caller owns the returned bitmap.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// Exposes the base's protected width and placementMode, and runs onInit after the base's own
// OnInitDialog.
class SkinnedDialog : public CDialogSK {
 public:
  SkinnedDialog() : CDialogSK(kTemplate) {}
  BOOL OnInitDialog() override {
    CDialogSK::OnInitDialog();
    if (onInit) onInit(*this);
    return TRUE;
  }
  std::function<void(SkinnedDialog&)> onInit;
  int Width() const { return width; }
  int PlacementMode() const { return placementMode; }
};

class DialogSKTest : public ::testing::Test {
 protected:
  // The 800 x 600 headless presenter is installed once per process; the template is a visible 20 x
  // 20 popup with one button, id 1006, that the move test looks up.
  void SetUp() override {
    auto& desktop = vexmira::ui::Desktop::Instance();
    if (!desktop.HasPresenter())
      desktop.UsePresenter(std::make_unique<vexmira::display::HeadlessPresenter>(vexmira::display::Box{0, 0, 800, 600}));
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
    t.fontName = "MS Shell Dlg";
    t.cx = 20;
    t.cy = 20;
    DialogItemTemplate button;
    button.className = "Button";
    button.text = "X";
    button.id = 1006;
    button.style = WS_VISIBLE | WS_TABSTOP;
    button.cx = 5;
    button.cy = 5;
    t.items.push_back(button);
    vexmira::ui::RegisterDialogResource(kTemplate, t);
  }
};

// A handle that is not a bitmap is refused and released, which GetObjectType shows by returning 0;
// nullptr is accepted; passing the current bitmap again must not release it.
TEST_F(DialogSKTest, OwnsItsBackgroundAndRejectsWhatIsNotABitmap) {
  SkinnedDialog dialog;
  EXPECT_TRUE(dialog.SetBitmap(MakeBackground()));
  EXPECT_EQ(dialog.Width(), 40);
  HBRUSH notABitmap = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_FALSE(dialog.SetBitmap(reinterpret_cast<HBITMAP>(notABitmap)));
  EXPECT_EQ(GetObjectType(notABitmap), 0u);  // released
  EXPECT_TRUE(dialog.SetBitmap(nullptr));
  HBITMAP kept = MakeBackground();
  EXPECT_TRUE(dialog.SetBitmap(kept));
  EXPECT_TRUE(dialog.SetBitmap(kept));  // the same bitmap again stays
  EXPECT_EQ(GetObjectType(kept), OBJ_BITMAP);
}

// Pumps everything waiting without blocking.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

TEST_F(DialogSKTest, SizesTheWindowToTheBitmapAndPaintsIt) {
  SkinnedDialog dialog;
  ASSERT_TRUE(dialog.Create(kTemplate));
  RECT before;
  dialog.GetWindowRect(&before);
  // With no bitmap set, kSizeToBitmap has nothing to size to, so the rectangle stays exactly as it
  // was.
  dialog.SetStyle(CDialogSK::kSizeToBitmap);  // no bitmap yet: the size stays
  RECT unchanged;
  dialog.GetWindowRect(&unchanged);
  EXPECT_EQ(unchanged, before);
  dialog.SetBitmap(MakeBackground());
  dialog.SetStyle(CDialogSK::kSizeToBitmap);
  RECT sized;
  dialog.GetWindowRect(&sized);
  // Sizing keeps the top-left corner and takes the bitmap's 40 x 30.
  EXPECT_EQ(sized, (RECT{before.left, before.top, before.left + 40, before.top + 30}));
  vexmira::ui::FlushPainting();
  // (19, 25) is the last red column; (25, 15) is blue and lies above the key square.
  EXPECT_EQ(vexmira::ui::WindowPixel(dialog.m_hWnd, 19, 25), RGB(255, 0, 0));
  EXPECT_EQ(vexmira::ui::WindowPixel(dialog.m_hWnd, 25, 15), RGB(0, 0, 255));
  // Without a background the dialog's own face comes back.
  dialog.SetBitmap(nullptr);
  vexmira::ui::FlushPainting();
  // Without a background, the dialog paints the system button face again.
  EXPECT_EQ(vexmira::ui::WindowPixel(dialog.m_hWnd, 25, 15), GetSysColor(COLOR_BTNFACE));
  dialog.DestroyWindow();
}

TEST_F(DialogSKTest, PressOnTheBackgroundMovesTheWindowButPressOnAButtonDoesNot) {
  SkinnedDialog dialog;
  ASSERT_TRUE(dialog.Create(kTemplate));
  dialog.SetBitmap(MakeBackground());
  dialog.SetStyle(CDialogSK::kSizeToBitmap);
  // Places the window at screen (100, 100), so each injected screen point maps to client
  // coordinates minus 100.
  dialog.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  HWND button = ::GetDlgItem(dialog.m_hWnd, 1006);
  ::MoveWindow(button, 0, 0, 8, 8, TRUE);
  // Processes the pending move and size messages before any input is injected.
  Pump();
  using vexmira::ui::InjectButton;
  using vexmira::ui::InjectPointerMove;
  // On the button: it gets the press, the window stays.
  InjectPointerMove(103, 103);
  InjectButton(103, 103, 1, true);
  InjectPointerMove(130, 140);
  InjectButton(130, 140, 1, false);
  Pump();
  RECT r;
  dialog.GetWindowRect(&r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
  // On the background: the window follows the pointer.
  InjectPointerMove(110, 120);
  // The press at (110, 120) and the release at (170, 130) are 60 right and 10 down, so the window
  // moves from (100, 100) to (160, 110); the intermediate move does not change the final position.
  InjectButton(110, 120, 1, true);
  InjectPointerMove(150, 125);
  InjectPointerMove(170, 130);
  InjectButton(170, 130, 1, false);
  Pump();
  dialog.GetWindowRect(&r);
  EXPECT_EQ(r.left, 160);
  EXPECT_EQ(r.top, 110);
  dialog.DestroyWindow();
}

TEST_F(DialogSKTest, RegionFromTheBackgroundCutsTheKeyColourOut) {
  SkinnedDialog dialog;
  ASSERT_TRUE(dialog.Create(kTemplate));
  HBITMAP background = MakeBackground();
  dialog.SetBitmap(background);
  dialog.SetStyle(CDialogSK::kSizeToBitmap);
  // With the window at the screen origin, screen points equal bitmap coordinates.
  dialog.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  CClientDC dc(&dialog);
  // The window takes ownership of the region, so the test does not delete it.
  dialog.SetWindowRgn(RegionFromBitmap(background, kKey, dc.m_hDC), TRUE);
  // (35, 25) lies inside the key square, so it is outside the region; (25, 5) is blue and still
  // inside.
  EXPECT_EQ(WindowFromPoint(POINT{35, 25}), nullptr);  // the key-coloured corner
  EXPECT_EQ(WindowFromPoint(POINT{25, 5}), dialog.m_hWnd);
  dialog.DestroyWindow();
}

}  // namespace
