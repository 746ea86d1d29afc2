/*
 * Shared helpers for the built-in controls. NotifyParent sends WM_COMMAND or WM_NOTIFY to the
 * parent, and ParentBrush asks the parent (or the window itself, when it has none) for a
 * WM_CTLCOLOR brush. The font helpers measure text on a memory context with the stock GUI font
 * standing in for a null font, and the folded comparisons give list items case-insensitive
 * matching and ordering. CommonControlMessage answers font, enable, erase and paint the same way
 * for every control. It sends WM_PAINT through PaintControl to the painter that the control passes
 * in.
 */
#include "platform/ui/controls/control_support.h"

#include <cctype>
#include <cstring>

#include "platform/ui/paint_functions.h"

namespace vexmira::ui {

// Only a child window notifies. A top-level control gets 0 back. The low word of wParam carries
// the control id, and the high word carries the code.
LRESULT NotifyParent(HWND control, WORD code) {
  Window* w = Any(control);
  if (w == nullptr || !w->IsChild()) return 0;
  return SendMessageA(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code),
                      reinterpret_cast<LPARAM>(control));
}

// The caller sets `code` and any extra fields. This fills in the sender's handle and id before
// sending.
LRESULT NotifyParent(HWND control, NMHDR* header) {
  Window* w = Any(control);
  if (w == nullptr || !w->IsChild() || header == nullptr) return 0;
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(w->id);
  return SendMessageA(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(header));
}

HBRUSH ParentBrush(HWND control, HDC dc, UINT message) {
  Window* w = Any(control);
  // A control without a parent asks itself, so top-level controls still get a brush.
  HWND target = (w != nullptr && w->IsChild()) ? w->parent : control;
  auto brush = reinterpret_cast<HBRUSH>(SendMessageA(target, message, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(control)));
  // A null answer from the parent falls back to the parent's default processing, which gives the
  // system brush.
  if (brush == nullptr) brush = reinterpret_cast<HBRUSH>(DefWindowProcA(target, message, reinterpret_cast<WPARAM>(dc),
                                                                       reinterpret_cast<LPARAM>(control)));
  return brush;
}

HFONT DefaultControlFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// A control given no font draws and measures with the stock GUI font.
HGDIOBJ SelectControlFont(HDC dc, HFONT font) { return SelectObject(dc, font != nullptr ? font : DefaultControlFont()); }

// Measures on a memory context, so no window or paint cycle is needed. tmHeight is the cell height
// that row heights are built from.
int TextHeight(HFONT font) {
  UniqueDC dc(CreateCompatibleDC(nullptr));
  HGDIOBJ old = SelectControlFont(dc.Get(), font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc.Get(), &tm);
  SelectObject(dc.Get(), old);
  return tm.tmHeight;
}

int TextWidth(HFONT font, std::string_view text) {
  UniqueDC dc(CreateCompatibleDC(nullptr));
  HGDIOBJ old = SelectControlFont(dc.Get(), font);
  SIZE s{0, 0};
  GetTextExtentPoint32A(dc.Get(), text.data(), static_cast<int>(text.size()), &s);
  SelectObject(dc.Get(), old);
  return s.cx;
}

namespace {
// The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
}  // namespace

// An empty prefix matches any text, and a prefix longer than the text never does.
bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Fold(text[i]) != Fold(prefix[i])) return false;
  return true;
}

bool EqualsFolded(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithFolded(a, b); }

// Folded bytes compare as unsigned. When one string is a prefix of the other, the shorter sorts
// first: "B" vs "a" gives 1, and "ab" vs "abc" gives -1.
int CompareFolded(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char x = Fold(a[i]);
    const char y = Fold(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// A null buffer returns the full length without copying, and size 0 copies nothing. Otherwise the
// text is cut to size-1 bytes: "hello" with size 4 stores "hel" and returns 3.
LRESULT CopyOut(const std::string& text, char* buffer, size_t size) {
  if (buffer == nullptr) return static_cast<LRESULT>(text.size());
  if (size == 0) return 0;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

void Repaint(HWND window) { InvalidateRect(window, nullptr, TRUE); }

// EndPaint runs even when BeginPaint returned no context, so the update region is always
// validated.
LRESULT PaintControl(HWND control, ControlPainter paint) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  if (dc != nullptr) paint(control, dc);
  EndPaint(control, &ps);
  return 0;
}

std::optional<LRESULT> CommonControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, HFONT& font,
                                            ControlPainter paint) {
  switch (message) {
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wParam);
      if (lParam) Repaint(control);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font);
    case WM_ENABLE:
      Repaint(control);
      return 0;
    // Erasing is reported as done so the painter, which fills the whole face itself, draws over
    // nothing.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return PaintControl(control, paint);
    default:
      return std::nullopt;
  }
}

}  // namespace vexmira::ui
