/*
 * Wraps a pixman_region32_t as a value type. Each constructor initialises it and the destructor
 * finalises it, and the set operations change this region in place. A rectangle with no area
 * (right <= left or bottom <= top) adds nothing, and intersecting with one empties the region.
 * Const queries cast const away because the pixman calls take non-const pointers without changing
 * the region.
 */
#include "platform/ui/pixel_region.h"

#include <algorithm>

namespace vexmira::ui {

namespace {
// For example, {5,5,5,10} is empty. Rejecting such rectangles keeps a negative width from turning
// into a huge unsigned one in the pixman calls.
bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
}  // namespace

PixelRegion::PixelRegion() { pixman_region32_init(&region_); }

PixelRegion::PixelRegion(const RECT& rect) {
  if (IsEmptyRect(rect)) {
    pixman_region32_init(&region_);
  } else {
    pixman_region32_init_rect(&region_, rect.left, rect.top,
                              static_cast<unsigned>(rect.right - rect.left),
                              static_cast<unsigned>(rect.bottom - rect.top));
  }
}

// The target must be initialised before pixman_region32_copy can write into it.
PixelRegion::PixelRegion(const PixelRegion& other) {
  pixman_region32_init(&region_);
  pixman_region32_copy(&region_, &other.region_);
}

PixelRegion& PixelRegion::operator=(const PixelRegion& other) {
  // Copying onto itself is skipped.
  if (this != &other) pixman_region32_copy(&region_, &other.region_);
  return *this;
}

PixelRegion::~PixelRegion() { pixman_region32_fini(&region_); }

PixelRegion PixelRegion::FromRects(const std::vector<RECT>& rects) {
  PixelRegion result;
  for (const RECT& r : rects) result.Unite(r);
  return result;
}

bool PixelRegion::Empty() const {
  return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&region_));
}

bool PixelRegion::Contains(int x, int y) const {
  return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&region_), x, y, nullptr);
}

// An empty region answers an all-zero RECT rather than pixman's extents box.
RECT PixelRegion::Bounds() const {
  if (Empty()) return RECT{};
  const pixman_box32_t* box = pixman_region32_extents(const_cast<pixman_region32_t*>(&region_));
  return RECT{box->x1, box->y1, box->x2, box->y2};
}

// The rectangles are returned in pixman's order, without overlaps.
std::vector<RECT> PixelRegion::Rects() const {
  int count = 0;
  const pixman_box32_t* boxes =
      pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region_), &count);
  std::vector<RECT> result;
  result.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) result.push_back(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
  return result;
}

void PixelRegion::Unite(const PixelRegion& other) {
  pixman_region32_union(&region_, &region_, const_cast<pixman_region32_t*>(&other.region_));
}

void PixelRegion::Unite(const RECT& rect) {
  if (IsEmptyRect(rect)) return;
  pixman_region32_union_rect(&region_, &region_, rect.left, rect.top,
                             static_cast<unsigned>(rect.right - rect.left),
                             static_cast<unsigned>(rect.bottom - rect.top));
}

void PixelRegion::Intersect(const PixelRegion& other) {
  pixman_region32_intersect(&region_, &region_, const_cast<pixman_region32_t*>(&other.region_));
}

void PixelRegion::Intersect(const RECT& rect) {
  if (IsEmptyRect(rect)) {
    Clear();
    return;
  }
  pixman_region32_intersect_rect(&region_, &region_, rect.left, rect.top,
                                 static_cast<unsigned>(rect.right - rect.left),
                                 static_cast<unsigned>(rect.bottom - rect.top));
}

void PixelRegion::Subtract(const PixelRegion& other) {
  pixman_region32_subtract(&region_, &region_, const_cast<pixman_region32_t*>(&other.region_));
}

void PixelRegion::Subtract(const RECT& rect) { Subtract(PixelRegion(rect)); }

// Moves every rectangle by (dx, dy) in place.
void PixelRegion::Offset(int dx, int dy) { pixman_region32_translate(&region_, dx, dy); }

void PixelRegion::Clear() {
  // Finalising and re-initialising frees the rectangle storage and leaves a valid empty region.
  pixman_region32_fini(&region_);
  pixman_region32_init(&region_);
}

bool PixelRegion::operator==(const PixelRegion& other) const {
  return pixman_region32_equal(const_cast<pixman_region32_t*>(&region_),
                               const_cast<pixman_region32_t*>(&other.region_));
}

}  // namespace vexmira::ui
