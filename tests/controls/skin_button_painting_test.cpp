// What a skin button shows in each state: the state images and their
// fallbacks, the 3-D edge, the focus rectangle, the caption's place and
// colours, and a mask's black, white and key-coloured parts.

#include <algorithm>
#include <functional>
#include <ostream>

#include "skin_button_test_support.h"

namespace {

using namespace controls_test;

constexpr RECT kPlace{20, 20, 60, 40};  // 40 x 20 at (20, 20) of the dialog
constexpr int kId = 1002;
// Button face, the colour expected where a case has no image to draw.
const COLORREF kFace = GetSysColor(COLOR_BTNFACE);

// The images a case gives its button (0 = none).
struct Images {
  // Each id defaults to its state image, so a case names only the ones it removes, as in {.over =
  // 0}.
  std::uint32_t normal = kNormalId;
  std::uint32_t down = kDownId;
  std::uint32_t over = kOverId;
  std::uint32_t disabled = kDisabledId;
  std::uint32_t focus = kFocusId;
};

struct StateCase {
  const char* name;
  DWORD style;
  Images images;
  // enter runs after the first paint and puts the button into the state under test.
  std::function<void(CxSkinButton&)> enter;
  COLORREF expected;
  friend void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }
};

// (40, 30) is the middle of kPlace, so the pointer lands on the button.
void Hover(CxSkinButton&) { vexmira::ui::InjectPointerMove(40, 30); }
// Moves the pointer onto the button first, then holds mouse button 1 down without releasing it;
// the test releases it afterwards.
void PressOn(CxSkinButton&) {
  vexmira::ui::InjectPointerMove(40, 30);
  vexmira::ui::InjectButton(40, 30, 1, true);
}
void Focus(CxSkinButton& b) { b.SetFocus(); }
void Disable(CxSkinButton& b) { b.EnableWindow(FALSE); }
void Check(CxSkinButton& b) { b.SetCheck(BST_CHECKED); }
void Nothing(CxSkinButton&) {}

// A checked check box shows its down image, while a checked push button stays up. A missing over
// or focus image falls back to normal. With no normal image, hovering shows button face, and with
// no down image, pressing does too. A disabled id of 0 takes the normal image; with neither image,
// disabled shows button face.
const StateCase kStates[] = {
    {"Normal", BS_PUSHBUTTON, {}, Nothing, kNormalColour},
    {"Hover", BS_PUSHBUTTON, {}, Hover, kOverColour},
    {"Pressed", BS_PUSHBUTTON, {}, PressOn, kDownColour},
    {"Focused", BS_PUSHBUTTON, {}, Focus, kFocusColour},
    {"HoverBeatsFocus", BS_PUSHBUTTON, {}, [](CxSkinButton& b) {
       Focus(b);
       Hover(b);
     }, kOverColour},
    {"Disabled", BS_PUSHBUTTON, {}, Disable, kDisabledColour},
    {"CheckedCheckBox", BS_AUTOCHECKBOX, {}, Check, kDownColour},
    {"CheckedPushButtonStaysUp", BS_PUSHBUTTON, {}, Check, kNormalColour},
    {"HoverWithoutOverImageShowsNormal", BS_PUSHBUTTON, {.over = 0}, Hover, kNormalColour},
    {"FocusWithoutFocusImageShowsNormal", BS_PUSHBUTTON, {.focus = 0}, Focus, kNormalColour},
    {"NoNormalImageIsButtonFaceEvenHovered", BS_PUSHBUTTON, {.normal = 0}, Hover, kFace},
    {"PressedWithoutDownImageIsButtonFace", BS_PUSHBUTTON, {.down = 0}, PressOn, kFace},
    {"DisabledIdZeroTakesTheNormalImage", BS_PUSHBUTTON, {.disabled = 0}, Disable, kNormalColour},
    {"DisabledWithoutAnyImageIsButtonFace", BS_PUSHBUTTON, {.normal = 0, .disabled = 0}, Disable, kFace},
};

class SkinButtonStateTest : public SkinButtonTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SkinButtonStateTest, ShowsTheImageOfItsState) {
  const StateCase& c = GetParam();
  CxSkinButton& button = AddButton(c.style, kPlace, kId);
  // The mask argument is 0, so the whole rectangle is painted; border and margin are 0 too.
  button.SetSkinFromResources(c.images.normal, c.images.down, c.images.over, c.images.disabled, c.images.focus, 0,
                              kStretch, 0, 0);
  // The first Flush paints the initial state before enter changes it.
  Flush();
  c.enter(button);
  Flush();
  // Two corners and the middle show that the image covers the whole button.
  for (POINT p : {POINT{0, 0}, POINT{20, 10}, POINT{39, 19}})
    EXPECT_EQ(Pixel(button.m_hWnd, p.x, p.y), c.expected) << "at " << p.x << "," << p.y;
  // Releasing at the same point ends any press that PressOn left held.
  Release(40, 30);
  Pump();
}

