/*
 * CButton wraps a button window, and each accessor is one SendMessage of the matching BM_ message
 * to it. Create always builds a WC_BUTTON window, and the CWnd overloads stay visible through the
 * using declaration. Owner drawing goes through DrawItem, which OnChildNotify calls.
 */
#pragma once
// CButton: the button control. An owner-drawn button (BS_OWNERDRAW) is
// drawn by DrawItem, which its parent's WM_DRAWITEM reaches through
// reflection.

#include "platform/framework/wnd.h"
#include "platform/ui/button_control.h"

class CButton : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_BUTTON, caption, style, rect, parent, id);
  }
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(pushed)); }
  // Keeps only the low eight bits of the window style, where the button type sits; higher style
  // flags are dropped.
  UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }

  // Does nothing by default, so an owner-drawn button paints only when a subclass overrides this.
  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
