/*
 * Extends the plain POINT, SIZE and RECT structs with constructors and helpers, so these values
 * can be passed wherever the structs are expected. CRect also converts to a RECT pointer for calls
 * that fill or read one.
 */
#pragma once
// Point, size and rectangle values with the framework's conveniences.

#include "platform/gfx/geometry.h"
#include "platform/ui/ui_handles.h"

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  CPoint(POINT p) : POINT(p) {}  // NOLINT: converts like the value it wraps
  // A point packed in a message's lParam (x low, y high, 16 bits signed each).
  explicit CPoint(LPARAM packed) : POINT{GET_X_LPARAM(packed), GET_Y_LPARAM(packed)} {}
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
  CSize(SIZE s) : SIZE(s) {}  // NOLINT
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT
  // The size is added to the corner: CRect(CPoint(10, 20), CSize(30, 5)) gives left 10, top 20,
  // right 40, bottom 25.
  CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division truncates, so left 0 and right 5 give x 2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Right and bottom lie outside the rectangle, as PtInRect also tests, so a zero-width or
  // inverted rectangle counts as empty.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  // Grows each side by the amount: InflateRect(2, 1) on (10, 10, 20, 20) gives (8, 9, 22, 21).
  // Negative amounts shrink it, which is how DeflateRect works.
  void InflateRect(int dx, int dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  operator RECT*() { return this; }
  operator const RECT*() const { return this; }
};
