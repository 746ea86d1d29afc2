// Dialog template 102: the main window's styles, font and size, and every
// control in order with its class, position, style and preset strings; and
// the controls' pixel rectangles once the dialog is made, which the built-in
// skin's background is drawn for.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/gfx/load_image.h"
#include "platform/ui/button_control.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/static_control.h"
#include "platform/ui/track_bar_control.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_styles.h"
#include "resources/made_main_dialog.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

using vexmira::ui::DialogItemTemplate;
using vexmira::ui::DialogTemplate;

// One expected control, listed in creation order; pixels reuses RECT's right and bottom fields for
// width and height, and a bottom of 0 leaves the height unchecked.
struct ExpectedControl {
  int id;
  const char* className;
  RECT units;         // left, top, width, height in dialog units
  DWORD required;     // style bits the control must have
  DWORD forbidden;    // style bits it must not have
  RECT pixels;        // left, top, width, height in the window once made
};

// Style sets the rows combine; the status edit lists only WS_CHILD and forbids WS_VISIBLE, so it
// starts hidden.
constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
// Drop-down lists with a scroll bar; sorting is added or forbidden per row, since the frame-rate
// presets must keep their order.
constexpr DWORD kList = kShown | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kButton = kShown | WS_TABSTOP;
// Sliders without tick marks; TBS_VERT is forbidden for the three picture sliders and required for
// the red, green and blue ones.
constexpr DWORD kSlider = kShown | TBS_NOTICKS | WS_TABSTOP;

// The order of creation; pixel rectangles at the dialog font's 1.5 x 1.625
// pixels per unit, as the skin's artwork expects them.
const std::array<ExpectedControl, 28> kExpected{{
    {IDC_DEVICE_COMBO, "ComboBox", {180, 63, 150, 72}, kList | CBS_SORT, CBS_NOINTEGRALHEIGHT, {270, 102, 225, 0}},
    {IDC_FORMAT_COMBO, "ComboBox", {180, 93, 150, 72}, kList | CBS_SORT, CBS_NOINTEGRALHEIGHT, {270, 151, 225, 0}},
    {IDC_FRAME_RATE_COMBO, "ComboBox", {12, 222, 110, 72}, kList | CBS_NOINTEGRALHEIGHT, CBS_SORT, {18, 361, 165, 0}},
    {IDC_VIDEO_AREA, "Static", {10, 7, 164, 117}, kShown | SS_BITMAP | SS_CENTERIMAGE, 0, {15, 11, 246, 190}},
    {IDC_STATUS_EDIT, "Edit", {183, 7, 26, 14}, WS_CHILD, WS_VISIBLE, {275, 11, 39, 23}},
    {IDC_PLAY, "Button", {209, 144, 21, 11}, kButton, 0, {314, 234, 32, 18}},
    {IDC_PAUSE, "Button", {232, 144, 29, 11}, kButton, 0, {348, 234, 44, 18}},
    {IDC_STOP, "Button", {263, 144, 24, 11}, kButton, 0, {395, 234, 36, 18}},
    {IDC_SOUND, "Button", {289, 144, 29, 11}, kButton, 0, {434, 234, 44, 18}},
    {IDC_FILE_OPEN, "Button", {173, 223, 49, 11}, kButton, 0, {260, 362, 74, 18}},
    {IDC_CLOSE, "Button", {316, 6, 9, 10}, kButton, 0, {474, 10, 14, 16}},
    {IDC_MINIMIZE, "Button", {302, 6, 10, 10}, kButton, 0, {453, 10, 15, 16}},
    {IDC_TO_TRAY, "Button", {234, 223, 92, 11}, kButton, 0, {351, 362, 138, 18}},
    {IDC_ADVANCED, "Button", {234, 164, 92, 11}, kButton, 0, {351, 267, 138, 18}},
    {IDC_HELP_BUTTON, "Button", {273, 183, 53, 11}, kButton, 0, {410, 297, 80, 18}},
    {IDC_BRIGHTNESS_SLIDER, "msctls_trackbar32", {21, 155, 96, 11}, kSlider, TBS_VERT, {32, 252, 144, 18}},
    {IDC_CONTRAST_SLIDER, "msctls_trackbar32", {21, 171, 96, 11}, kSlider, TBS_VERT, {32, 278, 144, 18}},
    {IDC_SATURATION_SLIDER, "msctls_trackbar32", {21, 187, 96, 11}, kSlider, TBS_VERT, {32, 304, 144, 18}},
    {IDC_RED_SLIDER, "msctls_trackbar32", {148, 144, 10, 56}, kSlider | TBS_VERT, 0, {222, 234, 15, 91}},
    {IDC_GREEN_SLIDER, "msctls_trackbar32", {175, 144, 10, 56}, kSlider | TBS_VERT, 0, {263, 234, 15, 91}},
    {IDC_BLUE_SLIDER, "msctls_trackbar32", {161, 144, 10, 56}, kSlider | TBS_VERT, 0, {242, 234, 15, 91}},
    {IDC_BRIGHTNESS_RESET, "Button", {116, 157, 7, 7}, kButton, 0, {174, 255, 11, 11}},
    {IDC_CONTRAST_RESET, "Button", {117, 173, 7, 7}, kButton, 0, {176, 281, 11, 11}},
    {IDC_SATURATION_RESET, "Button", {117, 190, 7, 7}, kButton, 0, {176, 309, 11, 11}},
    {IDC_RED_RESET, "Button", {148, 198, 7, 7}, kButton, 0, {222, 322, 11, 11}},
    {IDC_BLUE_RESET, "Button", {162, 198, 7, 7}, kButton, 0, {243, 322, 11, 11}},
    {IDC_GREEN_RESET, "Button", {175, 198, 7, 7}, kButton, 0, {263, 322, 11, 11}},
    {IDC_BANNER, "HtmlView", {14, 242, 310, 46}, kShown, 0, {21, 393, 465, 75}},
}};

