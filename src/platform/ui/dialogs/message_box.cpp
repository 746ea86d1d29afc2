// Message boxes, built as a dialog from a template made on the spot.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/button_control.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/message_box.h"
#include "platform/ui/static_control.h"

namespace vexmira::ui {

namespace {

// One button a message box can show: `id` is what the box returns when it is pressed, `label` is
// its caption (with '&' marking the mnemonic), and `scriptName` is the word a dialog script
// answers with to press it.
struct ButtonChoice {
  int id;
  const char* label;
  const char* scriptName;
};

// Chooses the buttons from the type bits under MB_TYPEMASK; any other value, MB_OK included, gives
// a lone OK. The vector's order is the left-to-right order on screen and the index the
// default-button bits count in.
std::vector<ButtonChoice> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK", "ok"}, {IDCANCEL, "Cancel", "cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort", "abort"}, {IDRETRY, "&Retry", "retry"}, {IDIGNORE, "&Ignore", "ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes", "yes"}, {IDNO, "&No", "no"}, {IDCANCEL, "Cancel", "cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes", "yes"}, {IDNO, "&No", "no"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry", "retry"}, {IDCANCEL, "Cancel", "cancel"}};
    default:
      return {{IDOK, "OK", "ok"}};
  }
}

// Gives the name written to the script log for an answer; any other id, such as 0 from
// EscapeAnswer, is logged as "0".
const char* IdName(int id) {
  switch (id) {
    case IDOK:
      return "IDOK";
    case IDCANCEL:
      return "IDCANCEL";
    case IDABORT:
      return "IDABORT";
    case IDRETRY:
      return "IDRETRY";
    case IDIGNORE:
      return "IDIGNORE";
    case IDYES:
      return "IDYES";
    case IDNO:
      return "IDNO";
    default:
      return "0";
  }
}

int DefaultIndex(UINT type, size_t count) {
  // The default-button bits shifted down by 8 give a 0-based index, e.g. bits 0x200 give 2; an
  // index past the last button falls back to the first, so 0x200 with Yes/No gives 0 (Yes).
  const size_t index = (type & MB_DEFMASK) >> 8;
  return static_cast<int>(index < count ? index : 0);
}

// What Esc and the close box answer: Cancel when there is one, OK for a lone OK.
int EscapeAnswer(const std::vector<ButtonChoice>& buttons) {
  for (const auto& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  // Several buttons and no Cancel (Yes/No, Abort/Retry/Ignore) give 0, which leaves the box open.
  return buttons.size() == 1 ? buttons.front().id : 0;
}

// Shared by MessageBoxA and BoxProcedure through DWLP_USER; it lives on MessageBoxA's stack, which
// outlasts the modal dialog.
struct BoxState {
  std::vector<ButtonChoice> buttons;
  int defaultId = IDOK;
};

INT_PTR BoxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Before WM_INITDIALOG stores the pointer this reads null, hence the check under WM_COMMAND.
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      // DM_SETDEFID makes Enter send the default button's id.
      SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(reinterpret_cast<BoxState*>(lParam)->defaultId), 0);
      return TRUE;
    case WM_COMMAND: {
      if (state == nullptr) return FALSE;
      const int id = LOWORD(wParam);
      for (const auto& b : state->buttons) {
        if (b.id == id) {
          EndDialog(dialog, id);
          return TRUE;
        }
      }
      // An IDCANCEL that is not one of the buttons comes from Esc or the close box; with no answer
      // it is still reported as handled, so the box stays up.
      if (id == IDCANCEL) {
        const int answer = EscapeAnswer(state->buttons);
        if (answer != 0) EndDialog(dialog, answer);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int ScriptedAnswer(DialogScript& script, const std::vector<ButtonChoice>& buttons, UINT type) {
  // The default button's id, the same pick MessageBoxA makes for the shown box.
  const int fallback = buttons[static_cast<size_t>(DefaultIndex(type, buttons.size()))].id;
  const std::optional<std::string> answer = script.Take("messagebox");
  if (!answer || *answer == "default") return fallback;
  std::string wanted = FoldCase(*answer);
  // A leading "id" is dropped after case folding, so an answer written as an id name matches too:
  // "IDYES" folds to "idyes" and becomes "yes".
  if (wanted.rfind("id", 0) == 0) wanted = wanted.substr(2);
  for (const auto& b : buttons)
    if (wanted == b.scriptName) return b.id;
  // An answer the box has no button for is taken as its default, and said so in the log.
  return fallback;
}

}  // namespace

}  // namespace vexmira::ui

