#pragma once
// A set of pixels as a union of rectangles: a small value type over
// pixman's regions, used for update areas, visibility and window shapes.

#include <pixman.h>

#include <vector>

#include "platform/gfx/geometry.h"

namespace vexmira::ui {

class PixelRegion {
 public:
  PixelRegion();
  explicit PixelRegion(const RECT& rect);
  PixelRegion(const PixelRegion& other);
  PixelRegion& operator=(const PixelRegion& other);
  ~PixelRegion();

  static PixelRegion FromRects(const std::vector<RECT>& rects);

  bool Empty() const;
  bool Contains(int x, int y) const;
  RECT Bounds() const;
  std::vector<RECT> Rects() const;

  void Unite(const PixelRegion& other);
  void Unite(const RECT& rect);
  void Intersect(const PixelRegion& other);
  void Intersect(const RECT& rect);
  void Subtract(const PixelRegion& other);
  void Subtract(const RECT& rect);
  void Offset(int dx, int dy);
  void Clear();
  bool operator==(const PixelRegion& other) const;

 private:
  pixman_region32_t region_;
};

}  // namespace vexmira::ui
