/*
 * Implements the device context wrappers. CDC deletes a context only when m_owned is set, and only
 * CreateCompatibleDC sets it. The paint, client and window subclasses get their context in the
 * constructor and give it back in the destructor, then clear m_hDC. FromHandle and the bitmap
 * overload of SelectObject hand out wrappers kept in the shared handle maps, which the caller must
 * not delete.
 */
#include "platform/framework/dc.h"

#include "platform/framework/handle_maps.h"
#include "platform/framework/wnd.h"

CDC::~CDC() {
  if (m_owned && m_hDC != nullptr) ::DeleteDC(m_hDC);
}

// Repeated calls with one handle return the same map entry with m_hDC refreshed. The entry is
// built with m_owned false, so it never deletes the context.
CDC* CDC::FromHandle(HDC dc) {
  if (dc == nullptr) return nullptr;
  auto& slot = vexmira::framework::Maps().temporaryDcs[dc];
  if (!slot) slot = std::make_unique<CDC>();
  slot->m_hDC = dc;
  return slot.get();
}

// Refuses to attach while a context is already held. An attached context is borrowed and never
// deleted by this wrapper.
BOOL CDC::Attach(HDC dc) {
  if (dc == nullptr || m_hDC != nullptr) return FALSE;
  m_hDC = dc;
  m_owned = false;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = nullptr;
  m_owned = false;
  return dc;
}

// Frees any context held before. A null source asks for a context compatible with the screen.
BOOL CDC::CreateCompatibleDC(CDC* dc) {
  DeleteDC();
  m_hDC = ::CreateCompatibleDC(dc != nullptr ? dc->m_hDC : nullptr);
  m_owned = m_hDC != nullptr;
  return m_owned ? TRUE : FALSE;
}

// A borrowed context is only dropped, not deleted. TRUE means a handle was held.
BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  if (m_owned) ::DeleteDC(m_hDC);
  m_hDC = nullptr;
  m_owned = false;
  return TRUE;
}

// Wraps the previously selected bitmap through CBitmap::FromHandle, so the caller doesn't own the
// returned object.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  HGDIOBJ old = ::SelectObject(m_hDC, bitmap != nullptr ? bitmap->m_hObject : nullptr);
  return CBitmap::FromHandle(static_cast<HBITMAP>(old));
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
  // The previous object is handed back unowned; select it back when done.
  thread_local CGdiObject previous;
  previous.m_hObject = ::SelectObject(m_hDC, object != nullptr ? object->m_hObject : nullptr);
  return &previous;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour) {
  // A brush is made and deleted on each call, so nothing stays selected or leaks.
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(m_hDC, rect, brush);
  ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
  // Width and height become right and bottom edges; (10, 20, 30, 40) gives {10, 20, 40, 60}.
  const RECT r{x, y, x + width, y + height};
  FillSolidRect(&r, colour);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT previous{0, 0};
  ::MoveToEx(m_hDC, x, y, &previous);
  return CPoint(previous);
}

CSize CDC::GetTextExtent(const std::string& text) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32A(m_hDC, text.c_str(), static_cast<int>(text.size()), &s);
  return CSize(s);
}

CPoint CDC::SetViewportOrg(int x, int y) {
  POINT previous{0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &previous);
  return CPoint(previous);
}

// Dereferences window without a check, unlike the other two wrappers. It is meant for WM_PAINT,
// where BeginPaint also validates the update region.
CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }
CPaintDC::~CPaintDC() {
  // EndPaint runs only if BeginPaint gave a context. Clearing m_hDC leaves nothing for the base
  // destructor.
  if (m_hDC != nullptr) ::EndPaint(m_hWnd, &m_ps);
  m_hDC = nullptr;
}

// A null window gives GetDC(nullptr), the screen's context.
CClientDC::CClientDC(CWnd* window) : m_hWnd(window != nullptr ? window->m_hWnd : nullptr) { m_hDC = ::GetDC(m_hWnd); }
CClientDC::~CClientDC() {
  if (m_hDC != nullptr) ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* window) : m_hWnd(window != nullptr ? window->m_hWnd : nullptr) {
  m_hDC = ::GetWindowDC(m_hWnd);
}
CWindowDC::~CWindowDC() {
  if (m_hDC != nullptr) ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = nullptr;
}