INSTANTIATE_TEST_SUITE_P(States, SkinButtonStateTest, ::testing::ValuesIn(kStates),
                         [](const auto& test) { return std::string(test.param.name); });

// Each int is a system colour index, turned into a colour with GetSysColor.
struct EdgeCase {
  const char* name;
  std::function<void(CxSkinButton&)> enter;
  // Colours of the two outermost columns on the left and on the right.
  int outerLeft, innerLeft, innerRight, outerRight;
  friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
};

// At rest and when disabled the edge is raised: light then highlight on the left, shadow then dark
// shadow on the right. Pressed, the two sides swap to make a sunken edge.
const EdgeCase kEdges[] = {
    {"RaisedAtRest", Nothing, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW},
    {"SunkenWhenPressed", PressOn, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT},
    {"RaisedWhenDisabled", Disable, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW},
};

class SkinButtonEdgeTest : public SkinButtonTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(SkinButtonEdgeTest, BorderDrawsAnEdgeOverTheImage) {
  const EdgeCase& c = GetParam();
  CxSkinButton& button = AddButton(BS_PUSHBUTTON, kPlace, kId);
  // The border argument is 1 and the focus image is 0 here.
  button.SetSkinFromResources(kNormalId, kDownId, kOverId, kDisabledId, 0, 0, kStretch, 1, 0);
  Flush();
  c.enter(button);
  Flush();
  EXPECT_EQ(Pixel(button.m_hWnd, 0, 10), GetSysColor(c.outerLeft));
  EXPECT_EQ(Pixel(button.m_hWnd, 1, 10), GetSysColor(c.innerLeft));
  EXPECT_EQ(Pixel(button.m_hWnd, 38, 10), GetSysColor(c.innerRight));
  EXPECT_EQ(Pixel(button.m_hWnd, 39, 10), GetSysColor(c.outerRight));
  // The middle pixel differs from the edge colour, so the edge is drawn only around the image.
  EXPECT_NE(Pixel(button.m_hWnd, 20, 10), GetSysColor(c.outerLeft));  // the image inside
  Release(40, 30);
  Pump();
}

INSTANTIATE_TEST_SUITE_P(Edges, SkinButtonEdgeTest, ::testing::ValuesIn(kEdges),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SkinButtonTest, WithoutBorderTheImageReachesTheEdges) {
  CxSkinButton& button = AddButton(BS_PUSHBUTTON, kPlace, kId);
  GiveStateImages(button);
  Flush();
  // With border 0 the two outermost columns on each side keep the image colour.
  for (int x : {0, 1, 38, 39}) EXPECT_EQ(Pixel(button.m_hWnd, x, 10), kNormalColour);
}

// Inverts each colour byte and keeps the top byte zero: kFocusColour RGB(200, 200, 30) becomes
// RGB(55, 55, 225).
constexpr COLORREF Inverted(COLORREF c) { return ~c & 0x00FFFFFF; }

TEST_F(SkinButtonTest, FocusMarginInsetsADottedFocusRectangle) {
  CxSkinButton& button = AddButton(BS_PUSHBUTTON, kPlace, kId);
  // A margin of 3 puts the dotted rectangle's top edge on row 3, running from column 3 to 40 - 1 -
  // 3 = 36.
  button.SetSkinFromResources(kNormalId, kDownId, 0, 0, kFocusId, 0, kStretch, 0, 3);
  button.SetFocus();
  Flush();
  int inverted = 0;
  for (int x = 3; x <= 36; ++x) {
    const COLORREF top = Pixel(button.m_hWnd, x, 3);
    EXPECT_TRUE(top == kFocusColour || top == Inverted(kFocusColour)) << "at " << x;
    // Needing more than 10 inverted dots shows that the row was really drawn on, not left
    // untouched.
    inverted += top == Inverted(kFocusColour) ? 1 : 0;
    // Row 2, just outside the rectangle, keeps the focus colour.
    EXPECT_EQ(Pixel(button.m_hWnd, x, 2), kFocusColour) << "above, at " << x;
  }
  EXPECT_GT(inverted, 10);
  // Rows 4 to 15 of column 20 lie between the top edge and the bottom edge at row 20 - 1 - 3 = 16,
  // so they stay unpainted.
  for (int y = 4; y <= 15; ++y) EXPECT_EQ(Pixel(button.m_hWnd, 20, y), kFocusColour) << "inside, at " << y;
}

