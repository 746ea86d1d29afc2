// The custom slider: a channel over a copy of the parent's background with a
// sunken edge around it, tick marks kept, a thumb ellipse in the slider's
// own colours (0 for the system's), the copy taken once, and its answers to
// the track bar's custom-draw stages.

#include <ostream>

#include "control_test_support.h"
#include "controls/custom_slider.h"

namespace {

using namespace controls_test;

// These rectangles are in dialog client coordinates, which equal screen coordinates. Slider pixel
// (x, y) therefore sits over Backdrop(left + x, top + y).
constexpr RECT kHorizontal{20, 40, 170, 70};  // 150 x 30
constexpr RECT kVertical{190, 10, 220, 150};  // 30 x 140
constexpr int kId = 1017;
constexpr COLORREF kBlack = RGB(0, 0, 0);

class TestSlider : public CMySliderControl {};

// Half-open like RECT: with kHorizontal, x = 170 is outside and x = 169 inside.
bool Inside(const RECT& r, LONG x, LONG y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

class CustomSliderTest : public ControlsTest {
 protected:
  void TearDown() override {
    // The dialog's windows are destroyed before the slider objects that subclassed them are freed.
    ControlsTest::TearDown();
    sliders.clear();
  }
  // The sliders are held through unique_ptr, so a returned reference stays valid when later
  // sliders grow the vector. The final Flush makes the first paint, and with it the background
  // copy, happen before the caller checks anything.
  TestSlider& Make(const RECT& place, DWORD style, COLORREF normal = 0, COLORREF pressed = 0) {
    HWND window = dialog->AddChild(TRACKBAR_CLASS, "", style, place, kId);
    sliders.push_back(std::make_unique<TestSlider>());
    TestSlider& slider = *sliders.back();
    EXPECT_TRUE(slider.SubclassWindow(window));
    slider.SetRange(0, 100);
    slider.SetPos(0);
    slider.SetThumbColours(normal, pressed);
    Flush();
    return slider;
  }
  static RECT Channel(const CSliderCtrl& slider) {
    RECT r;
    slider.GetChannelRect(&r);
    return r;
  }
  static RECT Thumb(const CSliderCtrl& slider) {
    RECT r;
    slider.GetThumbRect(&r);
    return r;
  }
  static COLORREF ThumbCentre(const CSliderCtrl& slider) {
    const RECT t = Thumb(slider);
    // Integer midpoint of the thumb rectangle; for example, a thumb of {60, 5, 71, 25} gives (65,
    // 15).
    return Pixel(slider.m_hWnd, (t.left + t.right) / 2, (t.top + t.bottom) / 2);
  }

  std::vector<std::unique_ptr<TestSlider>> sliders;
};

TEST_F(CustomSliderTest, AroundChannelAndThumbTheParentsBackgroundShowsAndTickMarksStayBlack) {
  TestSlider& slider = Make(kHorizontal, TBS_HORZ);
  RECT edge = Channel(slider);
  // Widens the channel by the two rows of sunken edge above and below it, so the edge pixels are
  // excluded from the scan.
  InflateRect(&edge, 0, 2);
  const RECT thumb = Thumb(slider);
  RECT client;
  slider.GetClientRect(&client);
  int black = 0;
  for (LONG y = 0; y < client.bottom; ++y) {
    for (LONG x = 0; x < client.right; ++x) {
      if (Inside(edge, x, y) || Inside(thumb, x, y)) continue;
      const COLORREF shown = Pixel(slider.m_hWnd, x, y);
      if (shown == kBlack) {
        ++black;
        // Tick marks lie below the thumb, so black anywhere above thumb.bottom is a fault.
        EXPECT_GE(y, thumb.bottom) << "black above the tick marks at " << x << "," << y;
        continue;
      }
      // ASSERT stops at the first mismatch instead of reporting thousands of pixels.
      ASSERT_EQ(shown, Backdrop(kHorizontal.left + x, kHorizontal.top + y)) << "at " << x << "," << y;
    }
  }
  EXPECT_GT(black, 0);  // the platform's tick marks
}

TEST_F(CustomSliderTest, HorizontalChannelGetsASunkenEdgeTwoPixelsTallerAboveAndBelow) {
  TestSlider& slider = Make(kHorizontal, TBS_HORZ | TBS_NOTICKS);
  slider.SetPos(50);  // the thumb away from both ends
  Flush();
  const RECT c = Channel(slider);
  // At position 50 the thumb is mid-channel, so the column ten pixels in from the right end is not
  // covered by it.
  const LONG x = c.right - 10;
  const HWND w = slider.m_hWnd;
  EXPECT_EQ(Pixel(w, x, c.top - 3), Backdrop(kHorizontal.left + x, kHorizontal.top + c.top - 3));
  EXPECT_EQ(Pixel(w, x, c.top - 2), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(Pixel(w, x, c.top - 1), GetSysColor(COLOR_3DDKSHADOW));
  for (LONG y = c.top; y < c.bottom; ++y)
    EXPECT_EQ(Pixel(w, x, y), Backdrop(kHorizontal.left + x, kHorizontal.top + y)) << "inside, row " << y;
  EXPECT_EQ(Pixel(w, x, c.bottom), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(Pixel(w, x, c.bottom + 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(Pixel(w, x, c.bottom + 2), Backdrop(kHorizontal.left + x, kHorizontal.top + c.bottom + 2));
  const LONG y = (c.top + c.bottom) / 2;
  // Along the channel the edge lies inside the rectangle, with shadow on its first column and
  // highlight on its last, while above and below it lies outside.
  EXPECT_EQ(Pixel(w, c.left, y), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(Pixel(w, c.right - 1, y), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(CustomSliderTest, VerticalChannelGetsASunkenEdgeOnePixelWiderEachSide) {
  TestSlider& slider = Make(kVertical, TBS_VERT | TBS_NOTICKS);
  slider.SetPos(50);  // the thumb away from both ends
  Flush();
  const RECT c = Channel(slider);
  const LONG y = c.bottom - 10;
  const HWND w = slider.m_hWnd;
  EXPECT_EQ(Pixel(w, c.left - 2, y), Backdrop(kVertical.left + c.left - 2, kVertical.top + y));
  EXPECT_EQ(Pixel(w, c.left - 1, y), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(Pixel(w, c.left, y), GetSysColor(COLOR_3DDKSHADOW));
  // Each side has one edge column just outside the channel and one just inside it.
  EXPECT_EQ(Pixel(w, c.right - 1, y), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(Pixel(w, c.right, y), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(Pixel(w, c.right + 1, y), Backdrop(kVertical.left + c.right + 1, kVertical.top + y));
  const LONG x = (c.left + c.right) / 2;
  EXPECT_EQ(Pixel(w, x, c.top), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(Pixel(w, x, c.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
}

struct ThumbCase {
  const char* name;
  COLORREF normal;
  COLORREF pressed;
  bool dragging;
  COLORREF expected;
  // Lets gtest print a case by its name instead of its bytes.
  friend void PrintTo(const ThumbCase& c, std::ostream* os) { *os << c.name; }
};

const ThumbCase kThumbs[] = {
    {"RedAtRest", RGB(255, 0, 0), RGB(155, 0, 0), false, RGB(255, 0, 0)},
    {"DarkRedWhileDragged", RGB(255, 0, 0), RGB(155, 0, 0), true, RGB(155, 0, 0)},
    {"ZeroAtRestIsButtonFace", 0, RGB(0, 0, 255), false, GetSysColor(COLOR_BTNFACE)},
    {"BlueWhileDraggedOverButtonFace", 0, RGB(0, 0, 255), true, RGB(0, 0, 255)},
    {"ZeroWhileDraggedIsButtonHighlight", RGB(0, 255, 0), 0, true, GetSysColor(COLOR_BTNHIGHLIGHT)},
};

class CustomSliderThumbTest : public CustomSliderTest, public ::testing::WithParamInterface<ThumbCase> {};

TEST_P(CustomSliderThumbTest, ThumbIsAnEllipseInItsColour) {
  const ThumbCase& c = GetParam();
  TestSlider& slider = Make(kHorizontal, TBS_HORZ | TBS_NOTICKS, c.normal, c.pressed);
  const RECT t = Thumb(slider);
  // Thumb coordinates are slider-client, so adding the slider's origin gives screen coordinates
  // for the injected press.
  const POINT centre{kHorizontal.left + (t.left + t.right) / 2, kHorizontal.top + (t.top + t.bottom) / 2};
  if (c.dragging) Press(centre.x, centre.y);
  Flush();
  EXPECT_EQ(ThumbCentre(slider), c.expected);
  // Outlined in the context's pen; the thumb rectangle's corners are not the ellipse's.
  EXPECT_EQ(Pixel(slider.m_hWnd, (t.left + t.right) / 2, t.top), kBlack);
  EXPECT_NE(Pixel(slider.m_hWnd, t.left, t.top), c.expected);
  // Releasing here keeps the next test from starting with the button held.
  if (c.dragging) Release(centre.x, centre.y);
  Pump();
}

INSTANTIATE_TEST_SUITE_P(Colours, CustomSliderThumbTest, ::testing::ValuesIn(kThumbs),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CustomSliderTest, TheBackgroundIsCopiedOnceAndKeptThroughLaterRepaints) {
  TestSlider& slider = Make(kHorizontal, TBS_HORZ | TBS_NOTICKS);
  // The dialog's backdrop becomes solid purple; the slider is repainted but should still show the
  // stripes it copied when first painted.
  dialog->SetBitmap(MakeBitmap(240, 160, Solid(RGB(90, 0, 90))));
  slider.Invalidate(TRUE);
  Flush();
  EXPECT_EQ(Pixel(dialog->m_hWnd, 5, 5), RGB(90, 0, 90));
  // Client point (2, 2) is a corner away from both the channel and the thumb.
  EXPECT_EQ(Pixel(slider.m_hWnd, 2, 2), Backdrop(kHorizontal.left + 2, kHorizontal.top + 2));
  // A new slider copies the new background.
  TestSlider& fresh = Make(RECT{20, 90, 170, 120}, TBS_HORZ | TBS_NOTICKS);
  EXPECT_EQ(Pixel(fresh.m_hWnd, 2, 2), RGB(90, 0, 90));
}

struct StageCase {
  const char* name;
  DWORD stage;
  DWORD_PTR item;
  LRESULT answer;
  friend void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }
};

// Prepaint asks for item notifications so the per-item stages follow. The platform draws the tics,
// the slider draws the thumb and channel itself, and postpaint stages get 0.
const StageCase kStages[] = {
    {"PrepaintAsksForItems", CDDS_PREPAINT, 0, CDRF_NOTIFYITEMDRAW},
    {"TicsAreThePlatforms", CDDS_ITEMPREPAINT, TBCD_TICS, CDRF_DODEFAULT},
    {"ThumbIsOurs", CDDS_ITEMPREPAINT, TBCD_THUMB, CDRF_SKIPDEFAULT},
    {"ChannelIsOurs", CDDS_ITEMPREPAINT, TBCD_CHANNEL, CDRF_SKIPDEFAULT},
    {"PostpaintIsLeftAlone", CDDS_POSTPAINT, 0, 0},
    {"ItemPostpaintIsLeftAlone", CDDS_ITEMPOSTPAINT, TBCD_THUMB, 0},
};

class CustomSliderStageTest : public CustomSliderTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(CustomSliderStageTest, AnswersTheCustomDrawStage) {
  TestSlider& slider = Make(kHorizontal, TBS_HORZ);
  // A 150 x 30 canvas, the slider's own size, selected into a memory DC gives the drawing stages a
  // real surface.
  UniqueBitmap canvas(MakeBitmap(150, 30, Solid(RGB(1, 2, 3))));
  UniqueDC dc(CreateCompatibleDC(nullptr));
  HGDIOBJ previous = SelectObject(dc.Get(), canvas.Get());
  NMCUSTOMDRAW draw;
  draw.hdr.hwndFrom = slider.m_hWnd;
  draw.hdr.idFrom = kId;
  draw.hdr.code = NM_CUSTOMDRAW;
  draw.dwDrawStage = GetParam().stage;
  draw.hdc = dc.Get();
  draw.dwItemSpec = GetParam().item;
  draw.rc = GetParam().item == TBCD_THUMB ? Thumb(slider) : Channel(slider);
  // The notification goes to the parent dialog with the slider as its sender, as the platform
  // sends it.
  EXPECT_EQ(dialog->SendMessage(WM_NOTIFY, kId, reinterpret_cast<LPARAM>(&draw)), GetParam().answer);
  // The old bitmap is put back before the DC and canvas are destroyed, because GDI should not
  // delete a bitmap that is still selected into a DC.
  SelectObject(dc.Get(), previous);
}

INSTANTIATE_TEST_SUITE_P(Stages, CustomSliderStageTest, ::testing::ValuesIn(kStages),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