using namespace vexmira::ui;

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  const std::string message = text != nullptr ? text : "";
  const std::string title = caption != nullptr ? caption : kDefaultMessageBoxCaption;
  BoxState state;
  state.buttons = ButtonsOf(type);

  // With a script active nothing is shown: the answer is logged with the title and message and
  // returned.
  if (DialogScript* script = DialogScript::Active()) {
    const int answer = ScriptedAnswer(*script, state.buttons, type);
    script->Log("messagebox", {title, message}, IdName(answer));
    return answer;
  }

  // Layout in dialog units of the message font.
  HFONT font = DefaultControlFont();
  const SIZE base = DialogBaseUnitsOf(font);
  UniqueDC dc(CreateCompatibleDC(nullptr));
  HGDIOBJ old = SelectObject(dc.Get(), font);
  // Text wraps at 420 pixels; DT_CALCRECT only grows `right` and `bottom` to the wrapped text's
  // extent and draws nothing.
  RECT measure{0, 0, 420, 0};
  DrawTextA(dc.Get(), message.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc.Get(), old);
  // Pixels to dialog units, one horizontal unit being base.cx/4 pixels, plus 4 pixels of slack and
  // 1 for truncation: right 200 with base.cx 8 gives 204*4/8+1 = 103.
  const int textW = static_cast<int>((measure.right + 4) * 4 / base.cx) + 1;
  // At least one line high, one vertical unit being base.cy/8 pixels: bottom 32 with base.cy 16
  // gives 34*8/16+1 = 18.
  const int textH = static_cast<int>((std::max<LONG>(measure.bottom, base.cy) + 2) * 8 / base.cy) + 1;
  const int buttonW = 50;
  const int buttonH = 14;
  const int gap = 6;
  const int count = static_cast<int>(state.buttons.size());
  // Three buttons: 3*50 + 2*6 = 162 units.
  const int buttonsW = count * buttonW + (count - 1) * gap;
  const int width = std::max(textW, buttonsW) + 2 * 10;
  const int titleW = TextWidth(font, title) * 4 / base.cx + 40;

  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFOREGROUND;
  // MB_TOPMOST or MB_SYSTEMMODAL keeps the box above other windows.
  t.exStyle = (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
  t.cx = static_cast<short>(std::max(width, titleW));
  t.cy = static_cast<short>(10 + textH + 10 + buttonH + 8);
  t.title = title;
  DialogItemTemplate label;
  label.className = "Static";
  label.text = message;
  // 0xFFFF is outside every button id, so the label never answers as a button.
  label.id = 0xFFFF;
  label.style = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  label.x = 10;
  label.y = 10;
  // Spans the final width, which may be wider than the text when the buttons or title need more
  // room.
  label.cx = static_cast<short>(t.cx - 20);
  label.cy = static_cast<short>(textH);
  t.items.push_back(label);
  const int defaultIndex = DefaultIndex(type, state.buttons.size());
  state.defaultId = state.buttons[static_cast<size_t>(defaultIndex)].id;
  // Centres the button row: 162 units in a width of 182 start at x = 10.
  int x = (t.cx - buttonsW) / 2;
  for (int i = 0; i < count; ++i) {
    DialogItemTemplate b;
    b.className = "Button";
    b.text = state.buttons[static_cast<size_t>(i)].label;
    b.id = static_cast<WORD>(state.buttons[static_cast<size_t>(i)].id);
    b.style = WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0u) | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    b.x = static_cast<short>(x);
    b.y = static_cast<short>(10 + textH + 10);
    b.cx = static_cast<short>(buttonW);
    b.cy = static_cast<short>(buttonH);
    t.items.push_back(b);
    x += buttonW + gap;
  }
  // The default button takes the focus first, and Enter presses it.
  std::rotate(t.items.begin() + 1, t.items.begin() + 1 + defaultIndex, t.items.begin() + 1 + defaultIndex + 1);
  // `state` reaches WM_INITDIALOG as lParam; the call returns once EndDialog runs.
  const INT_PTR result = DialogBoxIndirectParamA(nullptr, &t, owner, BoxProcedure, reinterpret_cast<LPARAM>(&state));
  // A negative result (the dialog could not be made) answers 0.
  return result < 0 ? 0 : static_cast<int>(result);
}