TEST_F(SkinButtonTest, NoFocusRectangleWithoutAMargin) {
  CxSkinButton& button = AddButton(BS_PUSHBUTTON, kPlace, kId);
  button.SetSkinFromResources(kNormalId, kDownId, 0, 0, kFocusId, 0, kStretch, 0, 0);
  button.SetFocus();
  Flush();
  // With margin 0 no pixel at all is inverted.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(Pixel(button.m_hWnd, x, y), kFocusColour) << "at " << x << "," << y;
}

// The box around the pixels that differ from the flat image colour.
RECT CaptionBox(HWND button, COLORREF image) {
  // Starts inverted, so when no pixel differs the box keeps left > right. Right and bottom are
  // exclusive: a single differing pixel at (5, 7) gives {5, 7, 6, 8}.
  RECT box{1000, 1000, -1, -1};
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (Pixel(button, x, y) == image) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  return box;
}

TEST_F(SkinButtonTest, CaptionMovesDownRightWhenPushedAndIsEmbossedWhenDisabled) {
  // A check box, so SetCheck can hold it pushed; the caption H is drawn over the flat images.
  CxSkinButton& button = AddButton(BS_AUTOCHECKBOX, kPlace, kId, "H");
  GiveStateImages(button);
  Flush();
  const RECT normal = CaptionBox(button.m_hWnd, kNormalColour);
  // An empty box would keep left 1000 and right -1, so this stops the test when no caption was
  // drawn.
  ASSERT_LT(normal.left, normal.right) << "no caption drawn";
  EXPECT_GT(normal.left, 5);
  EXPECT_LT(normal.right, 35);
  button.SetCheck(BST_CHECKED);
  Flush();
  // Pushed, the caption box moves one pixel right and one down, measured against the down image's
  // colour.
  EXPECT_EQ(CaptionBox(button.m_hWnd, kDownColour),
            (RECT{normal.left + 1, normal.top + 1, normal.right + 1, normal.bottom + 1}));
  // Unchecking first keeps the pushed offset out of the disabled picture.
  button.SetCheck(BST_UNCHECKED);
  button.EnableWindow(FALSE);
  Flush();
  // Embossed, the box grows one pixel up and one to the left only; its right and bottom match the
  // normal box.
  EXPECT_EQ(CaptionBox(button.m_hWnd, kDisabledColour),
            (RECT{normal.left - 1, normal.top - 1, normal.right, normal.bottom}));
}

// A 40 x 20 mask: black in columns 0-9, white in 10-19, the key colour in
// 30-39, and the key colour in rows 0-4 of columns 20-29.
COLORREF MaskPicture(int x, int y) {
  if (x < 10) return RGB(0, 0, 0);
  if (x < 20) return RGB(255, 255, 255);
  // Columns 20 to 29 are black below row 5, so that band mixes kept and cut pixels.
  if (x >= 30 || y < 5) return kSkinButtonMaskKey;
  return RGB(0, 0, 0);
}
constexpr WORD kMaskId = 61010;

TEST_F(SkinButtonTest, MaskShowsTheImageOnBlackKeepsTheBackgroundOnWhiteAndCutsTheKeyColourOut) {
  RegisterPicture(kMaskId, 40, 20, MaskPicture);
  CxSkinButton& button = AddButton(BS_PUSHBUTTON, kPlace, kId);
  // No disabled or focus image, and border and margin are 0, so only the mask shapes the drawing.
  button.SetSkinFromResources(kNormalId, kDownId, kOverId, 0, 0, kMaskId, kStretch, 0, 0);
  Flush();
  auto check = [&](COLORREF image) {
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 40; ++x) {
        const COLORREF mask = MaskPicture(x, y);
        // White keeps the backdrop because of how the image is drawn; the key colour shows it
        // because that pixel is cut out of the window.
        const COLORREF expected = mask == RGB(0, 0, 0) ? image : Backdrop(kPlace.left + x, kPlace.top + y);
        ASSERT_EQ(Pixel(button.m_hWnd, x, y), expected) << "at " << x << "," << y;
        const HWND under = WindowFromPoint(POINT{kPlace.left + x, kPlace.top + y});
        // Only key-coloured pixels leave the region; white pixels still hit the button even though
        // they show the backdrop.
        ASSERT_EQ(under, mask == kSkinButtonMaskKey ? dialog->m_hWnd : button.m_hWnd) << "at " << x << "," << y;
      }
    }
  };
  check(kNormalColour);
  MovePointer(25, 30);  // over the black part
  Flush();
  // The same mask rules hold for the over image once the pointer hovers.
  check(kOverColour);
}

}  // namespace
