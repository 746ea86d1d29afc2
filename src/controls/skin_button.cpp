// CxSkinButton: its kind, the mouse and keyboard, and the check state.
// Loading images is skin_button_loading.cpp, painting skin_button_painting.cpp.

#include "controls/skin_button.h"

#include "platform/ui/dialog_functions.h"
#include "platform/ui/input_functions.h"

CxSkinButton::CxSkinButton() : textColour(GetSysColor(COLOR_BTNTEXT)) {}

CxSkinButton::~CxSkinButton() = default;

const MessageMap& CxSkinButton::ClassMessageMap() {
  static const MessageMap map = MessageMapBuilder<CxSkinButton>(&CButton::ClassMessageMap())
                                    .OnEraseBkgnd(&CxSkinButton::OnEraseBkgnd)
                                    .OnLButtonDown(&CxSkinButton::OnLButtonDown)
                                    .OnLButtonUp(&CxSkinButton::OnLButtonUp)
                                    .OnMouseMove(&CxSkinButton::OnMouseMove)
                                    .OnLButtonDblClk(&CxSkinButton::OnLButtonDblClk)
                                    .OnKillFocus(&CxSkinButton::OnKillFocus)
                                    .OnKeyDown(&CxSkinButton::OnKeyDown)
                                    .OnMouseLeave(&CxSkinButton::OnMouseLeave)
                                    .OnMessage(WM_CAPTURECHANGED, &CxSkinButton::OnCaptureChanged)
                                    .OnMessage(WM_SKINBUTTON_UNCHECK, &CxSkinButton::OnUncheck)
                                    .OnMessage(BM_SETCHECK, &CxSkinButton::OnSetCheck)
                                    .OnMessage(BM_GETCHECK, &CxSkinButton::OnGetCheck)
                                    .Build();
  return map;
}

void CxSkinButton::PreSubclassWindow() {
  const DWORD style = GetStyle() & 0xFF;
  if ((style & 3) == 3) {
    buttonKind = BS_CHECKBOX;
  } else if ((style & 9) == 9) {
    buttonKind = BS_RADIOBUTTON;
  } else {
    buttonKind = BS_PUSHBUTTON;
  }
  CButton::PreSubclassWindow();
  // The type bits become owner-draw whatever they were (OR-ing 0xB into a
  // radio button's 4 would give 0xF, which no button draws itself as).
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

BOOL CxSkinButton::OnEraseBkgnd(CDC*) { return TRUE; }

bool CxSkinButton::HoldsCapture() const { return ::GetCapture() == m_hWnd; }

bool CxSkinButton::IsOverButton(POINT client) const {
  POINT screen = client;
  ClientToScreen(&screen);
  return WindowFromPoint(screen) == m_hWnd;
}

void CxSkinButton::RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam) {
  if (tooltip.m_hWnd == nullptr) return;
  MSG relayed;
  relayed.hwnd = m_hWnd;
  relayed.message = message;
  relayed.wParam = wParam;
  relayed.lParam = lParam;
  relayed.time = 0;
  // A message's point is a screen point.
  relayed.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(&relayed.pt);
  tooltip.RelayEvent(&relayed);
}

void CxSkinButton::OnLButtonDown(UINT flags, CPoint point) {
  RelayToTooltip(WM_LBUTTONDOWN, flags, MakePointParam(point.x, point.y));
  if (hovering) {
    TRACKMOUSEEVENT cancel;
    cancel.dwFlags = TME_CANCEL | TME_LEAVE;
    cancel.hwndTrack = m_hWnd;
    if (_TrackMouseEvent(&cancel)) hovering = false;
  }
  Default();  // focus, capture, the pushed look
  pressed = true;
}

void CxSkinButton::OnLButtonUp(UINT flags, CPoint point) {
  const bool over = IsOverButton(point);
  if (pressed && over) ToggleByUser();
  RelayToTooltip(WM_LBUTTONUP, flags, MakePointParam(point.x, point.y));
  pressed = false;
  // A release off the button's shape is no click, even inside its rectangle.
  if (!over && HoldsCapture()) ::ReleaseCapture();
  Default();  // releases the capture; BN_CLICKED for a release over the button
}

void CxSkinButton::OnMouseMove(UINT flags, CPoint point) {
  RelayToTooltip(WM_MOUSEMOVE, flags, MakePointParam(point.x, point.y));
  if (pressed && HoldsCapture()) {
    // While pressed the pushed look follows the shape under the pointer.
    const bool over = IsOverButton(point);
    const bool pushed = (GetState() & BST_PUSHED) != 0;
    if (over != pushed) {
      SetState(over ? TRUE : FALSE);
      Invalidate(TRUE);
    }
    return;
  }
  if (!hovering) {
    TRACKMOUSEEVENT arm;
    arm.dwFlags = TME_LEAVE;
    arm.hwndTrack = m_hWnd;
    arm.dwHoverTime = 0;
    if (_TrackMouseEvent(&arm)) {
      hovering = true;
      Invalidate(TRUE);
    }
  }
  Default();
}

void CxSkinButton::OnLButtonDblClk(UINT flags, CPoint point) {
  // A double click is a second press.
  SendMessage(WM_LBUTTONDOWN, flags, MakePointParam(point.x, point.y));
}

void CxSkinButton::OnKillFocus(CWnd*) {
  if (HoldsCapture()) {
    ::ReleaseCapture();
    pressed = false;
  }
  Default();
}

void CxSkinButton::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_SPACE) ToggleByUser();  // each key-down, repeats included
  Default();
}

void CxSkinButton::OnMouseLeave() {
  hovering = false;
  Invalidate(TRUE);
}

LRESULT CxSkinButton::OnCaptureChanged(WPARAM, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) != m_hWnd) pressed = false;
  return Default();
}

void CxSkinButton::ToggleByUser() {
  if (buttonKind == BS_CHECKBOX) {
    SendMessage(BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED);
  } else if (buttonKind == BS_RADIOBUTTON) {
    SendMessage(BM_SETCHECK, BST_CHECKED);
  }
}

LRESULT CxSkinButton::OnSetCheck(WPARAM wParam, LPARAM) {
  checked = wParam != 0;
  if (buttonKind == BS_PUSHBUTTON) checked = false;
  if (buttonKind == BS_RADIOBUTTON && checked) UncheckGroup();
  Invalidate(TRUE);
  return 0;
}

void CxSkinButton::UncheckGroup() {
  HWND parent = ::GetParent(m_hWnd);
  if (parent == nullptr) return;
  // The walk ends back at this button, or, when this button is one the walk
  // skips (hidden or disabled), back at the first member met.
  HWND first = nullptr;
  for (HWND member = GetNextDlgGroupItem(parent, m_hWnd, FALSE);
       member != nullptr && member != m_hWnd && member != first; member = GetNextDlgGroupItem(parent, member, FALSE)) {
    if (first == nullptr) first = member;
    PostMessageA(member, WM_SKINBUTTON_UNCHECK, 0, 0);
  }
}

LRESULT CxSkinButton::OnGetCheck(WPARAM, LPARAM) { return checked ? BST_CHECKED : BST_UNCHECKED; }

LRESULT CxSkinButton::OnUncheck(WPARAM, LPARAM) {
  if (checked) {
    checked = false;
    Invalidate(TRUE);
  }
  return 0;
}
