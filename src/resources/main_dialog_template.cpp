/*
 * Builds the main dialog's template in memory. A fixed table of control descriptions is turned, in
 * table order, into dialog items, so the order of the table is the creation and tab order. Two
 * controls get extra data on the way: the video area names its bitmap, and the frame rate list
 * gets its entries. The banner entry uses the "HtmlView" class name, so the window it creates can
 * be attached as a web view.
 */
#include "resources/main_dialog_template.h"

#include <array>

#include "platform/ui/button_control.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/static_control.h"
#include "platform/ui/track_bar_control.h"
#include "platform/ui/window_styles.h"
#include "resources/resource_ids.h"

namespace vexmira::resources {

namespace {

using vexmira::ui::DialogItemTemplate;
using vexmira::ui::DialogTemplate;

// The banner's window class (a web view of the shell layer).
constexpr char kBannerClass[] = "HtmlView";

// Every control is a visible child except the status edit, which leaves out WS_VISIBLE.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// CBS_SORT keeps the device and format lists sorted whatever order their entries arrive in.
constexpr DWORD kSortedList = kChild | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
// No CBS_SORT here, so the preset frame rates keep the order given below; CBS_NOINTEGRALHEIGHT
// keeps the drop-down at exactly its given height.
constexpr DWORD kFrameRateList = kChild | CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kVideoArea = kChild | SS_BITMAP | SS_CENTERIMAGE;
constexpr DWORD kStatusEdit = WS_CHILD | ES_AUTOHSCROLL | WS_BORDER;  // never shown
constexpr DWORD kPushButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kHorizontalSlider = kChild | TBS_HORZ | TBS_NOTICKS | WS_TABSTOP;
constexpr DWORD kVerticalSlider = kChild | TBS_VERT | TBS_NOTICKS | WS_TABSTOP;
constexpr DWORD kBanner = kChild | WS_TABSTOP;

// One table row: window class, control id, position and size in dialog units, style, and caption
// text, which defaults to empty.
struct Control {
  const char* className;
  int id;
  short x, y, cx, cy;
  DWORD style;
  const char* text = "";
};

// In creation (and tab) order; positions in dialog units.
constexpr std::array kControls{
    Control{WC_COMBOBOX, IDC_DEVICE_COMBO, 180, 63, 150, 72, kSortedList},
    Control{WC_COMBOBOX, IDC_FORMAT_COMBO, 180, 93, 150, 72, kSortedList},
    Control{WC_COMBOBOX, IDC_FRAME_RATE_COMBO, 12, 222, 110, 72, kFrameRateList},
    Control{WC_STATIC, IDC_VIDEO_AREA, 10, 7, 164, 117, kVideoArea},
    Control{WC_EDIT, IDC_STATUS_EDIT, 183, 7, 26, 14, kStatusEdit},
    Control{WC_BUTTON, IDC_PLAY, 209, 144, 21, 11, kPushButton},
    Control{WC_BUTTON, IDC_PAUSE, 232, 144, 29, 11, kPushButton},
    Control{WC_BUTTON, IDC_STOP, 263, 144, 24, 11, kPushButton},
    Control{WC_BUTTON, IDC_SOUND, 289, 144, 29, 11, kPushButton},
    Control{WC_BUTTON, IDC_FILE_OPEN, 173, 223, 49, 11, kPushButton},
    Control{WC_BUTTON, IDC_CLOSE, 316, 6, 9, 10, kPushButton, "X"},
    Control{WC_BUTTON, IDC_MINIMIZE, 302, 6, 10, 10, kPushButton},
    Control{WC_BUTTON, IDC_TO_TRAY, 234, 223, 92, 11, kPushButton},
    Control{WC_BUTTON, IDC_ADVANCED, 234, 164, 92, 11, kPushButton},
    Control{WC_BUTTON, IDC_HELP_BUTTON, 273, 183, 53, 11, kPushButton},
    Control{TRACKBAR_CLASS, IDC_BRIGHTNESS_SLIDER, 21, 155, 96, 11, kHorizontalSlider},
    Control{TRACKBAR_CLASS, IDC_CONTRAST_SLIDER, 21, 171, 96, 11, kHorizontalSlider},
    Control{TRACKBAR_CLASS, IDC_SATURATION_SLIDER, 21, 187, 96, 11, kHorizontalSlider},
    Control{TRACKBAR_CLASS, IDC_RED_SLIDER, 148, 144, 10, 56, kVerticalSlider},
    Control{TRACKBAR_CLASS, IDC_GREEN_SLIDER, 175, 144, 10, 56, kVerticalSlider},
    Control{TRACKBAR_CLASS, IDC_BLUE_SLIDER, 161, 144, 10, 56, kVerticalSlider},
    Control{WC_BUTTON, IDC_BRIGHTNESS_RESET, 116, 157, 7, 7, kPushButton},
    Control{WC_BUTTON, IDC_CONTRAST_RESET, 117, 173, 7, 7, kPushButton},
    Control{WC_BUTTON, IDC_SATURATION_RESET, 117, 190, 7, 7, kPushButton},
    Control{WC_BUTTON, IDC_RED_RESET, 148, 198, 7, 7, kPushButton},
    Control{WC_BUTTON, IDC_BLUE_RESET, 162, 198, 7, 7, kPushButton},
    Control{WC_BUTTON, IDC_GREEN_RESET, 175, 198, 7, 7, kPushButton},
    Control{kBannerClass, IDC_BANNER, 14, 242, 310, 46, kBanner},
};

DialogItemTemplate ItemOf(const Control& control) {
  DialogItemTemplate item;
  item.className = control.className;
  item.text = control.text;
  // Dialog items hold 16-bit ids, so every id in the table must fit in a WORD.
  item.id = static_cast<WORD>(control.id);
  item.style = control.style;
  item.x = control.x;
  item.y = control.y;
  item.cx = control.cx;
  item.cy = control.cy;
  return item;
}

}  // namespace

DialogTemplate MainDialogTemplate() {
  DialogTemplate dialog;
  // DS_SETFONT is what makes fontName and pointSize below take effect.
  dialog.style = WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SETFOREGROUND | DS_SETFONT | DS_FIXEDSYS;
  dialog.exStyle = WS_EX_APPWINDOW | WS_EX_TOOLWINDOW;
  // Size in dialog units, the same units as the control positions.
  dialog.cx = 376;
  dialog.cy = 322;
  dialog.fontName = "MS Shell Dlg";
  dialog.pointSize = 8;
  for (const Control& control : kControls) {
    DialogItemTemplate item = ItemOf(control);
    // A static with SS_BITMAP takes its text as a bitmap resource id, so the video area shows
    // IDB_VIDEO_AREA, which program_resources.cpp registers.
    if (control.id == IDC_VIDEO_AREA) item.textResource = static_cast<WORD>(IDB_VIDEO_AREA);
    // The six presets fill the frame rate list in this order, the first being the default entry.
    if (control.id == IDC_FRAME_RATE_COMBO)
      item.presetStrings = {"Default Frame rate", "5 f/Sec", "10 f/Sec", "15 f/Sec", "20 f/Sec", "25 f/Sec"};
    dialog.items.push_back(std::move(item));
  }
  return dialog;
}

}  // namespace vexmira::resources
