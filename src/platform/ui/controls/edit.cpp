// The edit class: a text field with a caret and a selection.

#include <algorithm>
#include <cctype>

#include "platform/ui/controls/builtin_classes.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/controls/message_table.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/paint_functions.h"

namespace vexmira::ui {

namespace {

// Encodes one code point as 1 to 4 UTF-8 bytes. For example, U+00E9 gives 0xC0|3 = 0xC3 and
// 0x80|0x29 = 0xA9.
std::string Utf8FromCodePoint(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The text is UTF-8: the caret, the selection and the limit never split a
// character's bytes.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Steps back over continuation bytes to the lead byte. An offset at or past the end is returned
// unchanged.
size_t CharacterStart(const std::string& text, size_t at) {
  while (at > 0 && at < text.size() && Continuation(text[at])) --at;
  return at;
}

size_t PreviousCharacter(const std::string& text, size_t at) {
  return at == 0 ? 0 : CharacterStart(text, at - 1);
}

// Moves past the lead byte and every continuation byte after it. At or past the end it returns the
// text size.
size_t NextCharacter(const std::string& text, size_t at) {
  if (at >= text.size()) return text.size();
  ++at;
  while (at < text.size() && Continuation(text[at])) ++at;
  return at;
}

// What WM_CHAR may store: no control characters (C0, DEL, C1), no
// surrogate halves, nothing past the last code point.
bool Typeable(WPARAM c) {
  // Rejects C0 controls, DEL and C1 controls, then surrogate halves, then anything above U+10FFFF.
  // OnChar admits tab and carriage return separately.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  if (c >= 0xD800 && c < 0xE000) return false;
  return c <= 0x10FFFF;
}

// Per-window edit state. `caret` and `anchor` are byte offsets into the text, and the selection
// runs between them in either order. `limit` caps the byte length that typing and EM_REPLACESEL
// can reach. WM_SETTEXT does not check it.
struct EditData : WindowExtension {
  HFONT font = nullptr;
  size_t caret = 0;
  size_t anchor = 0;
  size_t limit = 30000;
  bool focused = false;
  int scroll = 0;  // pixels scrolled off the left
};

DWORD Style(HWND w) { return static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE)); }
std::string& Text(HWND w) { return Any(w)->text; }

// The password mask has one '*' per byte, so shown and stored text have the same length and byte
// offsets index both.
std::string Shown(HWND w) {
  if (Style(w) & ES_PASSWORD) return std::string(Text(w).size(), '*');
  return Text(w);
}

void Changed(HWND w) {
  Repaint(w);
  NotifyParent(w, EN_UPDATE);
  NotifyParent(w, EN_CHANGE);
}

// Replaces the selection with `with` after filtering by style, then puts the caret after the
// inserted text with no selection.
void Replace(HWND w, EditData& d, const std::string& with) {
  std::string& text = Text(w);
  const size_t from = std::min(d.caret, d.anchor);
  const size_t to = std::max(d.caret, d.anchor);
  std::string insert = with;
  // Single-line edits drop CR and LF. ES_NUMBER keeps only ASCII digits. The case styles change
  // the bytes one by one.
  if ((Style(w) & ES_MULTILINE) == 0) std::erase_if(insert, [](char c) { return c == '\r' || c == '\n'; });
  if (Style(w) & ES_NUMBER) std::erase_if(insert, [](char c) { return c < '0' || c > '9'; });
  if (Style(w) & ES_UPPERCASE) for (char& c : insert) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (Style(w) & ES_LOWERCASE) for (char& c : insert) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Room is the limit minus the text that stays after removing the selection. For example, limit
  // 10, text 8 and a 2-byte selection leave 6, so up to 4 bytes fit. The truncation backs off to a
  // character start so no UTF-8 sequence is split.
  const size_t room = d.limit > text.size() - (to - from) ? d.limit - (text.size() - (to - from)) : 0;
  if (insert.size() > room) insert.resize(CharacterStart(insert, room));
  if (from == to && insert.empty()) return;  // nothing changes: no EN_CHANGE
  text.replace(from, to - from, insert);
  d.caret = d.anchor = from + insert.size();
  Changed(w);
}

// Tries every character boundary and keeps the last whose drawn x (width minus scroll, plus the 2
// px margin) is at or left of the click. Boundaries come from the stored text, and positions from
// the shown text.
size_t OffsetAt(HWND w, EditData& d, int x) {
  const std::string& text = Text(w);
  const std::string shown = Shown(w);
  size_t best = 0;
  for (size_t i = 0; i <= shown.size(); ++i) {
    if (i < text.size() && Continuation(text[i])) continue;
    if (TextWidth(d.font, std::string_view(shown).substr(0, i)) - d.scroll + 2 <= x) best = i;
  }
  return best;
}

void Paint(HWND w, HDC dc) {
  EditData& d = ControlData<EditData>(w);
  RECT r;
  GetClientRect(w, &r);
  const bool readOnly = (Style(w) & ES_READONLY) != 0 || !IsWindowEnabled(w);
  HBRUSH brush = ParentBrush(w, dc, readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &r, brush != nullptr ? brush : GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ old = SelectControlFont(dc, d.font);
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(w)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const std::string shown = Shown(w);
  // Scrolls just enough to keep the caret within 4 px of the right edge, or at the left edge. For
  // example, caret x 300 in a 200 px client sets scroll to 104.
  const int caretX = TextWidth(d.font, std::string_view(shown).substr(0, d.caret));
  if (caretX - d.scroll > r.right - 4) d.scroll = caretX - (r.right - 4);
  if (caretX < d.scroll) d.scroll = caretX;
  // The rectangle starts left of the client by the scroll and reaches far to the right, so the
  // whole line is laid out from the shifted origin.
  RECT text{r.left + 2 - d.scroll, r.top + 1, r.right + 10000, r.bottom};
  const UINT format = DT_LEFT | DT_NOPREFIX | ((Style(w) & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  // The selection is painted only while the edit has focus.
  if (d.caret != d.anchor && d.focused) {
    const size_t from = std::min(d.caret, d.anchor);
    const size_t to = std::max(d.caret, d.anchor);
    RECT sel{text.left + TextWidth(d.font, std::string_view(shown).substr(0, from)), r.top + 1,
             text.left + TextWidth(d.font, std::string_view(shown).substr(0, to)), r.bottom - 1};
    FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  DrawTextA(dc, shown.c_str(), -1, &text, format);
  if (d.focused) {
    const int x = text.left + caretX;
    RECT caret{x, r.top + 2, x + 1, r.bottom - 2};
    FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  SelectObject(dc, old);
}

bool ReadOnly(HWND w) { return (Style(w) & ES_READONLY) != 0; }

// One handler per message the edit answers itself.

// New text puts the caret at its start.
LRESULT OnSetText(HWND w, EditData& d, UINT message, WPARAM wParam, LPARAM lParam) {
  // Stores the text through the default procedure, then resets the caret, the selection and the
  // scroll to the start.
  const LRESULT r = DefWindowProcA(w, message, wParam, lParam);
  d.caret = d.anchor = 0;
  d.scroll = 0;
  Repaint(w);
  NotifyParent(w, EN_CHANGE);
  return r;
}

LRESULT OnGetSel(HWND, EditData& d, UINT, WPARAM wParam, LPARAM lParam) {
  const auto from = static_cast<DWORD>(std::min(d.caret, d.anchor));
  const auto to = static_cast<DWORD>(std::max(d.caret, d.anchor));
  if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = from;
  if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = to;
  // The packed return value holds only the low 16 bits of each end. The pointers receive the full
  // values.
  return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to)));
}

// A negative end means the end of the text; (0, -1) selects all of it.
LRESULT OnSetSel(HWND w, EditData& d, UINT, WPARAM wParam, LPARAM lParam) {
  const std::string& text = Text(w);
  // Casting to int first keeps -1 negative in either parameter. For example, (2, -1) anchors at
  // byte 2 and puts the caret at the end. Both ends are then snapped back to character starts.
  const long long from = static_cast<int>(wParam);
  const long long to = static_cast<int>(lParam);
  d.anchor = from < 0 ? text.size() : std::min<size_t>(static_cast<size_t>(from), text.size());
  d.caret = to < 0 ? text.size() : std::min<size_t>(static_cast<size_t>(to), text.size());
  if (from == 0 && to == -1) d.anchor = 0;
  d.anchor = CharacterStart(text, d.anchor);
  d.caret = CharacterStart(text, d.caret);
  Repaint(w);
  return 0;
}

LRESULT OnReplaceSel(HWND w, EditData& d, UINT, WPARAM, LPARAM lParam) {
  Replace(w, d, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
  return 0;
}

LRESULT OnLimitText(HWND, EditData& d, UINT, WPARAM wParam, LPARAM) {
  // Zero lifts the limit to 0x7FFFFFFE bytes.
  d.limit = wParam == 0 ? 0x7FFFFFFE : wParam;
  return 0;
}

LRESULT OnSetReadOnly(HWND w, EditData&, UINT, WPARAM wParam, LPARAM) {
  const DWORD style = Style(w);
  SetWindowLongPtrA(w, GWL_STYLE, static_cast<LONG_PTR>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
  return TRUE;
}

LRESULT OnGetLineCount(HWND w, EditData&, UINT, WPARAM, LPARAM) {
  const std::string& text = Text(w);
  // Counts LF bytes plus one, so empty text has one line.
  return 1 + std::count(text.begin(), text.end(), '\n');
}

LRESULT OnGetDialogCode(HWND w, EditData&, UINT, WPARAM, LPARAM) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // Only a multiline edit with ES_WANTRETURN takes all keys, so Enter stays with the dialog
  // otherwise.
  if ((Style(w) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
  return code;
}

// Backspace deletes the selection or the character before the caret; other
// characters replace the selection. Control characters store nothing.
LRESULT OnChar(HWND w, EditData& d, UINT, WPARAM wParam, LPARAM) {
  if (ReadOnly(w)) return 0;
  if (wParam == 8) {
    // Backspace with no selection first widens the selection back over one whole character, so a
    // multibyte character goes in one press.
    if (d.caret == d.anchor) d.anchor = PreviousCharacter(Text(w), d.caret);
    if (d.caret != d.anchor) Replace(w, d, "");
    return 0;
  }
  if (wParam == '\r' && (Style(w) & ES_MULTILINE) == 0) return 0;
  if (!Typeable(wParam) && wParam != '\r' && wParam != '\t') return 0;
  // Enter in a multiline edit stores CR LF. Every other code point is stored as UTF-8.
  const std::string typed = wParam == '\r' ? std::string("\r\n") : Utf8FromCodePoint(static_cast<char32_t>(wParam));
  Replace(w, d, typed);
  return 0;
}

// The arrows, Home and End move the caret (Shift extends the selection);
// Delete deletes the selection or the character after the caret.
LRESULT OnKeyDown(HWND w, EditData& d, UINT, WPARAM wParam, LPARAM) {
  const std::string& text = Text(w);
  const bool readOnly = ReadOnly(w);
  // GetKeyState is negative while Shift is held. The anchor then stays put so the caret move
  // extends the selection.
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  size_t caret = d.caret;
  switch (wParam) {
    case VK_LEFT:
      caret = PreviousCharacter(text, caret);
      break;
    case VK_RIGHT:
      caret = NextCharacter(text, caret);
      break;
    case VK_HOME:
      caret = 0;
      break;
    case VK_END:
      caret = text.size();
      break;
    case VK_DELETE:
      if (!readOnly) {
        // Delete with no selection widens the selection forward over one whole character.
        // Read-only edits ignore it.
        if (d.caret == d.anchor) d.anchor = NextCharacter(text, d.caret);
        if (d.caret != d.anchor) Replace(w, d, "");
      }
      return 0;
    default:
      return 0;
  }
  d.caret = caret;
  if (!shift) d.anchor = caret;
  Repaint(w);
  return 0;
}

LRESULT OnButtonDown(HWND w, EditData& d, UINT, WPARAM, LPARAM lParam) {
  SetFocus(w);
  // The click sets both ends at the clicked offset. The capture lets OnMouseMove drag the caret
  // out to a selection until the button is released.
  d.caret = d.anchor = OffsetAt(w, d, GET_X_LPARAM(lParam));
  SetCapture(w);
  Repaint(w);
  return 0;
}

LRESULT OnMouseMove(HWND w, EditData& d, UINT, WPARAM, LPARAM lParam) {
  if (GetCapture() == w) {
    d.caret = OffsetAt(w, d, GET_X_LPARAM(lParam));
    Repaint(w);
  }
  return 0;
}

LRESULT OnButtonUp(HWND w, EditData&, UINT, WPARAM, LPARAM) {
  if (GetCapture() == w) ReleaseCapture();
  return 0;
}

// Gaining the focus selects the whole text.
LRESULT OnSetFocus(HWND w, EditData& d, UINT, WPARAM, LPARAM) {
  d.focused = true;
  d.anchor = 0;
  d.caret = Text(w).size();
  Repaint(w);
  NotifyParent(w, EN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(HWND w, EditData& d, UINT, WPARAM, LPARAM) {
  d.focused = false;
  Repaint(w);
  NotifyParent(w, EN_KILLFOCUS);
  return 0;
}

constexpr auto kEditMessages = MessageTable<EditData>({
    {WM_SETTEXT, OnSetText},
    {EM_GETSEL, OnGetSel},
    {EM_SETSEL, OnSetSel},
    {EM_REPLACESEL, OnReplaceSel},
    {EM_LIMITTEXT, OnLimitText},
    {EM_SETREADONLY, OnSetReadOnly},
    {EM_GETLINECOUNT, OnGetLineCount},
    {WM_GETDLGCODE, OnGetDialogCode},
    {WM_CHAR, OnChar},
    {WM_KEYDOWN, OnKeyDown},
    {WM_LBUTTONDOWN, OnButtonDown},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_LBUTTONUP, OnButtonUp},
    {WM_SETFOCUS, OnSetFocus},
    {WM_KILLFOCUS, OnKillFocus},
});

}  // namespace

LRESULT EditProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  EditData& d = ControlData<EditData>(w);
  // The edit's own table comes first. WM_SETFONT, WM_GETFONT, painting and erasing fall through to
  // CommonControlMessage with d.font and Paint, and everything else goes to the default procedure.
  if (const auto handler = FindMessageHandler(kEditMessages, message)) return handler(w, d, message, wParam, lParam);
  if (auto answer = CommonControlMessage(w, message, wParam, lParam, d.font, Paint)) return *answer;
  return DefWindowProcA(w, message, wParam, lParam);
}

}  // namespace vexmira::ui
