/*
 * CDC holds one HDC in m_hDC and passes each drawing call straight to the GDI function of the same
 * name, with no state of its own beyond m_owned. The implicit HDC conversion lets a wrapper go
 * wherever a raw context is expected. Wrapper pointer arguments may be null, and null is passed
 * down as a null handle. Selections and clip changes go to the live context, so callers restore
 * them, for example through SaveDC and RestoreDC or by selecting the previous object back.
 */
#pragma once
// Device context wrappers. CDC owns a context it created (CreateCompatibleDC)
// and deletes it; CPaintDC, CClientDC and CWindowDC borrow a window's context
// for their lifetime. FromHandle wraps a context someone else owns.

#include <string>

#include "platform/framework/gdi_objects.h"
#include "platform/framework/geometry_types.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/paint_functions.h"

class CWnd;

class CDC {
 public:
  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  virtual ~CDC();

  // Public so the wrappers and the code using them can read and swap the raw handle; writing it
  // directly skips the ownership bookkeeping.
  HDC m_hDC = nullptr;
  // Lets a CDC be passed anywhere an HDC is expected without calling GetSafeHdc.
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }

  // Returns null for a null handle; otherwise a shared wrapper that doesn't own the context.
  static CDC* FromHandle(HDC dc);
  BOOL Attach(HDC dc);
  // Returns the handle and drops ownership without deleting it; the caller then has to free a
  // context that was created.
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();

  // The returned bitmap wrapper comes from the shared map; select it back to restore the context.
  CBitmap* SelectObject(CBitmap* bitmap);
  CGdiObject* SelectObject(CGdiObject* object);
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  // Stock objects belong to the system and never need deleting.
  HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, GetStockObject(index)); }
  // A null region removes the clipping region from the context.
  int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region != nullptr ? static_cast<HRGN>(*region) : nullptr); }
  // rect must not be null; it is read without a check.
  int ExcludeClipRect(const RECT* rect) { return ::ExcludeClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int IntersectClipRect(const RECT* rect) { return ::IntersectClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }
  int GetClipBox(RECT* rect) const { return ::GetClipBox(m_hDC, rect); }
  // Returns the saved level; RestoreDC(-1) goes back to the most recent save.
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int level) { return ::RestoreDC(m_hDC, level); }

  // A null source passes a null context, which suits only raster operations that don't read a
  // source, such as PATCOPY.
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, source != nullptr ? source->m_hDC : nullptr, xSource, ySource, rop);
  }
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, int sourceWidth,
                  int sourceHeight, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source != nullptr ? source->m_hDC : nullptr, xSource, ySource,
                        sourceWidth, sourceHeight, rop);
  }
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }
  // Converts the wrapper to its HBRUSH; a null wrapper passes a null brush.
  void FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr); }
  void FillRect(const RECT* rect, HBRUSH brush) { ::FillRect(m_hDC, rect, brush); }
  void FillSolidRect(const RECT* rect, COLORREF colour);
  void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
  void FrameRect(const RECT* rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr); }
  BOOL DrawEdge(RECT* rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
  void DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
  BOOL DrawIcon(POINT point, HICON icon) { return ::DrawIcon(m_hDC, point.x, point.y, icon); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(const RECT* rect) { return ::Ellipse(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(const RECT* rect) { return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }
  CPoint MoveTo(int x, int y);
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF SetPixel(int x, int y, COLORREF colour) { return ::SetPixel(m_hDC, x, y, colour); }
  // A count of -1 draws up to the terminating null of text.
  int DrawText(const char* text, int count, RECT* rect, UINT format) { return ::DrawTextA(m_hDC, text, count, rect, format); }
  int DrawText(const std::string& text, RECT* rect, UINT format) {
    return ::DrawTextA(m_hDC, text.c_str(), static_cast<int>(text.size()), rect, format);
  }
  BOOL TextOut(int x, int y, const std::string& text) {
    return ::TextOutA(m_hDC, x, y, text.c_str(), static_cast<int>(text.size()));
  }
  CSize GetTextExtent(const std::string& text) const;
  BOOL GetTextMetrics(TEXTMETRICA* metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }
  COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
  COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  // Returns the old origin so the caller can restore it.
  CPoint SetViewportOrg(int x, int y);
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

 protected:
  bool m_owned = false;  // created by CreateCompatibleDC: deleted with the wrapper
};

// BeginPaint / EndPaint for a window's WM_PAINT.
class CPaintDC : public CDC {
 public:
  // Use only while handling WM_PAINT for window.
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;
  // Filled in by BeginPaint; rcPaint holds the area that needs repainting.
  PAINTSTRUCT m_ps{};

 private:
  // Kept for EndPaint in the destructor.
  HWND m_hWnd;
};

// The client area's context, released with the wrapper.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
  ~CClientDC() override;

 private:
  // Kept because ReleaseDC needs the window the context came from.
  HWND m_hWnd;
};

// The whole window's context, released with the wrapper.
class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* window);
  ~CWindowDC() override;

 private:
  // Kept for ReleaseDC in the destructor.
  HWND m_hWnd;
};
