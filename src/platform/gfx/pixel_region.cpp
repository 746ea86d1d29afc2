/*
 * Owns one pixman_region32_t per object: each constructor initialises it and the destructor
 * finalises it. Copies duplicate the rectangles, and moves swap with an empty region, so the
 * moved-from object still holds one to finalise. Set operations write into m_region in place, and
 * queries read pixman's sorted, non-overlapping boxes.
 */
#include "platform/gfx/pixel_region.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/region.h"

namespace {

pixman_box32_t BoxFromRect(const RECT& rect) { return pixman_box32_t{rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

PixelRegion::PixelRegion() { pixman_region32_init(&m_region); }

PixelRegion::PixelRegion(const RECT& given) {
  // Kept to +-2^30 so that no corner or size overflows.
  constexpr LONG kReach = 1 << 30;
  const RECT rect{std::clamp(given.left, -kReach, kReach), std::clamp(given.top, -kReach, kReach),
                  std::clamp(given.right, -kReach, kReach), std::clamp(given.bottom, -kReach, kReach)};
  // An empty or inverted rectangle, such as {5,5,5,10}, gives the empty region, so no negative
  // size is cast to unsigned.
  if (IsRectEmpty(&rect)) {
    pixman_region32_init(&m_region);
  } else {
    pixman_region32_init_rect(&m_region, rect.left, rect.top, static_cast<unsigned>(RectWidth(rect)),
                              static_cast<unsigned>(RectHeight(rect)));
  }
}

PixelRegion::PixelRegion(const PixelRegion& other) {
  // pixman_region32_copy writes into an initialised region, so init comes first.
  pixman_region32_init(&m_region);
  pixman_region32_copy(&m_region, &other.m_region);
}

PixelRegion::PixelRegion(PixelRegion&& other) noexcept : PixelRegion() {
  // The moved-from object receives the freshly initialised empty region.
  std::swap(m_region, other.m_region);
}

PixelRegion& PixelRegion::operator=(const PixelRegion& other) {
  if (this != &other) pixman_region32_copy(&m_region, &other.m_region);
  return *this;
}

PixelRegion& PixelRegion::operator=(PixelRegion&& other) noexcept {
  // The old region goes to `other` and is finalised by its destructor.
  std::swap(m_region, other.m_region);
  return *this;
}

PixelRegion::~PixelRegion() { pixman_region32_fini(&m_region); }

PixelRegion PixelRegion::FromRects(std::span<const RECT> rects) {
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(rects.size());
  for (const RECT& rect : rects) {
    // IsRectEmpty also drops inverted rectangles, so callers must normalise corners first.
    if (!IsRectEmpty(&rect)) boxes.push_back(BoxFromRect(rect));
  }
  PixelRegion result;
  if (boxes.empty()) return result;
  // pixman sorts and merges an arbitrary collection of boxes in one pass.
  pixman_region32_fini(&result.m_region);
  if (!pixman_region32_init_rects(&result.m_region, boxes.data(), static_cast<int>(boxes.size()))) {
    pixman_region32_init(&result.m_region);
  }
  return result;
}

void PixelRegion::Unite(const PixelRegion& other) { pixman_region32_union(&m_region, &m_region, &other.m_region); }

void PixelRegion::Intersect(const PixelRegion& other) {
  pixman_region32_intersect(&m_region, &m_region, &other.m_region);
}

void PixelRegion::Intersect(const RECT& rect) { Intersect(PixelRegion(rect)); }

void PixelRegion::Subtract(const PixelRegion& other) {
  pixman_region32_subtract(&m_region, &m_region, &other.m_region);
}

void PixelRegion::Subtract(const RECT& rect) { Subtract(PixelRegion(rect)); }

void PixelRegion::Xor(const PixelRegion& other) {
  // Both differences come from the original operands: other minus this is taken before this
  // changes. Example: {0,0,4,4} xor {2,0,6,4} is {0,0,2,4} plus {4,0,6,4}.
  PixelRegion otherOnly(other);
  otherOnly.Subtract(*this);
  Subtract(other);
  Unite(otherOnly);
}

void PixelRegion::Translate(int dx, int dy) { pixman_region32_translate(&m_region, dx, dy); }

void PixelRegion::Clear() { pixman_region32_clear(&m_region); }

bool PixelRegion::IsEmpty() const { return !pixman_region32_not_empty(&m_region); }

int PixelRegion::Type() const {
  const int count = pixman_region32_n_rects(&m_region);
  if (count == 0) return NULLREGION;
  return count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT PixelRegion::Extents() const {
  // An empty region gives all zeros rather than whatever extents pixman keeps.
  if (IsEmpty()) return RECT{0, 0, 0, 0};
  const pixman_box32_t* box = pixman_region32_extents(&m_region);
  return RECT{box->x1, box->y1, box->x2, box->y2};
}

bool PixelRegion::Contains(int x, int y) const {
  return pixman_region32_contains_point(&m_region, x, y, nullptr) != 0;
}

bool PixelRegion::Overlaps(const RECT& rect) const {
  if (IsRectEmpty(&rect)) return false;
  pixman_box32_t box = BoxFromRect(rect);
  // contains_rectangle answers in, out or partly in; anything but out means at least one shared
  // pixel.
  return pixman_region32_contains_rectangle(&m_region, &box) != PIXMAN_REGION_OUT;
}

bool PixelRegion::Equals(const PixelRegion& other) const {
  return pixman_region32_equal(&m_region, &other.m_region) != 0;
}

std::span<const pixman_box32_t> PixelRegion::Boxes() const {
  int count = 0;
  // The span points into the region's own storage, so it is only good until the region next
  // changes or is destroyed.
  const pixman_box32_t* boxes = pixman_region32_rectangles(&m_region, &count);
  return {boxes, static_cast<std::size_t>(count)};
}

std::vector<RECT> PixelRegion::Rects() const {
  std::vector<RECT> rects;
  for (const pixman_box32_t& box : Boxes()) rects.push_back(RECT{box.x1, box.y1, box.x2, box.y2});
  return rects;
}
