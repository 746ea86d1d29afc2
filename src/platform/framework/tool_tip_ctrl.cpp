/*
 * Creates the tooltip as a topmost, non-activating popup with a zero rectangle and registers tools
 * with it. Each later call sends one tooltip message, and returns early when there is no window
 * or, for the calls that take one, when the tool or message argument is null.
 */
#include "platform/framework/tool_tip_ctrl.h"

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  const RECT none{0, 0, 0, 0};
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, TOOLTIPS_CLASS, "", WS_POPUP | style, none, parent, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, const char* text, const RECT* rect, UINT_PTR id) {
  if (m_hWnd == nullptr || tool == nullptr) return FALSE;
  TOOLINFOA info;
  info.hwnd = tool->m_hWnd;
  info.lpszText = text;
  // A tool is a rectangle of the tool window only when both a rectangle and a nonzero id are
  // given; otherwise the whole window is the tool, with its handle as the id.
  if (rect != nullptr && id != 0) {
    info.rect = *rect;
    info.uId = id;
  } else {
    info.uFlags = TTF_IDISHWND;
    info.uId = reinterpret_cast<UINT_PTR>(tool->m_hWnd);
  }
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* tool, UINT_PTR id) {
  if (m_hWnd == nullptr || tool == nullptr) return;
  TOOLINFOA info;
  info.hwnd = tool->m_hWnd;
  // Id 0 picks the whole-window tool, the one AddTool registers when given no rectangle.
  info.uId = id != 0 ? id : reinterpret_cast<UINT_PTR>(tool->m_hWnd);
  info.lpszText = text;
  SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::RelayEvent(MSG* message) {
  if (m_hWnd == nullptr || message == nullptr) return;
  SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message));
}

void CToolTipCtrl::Activate(BOOL active) {
  if (m_hWnd != nullptr) SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(active));
}
