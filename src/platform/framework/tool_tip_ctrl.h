#pragma once
// CToolTipCtrl: the tooltip control. An object that was never created has
// no window, and then relaying and the other calls do nothing.

#include <string>

#include "platform/framework/wnd.h"
#include "platform/ui/tooltip_control.h"

class CToolTipCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(CWnd* parent, DWORD style = 0);
  BOOL AddTool(CWnd* tool, const char* text, const RECT* rect = nullptr, UINT_PTR id = 0);
  void UpdateTipText(const char* text, CWnd* tool, UINT_PTR id = 0);
  void RelayEvent(MSG* message);
  void Activate(BOOL active);
};
