/*
 * CEdit wraps an edit window, and each call sends the matching EM_ message.
 */
#pragma once
// CEdit: the edit control.

#include "platform/framework/wnd.h"
#include "platform/ui/edit_control.h"

class CEdit : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_EDIT, "", style, rect, parent, id);
  }
  // start 0 and end -1 select all the text; start -1 removes the selection.
  void SetSel(int start, int end) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
  void ReplaceSel(const char* text) { SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text)); }
  void SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly))); }
};
