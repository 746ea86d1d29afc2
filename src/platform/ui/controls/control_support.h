#pragma once
// What the built-in controls share: their private data, telling the parent,
// asking it for colours, fonts, and the messages most of them answer alike.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/gdi.h"
#include "platform/ui/notifications.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/windows/window_internal.h"

namespace vexmira::ui {

// The private data of a built-in control, made on first use (and made anew
// when the window carries data of another kind, which is never read as T).
template <typename T>
T& ControlData(HWND window) {
  Window* w = Any(window);
  if (auto* data = dynamic_cast<T*>(w->extension.get())) return *data;
  auto made = std::make_unique<T>();
  T& data = *made;
  w->extension = std::move(made);
  return data;
}

// WM_COMMAND with the control's id and `code`, sent to its parent.
LRESULT NotifyParent(HWND control, WORD code);
// WM_NOTIFY to the parent with `header` filled in for the control.
LRESULT NotifyParent(HWND control, NMHDR* header);
// The brush the parent chooses for the control (WM_CTLCOLOR...), with the
// context's colours set by it.
HBRUSH ParentBrush(HWND control, HDC dc, UINT message);
// The font for controls that were given none.
HFONT DefaultControlFont();
// Selects the control's font into the context; returns what to select back.
HGDIOBJ SelectControlFont(HDC dc, HFONT font);
int TextHeight(HFONT font);
int TextWidth(HFONT font, std::string_view text);
// Case-insensitive prefix and whole-text comparisons of list items.
bool StartsWithFolded(std::string_view text, std::string_view prefix);
bool EqualsFolded(std::string_view a, std::string_view b);
int CompareFolded(std::string_view a, std::string_view b);
// Copies text to a caller's buffer with a terminating zero; returns the length copied.
LRESULT CopyOut(const std::string& text, char* buffer, size_t size);
void Repaint(HWND window);

// Draws a control's face into `dc`. Called on the control's thread, between
// BeginPaint and EndPaint.
using ControlPainter = void (*)(HWND control, HDC dc);
// Answers WM_PAINT: paints the invalid part of the control through `paint`.
LRESULT PaintControl(HWND control, ControlPainter paint);
// Answers the messages the text-showing controls treat alike: WM_SETFONT and
// WM_GETFONT keep `font`, WM_ENABLE repaints, WM_ERASEBKGND leaves the whole
// face to WM_PAINT, which `paint` draws. Nothing for any other message, which
// the control then passes on.
std::optional<LRESULT> CommonControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, HFONT& font,
                                            ControlPainter paint);

}  // namespace vexmira::ui
