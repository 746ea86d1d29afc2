/*
 * Builds an in-memory dialog template from the request's pages, one group box per page and one row
 * per control, runs it modally and passes each change to its page as soon as the user makes it.
 * FrameDialogState lives on ShowPropertyFrameDialog's stack and reaches FrameProcedure through
 * WM_INITDIALOG's lParam, kept in DWLP_USER. A control's id is kFirstFrameControlId plus its index
 * in state.controls, which is how ChangeControl finds its page again. OK and Cancel only close the
 * dialog; this code doesn't revert changes a page already accepted.
 */
#include "platform/media/windowing/property_frame_dialog.h"

#include <algorithm>
#include <string>

#include "platform/base/text.h"
#include "platform/ui/button_control.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/static_control.h"
#include "platform/ui/track_bar_control.h"
#include "platform/ui/window_functions.h"

namespace vexmira::media::windowing {

namespace {

using ui::DialogItemTemplate;
using ui::DialogTemplate;

// Layout in dialog units.
constexpr short kMargin = 7;
constexpr short kWidth = 250;
constexpr short kRowHeight = 14;
constexpr short kRowGap = 4;
constexpr short kLabelWidth = 80;
// 7 + 6 + 80 + 4 = 97: inputs start past the label column.
constexpr short kInputX = kMargin + 6 + kLabelWidth + 4;
constexpr short kInputWidth = 110;
constexpr short kValueWidth = 30;
constexpr short kButtonWidth = 50;

// One control of the frame, as the dialog shows it.
struct FrameControl {
  // Taken from the request's pages, which outlive the modal dialog.
  IControlPage* page = nullptr;
  // A copy whose value tracks the last value the page accepted.
  PropertyPageControl control;
};

struct FrameDialogState {
  const PropertyFrameRequest* request = nullptr;
  std::vector<FrameControl> controls;  // by id - kFirstFrameControlId
};

// Every item gets WS_CHILD and WS_VISIBLE on top of `style`.
DialogItemTemplate Item(const char* className, std::string text, WORD id, DWORD style, short x, short y, short cx,
                        short cy) {
  DialogItemTemplate item;
  item.className = className;
  item.text = std::move(text);
  item.id = id;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

// Adds the row of one control at `y`.
void AddControlRow(DialogTemplate& frame, const PropertyPageControl& control, WORD id, short y) {
  const short labelX = kMargin + 6;
  switch (control.kind) {
    case PropertyPageControl::Kind::kSlider:
      // Labels and group boxes share the id 0xFFFF, since nothing looks them up.
      frame.items.push_back(Item(WC_STATIC, control.label, 0xFFFF, SS_LEFT, labelX, y + 3, kLabelWidth, 8));
      frame.items.push_back(Item(TRACKBAR_CLASS, "", id, WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, kInputX, y, kInputWidth,
                                 kRowHeight));
      // The value text sits at id + kFrameValueOffset, which ShowValue updates.
      frame.items.push_back(Item(WC_STATIC, std::to_string(control.value), static_cast<WORD>(id + kFrameValueOffset),
                                 SS_LEFT, kInputX + kInputWidth + 4, y + 3, kValueWidth, 8));
      break;
    case PropertyPageControl::Kind::kList: {
      frame.items.push_back(Item(WC_STATIC, control.label, 0xFFFF, SS_LEFT, labelX, y + 3, kLabelWidth, 8));
      // The height 100 is how far the list drops down; choices go in order, so combo index i
      // stands for choices[i].
      auto list = Item(WC_COMBOBOX, "", id, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kInputX, y, kInputWidth, 100);
      for (const auto& choice : control.choices) list.presetStrings.push_back(choice.second);
      frame.items.push_back(std::move(list));
      break;
    }
    case PropertyPageControl::Kind::kCheck:
      // A check box is one button spanning the label and input columns.
      frame.items.push_back(Item(WC_BUTTON, control.label, id, WS_TABSTOP | BS_AUTOCHECKBOX, labelX, y + 2,
                                 kLabelWidth + 4 + kInputWidth, 10));
      break;
  }
}

// The template of the frame; fills `state.controls` in id order.
DialogTemplate FrameTemplate(FrameDialogState& state) {
  DialogTemplate frame;
  frame.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  frame.fontName = "MS Shell Dlg";
  frame.pointSize = 8;
  frame.title = Utf8FromWide(state.request->caption);
  frame.cx = kWidth;
  short y = kMargin;
  for (const auto& page : state.request->pages) {
    PropertyPageContent content;
    // A page whose content can't be read is left out entirely, without a group box.
    if (FAILED(page->GetContent(&content))) continue;
    const short groupTop = y;
    const auto groupIndex = static_cast<std::ptrdiff_t>(frame.items.size());
    y += 12;
    for (const auto& control : content.controls) {
      // Ids run on across pages, since they follow the count of controls so far.
      const auto id = static_cast<WORD>(kFirstFrameControlId + state.controls.size());
      AddControlRow(frame, control, id, y);
      state.controls.push_back({page.Get(), control});
      y += kRowHeight + kRowGap;
    }
    // The group box goes in only after its rows, when its height is known, but at its own index so
    // it stays ahead of them. Example: two controls from y = 7 give rows at 19 and 37, y = 55 and
    // a height of 55 − 7 + 2 = 50.
    const short groupHeight = static_cast<short>(y - groupTop + 2);
    frame.items.insert(frame.items.begin() + groupIndex,
                       Item(WC_BUTTON, content.title, 0xFFFF, BS_GROUPBOX, kMargin, groupTop, kWidth - 2 * kMargin,
                            groupHeight));
    y += 6;
  }
  // OK at x = 250 − 108 − 7 + 4 = 139, Cancel at 193, both on the row after the last group.
  frame.items.push_back(Item(WC_BUTTON, "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON,
                             kWidth - 2 * (kButtonWidth + 4) - kMargin + 4, y, kButtonWidth, kRowHeight));
  frame.items.push_back(Item(WC_BUTTON, "Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON,
                             kWidth - kButtonWidth - kMargin, y, kButtonWidth, kRowHeight));
  // Continuing the example, the buttons at y = 61 make the dialog 61 + 14 + 7 = 82 units high.
  frame.cy = static_cast<short>(y + kRowHeight + kMargin);
  return frame;
}

// A step below 1 is taken as 1, so no division by zero.
LONG StepOf(const PropertyPageControl& control) { return std::max<LONG>(control.step, 1); }

// Shows `value` in the control's window.
void ShowValue(HWND dialog, WORD id, const PropertyPageControl& control, LONG value) {
  HWND input = GetDlgItem(dialog, id);
  switch (control.kind) {
    case PropertyPageControl::Kind::kSlider:
      SendMessageA(input, TBM_SETPOS, TRUE, (value - control.minimum) / StepOf(control));
      SetDlgItemTextA(dialog, id + kFrameValueOffset, std::to_string(value).c_str());
      break;
    case PropertyPageControl::Kind::kList: {
      const auto& choices = control.choices;
      const auto it = std::find_if(choices.begin(), choices.end(), [&](const auto& c) { return c.first == value; });
      SendMessageA(input, CB_SETCURSEL, it == choices.end() ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(it - choices.begin()), 0);
      break;
    }
    case PropertyPageControl::Kind::kCheck:
      CheckDlgButton(dialog, id, value != 0 ? BST_CHECKED : BST_UNCHECKED);
      break;
  }
}

void InitializeControls(HWND dialog, FrameDialogState& state) {
  for (std::size_t i = 0; i < state.controls.size(); ++i) {
    const auto id = static_cast<WORD>(kFirstFrameControlId + i);
    const PropertyPageControl& control = state.controls[i].control;
    if (control.kind == PropertyPageControl::Kind::kSlider) {
      HWND bar = GetDlgItem(dialog, id);
      SendMessageA(bar, TBM_SETRANGEMIN, FALSE, 0);
      // The bar runs from 0 to the number of steps, clamped at 0 when the maximum is below the
      // minimum: −10 to 10 in steps of 5 gives 0 to 4. A line size of 1 moves one step per arrow
      // key.
      SendMessageA(bar, TBM_SETRANGEMAX, FALSE, std::max<LONG>(0, (control.maximum - control.minimum) / StepOf(control)));
      SendMessageA(bar, TBM_SETLINESIZE, 0, 1);
    }
    ShowValue(dialog, id, control, control.value);
  }
}

// The value the user chose in the control's window.
LONG ChosenValue(HWND dialog, WORD id, const PropertyPageControl& control) {
  HWND input = GetDlgItem(dialog, id);
  switch (control.kind) {
    case PropertyPageControl::Kind::kSlider:
      return control.minimum + static_cast<LONG>(SendMessageA(input, TBM_GETPOS, 0, 0)) * StepOf(control);
    case PropertyPageControl::Kind::kList: {
      const auto index = SendMessageA(input, CB_GETCURSEL, 0, 0);
      if (index < 0 || static_cast<std::size_t>(index) >= control.choices.size()) return control.value;
      return control.choices[static_cast<std::size_t>(index)].first;
    }
    case PropertyPageControl::Kind::kCheck:
      return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
  }
  return control.value;
}

// Passes the control's new value to its page; a refused value is replaced
// by what the page holds.
void ChangeControl(HWND dialog, FrameDialogState& state, WORD id) {
  // The bound check turns away ids past the last control.
  const std::size_t index = id - kFirstFrameControlId;
  if (index >= state.controls.size()) return;
  FrameControl& entry = state.controls[index];
  const LONG value = ChosenValue(dialog, id, entry.control);
  // An unchanged value sends nothing, so repeated scroll messages for one position don't reach the
  // page again.
  if (value == entry.control.value) return;
  if (SUCCEEDED(entry.page->SetControl(entry.control.id, value))) {
    entry.control.value = value;
    ShowValue(dialog, id, entry.control, value);
    return;
  }
  // On refusal the page's current value is read back; if that fails or the control is missing, the
  // last accepted value is kept, and either way the window shows it again.
  PropertyPageContent content;
  if (SUCCEEDED(entry.page->GetContent(&content))) {
    for (const auto& current : content.controls) {
      if (current.id == entry.control.id) entry.control.value = current.value;
    }
  }
  ShowValue(dialog, id, entry.control, entry.control.value);
}

void PlaceFrame(HWND dialog, const PropertyFrameRequest& request) {
  // The request's position is in the owner's client coordinates; without a live owner it is used
  // as screen coordinates.
  POINT at{static_cast<LONG>(request.x), static_cast<LONG>(request.y)};
  if (request.owner != nullptr && IsWindow(request.owner)) ClientToScreen(request.owner, &at);
  SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR FrameProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Messages before WM_INITDIALOG find no state and get default handling.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto* state = reinterpret_cast<FrameDialogState*>(lParam);
    InitializeControls(dialog, *state);
    PlaceFrame(dialog, *state->request);
    return TRUE;
  }
  auto* state = reinterpret_cast<FrameDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_HSCROLL:
      // For a trackbar, lParam is the bar's handle, from which its id is taken.
      if (lParam != 0) ChangeControl(dialog, *state, static_cast<WORD>(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))));
      return TRUE;
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
      } else if ((code == CBN_SELCHANGE || code == BN_CLICKED) && id >= kFirstFrameControlId) {
        ChangeControl(dialog, *state, id);
      }
      return TRUE;
    }
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// The state on this stack outlives the modal loop. A failure to show gives E_FAIL, OK gives S_OK,
// and Cancel or closing gives S_FALSE.
HRESULT ShowPropertyFrameDialog(const PropertyFrameRequest& request) {
  FrameDialogState state;
  state.request = &request;
  const DialogTemplate frame = FrameTemplate(state);
  const INT_PTR result =
      DialogBoxIndirectParamA(nullptr, &frame, request.owner, &FrameProcedure, reinterpret_cast<LPARAM>(&state));
  if (result == -1) return E_FAIL;
  return result == IDOK ? S_OK : S_FALSE;
}

}  // namespace vexmira::media::windowing
