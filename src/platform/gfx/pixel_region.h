#pragma once
// A pixman region as a value type: a union of non-overlapping rectangles.

#include <pixman.h>

#include <span>
#include <vector>

#include "platform/gfx/geometry.h"

class PixelRegion {
 public:
  PixelRegion();
  explicit PixelRegion(const RECT& rect);
  PixelRegion(const PixelRegion& other);
  PixelRegion(PixelRegion&& other) noexcept;
  PixelRegion& operator=(const PixelRegion& other);
  PixelRegion& operator=(PixelRegion&& other) noexcept;
  ~PixelRegion();

  // The union of rectangles that may overlap and come in any order.
  static PixelRegion FromRects(std::span<const RECT> rects);

  void Unite(const PixelRegion& other);
  void Intersect(const PixelRegion& other);
  void Intersect(const RECT& rect);
  void Subtract(const PixelRegion& other);
  void Subtract(const RECT& rect);
  void Xor(const PixelRegion& other);
  void Translate(int dx, int dy);
  void Clear();

  bool IsEmpty() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Type() const;
  RECT Extents() const;
  bool Contains(int x, int y) const;
  bool Overlaps(const RECT& rect) const;
  bool Equals(const PixelRegion& other) const;
  std::span<const pixman_box32_t> Boxes() const;
  std::vector<RECT> Rects() const;

 private:
  pixman_region32_t m_region;
};