// Finds template IDD_VEXMIRA_DIALOG after registering the program's resources; a missing template
// stops each test in SetUp.
class MainDialogTemplate : public testing::Test {
 protected:
  void SetUp() override {
    RegisterProgramResources();
    m_template = vexmira::ui::FindDialogResource(static_cast<WORD>(IDD_VEXMIRA_DIALOG));
    ASSERT_NE(m_template, nullptr);
  }
  const DialogTemplate* m_template = nullptr;
};

TEST_F(MainDialogTemplate, IsACaptionlessPopupWithTheShellFont) {
  // The style must match exactly: it has no WS_CAPTION, and DS_SETFONT makes the dialog use the
  // font named below.
  EXPECT_EQ(m_template->style, WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SETFOREGROUND | DS_SETFONT | DS_FIXEDSYS);
  EXPECT_EQ(m_template->exStyle, WS_EX_APPWINDOW | WS_EX_TOOLWINDOW);
  // Size in dialog units, not pixels.
  EXPECT_EQ(m_template->cx, 376);
  EXPECT_EQ(m_template->cy, 322);
  EXPECT_EQ(m_template->title, "");
  EXPECT_EQ(m_template->className, "");
  EXPECT_EQ(m_template->fontName, "MS Shell Dlg");
  EXPECT_EQ(m_template->pointSize, 8);
}

TEST_F(MainDialogTemplate, HoldsEveryControlInOrderWithItsClassPositionAndStyle) {
  // Asserted first so the indexed loop below never reads past the end of items.
  ASSERT_EQ(m_template->items.size(), kExpected.size());
  for (std::size_t i = 0; i < kExpected.size(); ++i) {
    const ExpectedControl& expected = kExpected[i];
    const DialogItemTemplate& item = m_template->items[i];
    SCOPED_TRACE("control " + std::to_string(expected.id));
    EXPECT_EQ(item.id, expected.id);
    EXPECT_EQ(item.className, expected.className);
    // The template's x, y, cx and cy are packed into a RECT in the table's left, top, width,
    // height order.
    EXPECT_EQ((RECT{item.x, item.y, item.cx, item.cy}), expected.units);
    // Masking with required must give back all of it, and masking with forbidden must give
    // nothing; other bits are free.
    EXPECT_EQ(item.style & expected.required, expected.required);
    EXPECT_EQ(item.style & expected.forbidden, 0u);
    EXPECT_EQ(item.exStyle, 0u);
  }
}

TEST_F(MainDialogTemplate, ControlsCarryTheirTextImageAndPresetStrings) {
  // Walks the template itself rather than kExpected, so every control present must meet these
  // rules.
  for (const DialogItemTemplate& item : m_template->items) {
    SCOPED_TRACE("control " + std::to_string(item.id));
    // Only the close button has a caption, the X; every other control's text is empty.
    EXPECT_EQ(item.text, item.id == IDC_CLOSE ? "X" : "");
    // The video area names its picture by resource id, IDB_VIDEO_AREA, instead of by text; all
    // others name none.
    EXPECT_EQ(item.textResource, item.id == IDC_VIDEO_AREA ? IDB_VIDEO_AREA : 0);
    // Only the frame-rate combo carries preset strings, six of them in display order; every other
    // control must have none.
    const std::vector<std::string> presets =
        item.id == IDC_FRAME_RATE_COMBO
            ? std::vector<std::string>{"Default Frame rate", "5 f/Sec", "10 f/Sec", "15 f/Sec", "20 f/Sec", "25 f/Sec"}
            : std::vector<std::string>{};
    EXPECT_EQ(item.presetStrings, presets);
  }
}

// Made on a headless screen, the controls land where the skin's artwork
// expects them.
TEST_F(MainDialogTemplate, MadeDialogPlacesTheControlsOnTheSkinsLayout) {
  // Made on the headless 800 x 600 presenter MakeMainDialog installs when the desktop has none.
  HWND dialog = MakeMainDialog();
  ASSERT_NE(dialog, nullptr);
  for (const ExpectedControl& expected : kExpected) {
    SCOPED_TRACE("control " + std::to_string(expected.id));
    // Asserted so a missing control stops the test before ControlRectangle is asked for it.
    ASSERT_NE(GetDlgItem(dialog, expected.id), nullptr);
    const RECT box = ControlRectangle(dialog, expected.id);
    EXPECT_EQ(box.left, expected.pixels.left);
    EXPECT_EQ(box.top, expected.pixels.top);
    // Width is compared against pixels.right; for the video area, 164 units x 1.5 give 246, and
    // its 117 units x 1.625 = 190.125 round to the 190 height.
    EXPECT_EQ(box.right - box.left, expected.pixels.right);
    if (expected.pixels.bottom != 0) {  // combo boxes size themselves
      EXPECT_EQ(box.bottom - box.top, expected.pixels.bottom);
    }
  }
  // The combo keeps its presets unsorted: index 3 is the fourth string, after Default Frame rate,
  // 5 and 10 f/Sec, so it reads 15 f/Sec; 32 bytes fit the longest preset.
  char text[32] = {};
  SendDlgItemMessageA(dialog, IDC_FRAME_RATE_COMBO, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "15 f/Sec");
  // Destroyed here because MakeMainDialog leaves that to the caller.
  DestroyWindow(dialog);
}

}  // namespace
