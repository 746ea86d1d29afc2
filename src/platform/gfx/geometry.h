#pragma once
// Integer geometry of the 2D layer: points, sizes and rectangles.
// A RECT covers the pixels from (left, top) up to but not including
// (right, bottom); it is empty when right <= left or bottom <= top.

#include "platform/base/win_types.h"

struct POINT {
  LONG x;
  LONG y;
  friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
  LONG cx;
  LONG cy;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
  friend bool operator==(const RECT&, const RECT&) = default;
};

using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// The rectangle helpers return FALSE only for a null argument, except where
// said otherwise.
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* destination, const RECT* source);
// TRUE when the rectangle covers no pixel (or is null).
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL OffsetRect(RECT* rect, int dx, int dy);
// Grows the rectangle by dx on the left and right and dy on the top and bottom
// (negative values shrink it).
BOOL InflateRect(RECT* rect, int dx, int dy);
// The common part of a and b; FALSE and an empty (all zero) result when they
// do not overlap.
BOOL IntersectRect(RECT* destination, const RECT* a, const RECT* b);
// The smallest rectangle holding both; empty inputs are ignored. FALSE when
// the result is empty.
BOOL UnionRect(RECT* destination, const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);

// Width and height of a rectangle (negative for an inverted one).
constexpr LONG RectWidth(const RECT& rect) { return rect.right - rect.left; }
constexpr LONG RectHeight(const RECT& rect) { return rect.bottom - rect.top; }
