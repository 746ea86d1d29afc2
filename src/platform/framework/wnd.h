#pragma once
// CWnd: the framework's window object. It owns nothing of the window but
// its attachment: while attached, the window's messages run through
// WindowProc, which dispatches them through the class's message map and
// leaves the rest to the window's own procedure (DefWindowProc).
//
// A CWnd attaches to a window it creates (Create, CreateEx) or to an
// existing one (SubclassWindow, SubclassDlgItem). When the window goes
// (WM_NCDESTROY) the object is detached and PostNcDestroy runs. Destroying
// an attached object destroys its window.
//
// FromHandle gives the attached object of a window, or a temporary one of
// the calling thread for a window no object is attached to. Everything here
// runs on the thread that owns the window.

#include <string>

#include "platform/framework/geometry_types.h"
#include "platform/framework/message_map.h"
#include "platform/gfx/gdi_handles.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/window_functions.h"

class CDC;
class CMenu;

class CWnd {
 public:
  CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  virtual ~CWnd();

  HWND m_hWnd = nullptr;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  static CWnd* FromHandle(HWND window);
  static CWnd* FromHandlePermanent(HWND window);

  BOOL Attach(HWND window);
  HWND Detach();
  BOOL SubclassWindow(HWND window);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, void* context = nullptr);
  BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                CWnd* parent, UINT id, void* context = nullptr);
  virtual BOOL DestroyWindow();

  // The window's messages.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // Window calls, on the attached window.
  void SetWindowText(const char* text);
  int GetWindowText(char* buffer, int size) const;
  void GetWindowText(std::string& text) const;
  int GetWindowTextLength() const;
  CWnd* GetDlgItem(int id) const;
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  int GetDlgCtrlID() const;
  BOOL ShowWindow(int command);
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
  void UpdateWindow();
  BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  void GetClientRect(RECT* rect) const;
  void GetWindowRect(RECT* rect) const;
  void ClientToScreen(POINT* point) const;
  void ClientToScreen(RECT* rect) const;
  void ScreenToClient(POINT* point) const;
  void ScreenToClient(RECT* rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
  int SetWindowRgn(HRGN region, BOOL redraw);
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  BOOL SetForegroundWindow();
  void BringWindowToTop();
  void CenterWindow(CWnd* alternateOwner = nullptr);
  CDC* GetDC();
  int ReleaseDC(CDC* dc);
  CMenu* GetSystemMenu(BOOL revert) const;
  HICON SetIcon(HICON icon, BOOL big);
  HICON GetIcon(BOOL big) const;
  UINT_PTR SetTimer(UINT_PTR id, UINT milliseconds, TIMERPROC procedure = nullptr);
  BOOL KillTimer(UINT_PTR id);
  // A null caption takes the application's name as the title.
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);
  void SetDlgItemText(int id, const char* text);
  int GetDlgItemText(int id, std::string& text) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // Message handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // What the window's own procedure does with the message.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A message the parent received from this control (WM_COMMAND, WM_NOTIFY,
  // WM_DRAWITEM...); TRUE when this object handled it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual void PreSubclassWindow();
  virtual BOOL PreTranslateMessage(MSG* message);
  virtual void PostNcDestroy();
  virtual const MessageMap* GetMessageMap() const { return &ClassMessageMap(); }
  static const MessageMap& ClassMessageMap();

  // The default processing of the message being handled.
  LRESULT Default();

  // Handlers that derived classes call for the default processing.
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnPaint();
  void OnSize(UINT type, int width, int height);
  void OnDestroy();
  int OnCreate(LPCREATESTRUCT create);
  void OnClose();
  void OnSysCommand(UINT command, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void OnKillFocus(CWnd* next);
  void OnSetFocus(CWnd* previous);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT character, UINT repeat, UINT flags);
  void OnMouseLeave();
  HCURSOR OnQueryDragIcon();
  BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  void OnHScroll(UINT code, UINT position, CWnd* control);
  void OnVScroll(UINT code, UINT position, CWnd* control);
  void OnMenuSelect(UINT item, UINT flags, HMENU menu);
  void OnShowWindow(BOOL show, UINT status);

 protected:
  WNDPROC m_pfnSuper = nullptr;

 private:
  friend LRESULT FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool DispatchThroughMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  bool ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
};

// The window procedure of every attached window.
LRESULT FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the next window created on this thread attach to `window` before its
// first message (how Create and dialogs attach their objects).
void HookNextWindowCreation(CWnd* window);
