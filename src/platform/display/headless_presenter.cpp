/*
 * Keeps every surface's pixels, area, stacking and desktop state in memory so a screenshot can be
 * composed without a display. Surfaces live in a map by id, order_ holds their stacking top first,
 * and events_ queues desktop events until ReadEvents drains them. The set-calls update stored
 * state and ignore unknown ids. CaptureScreen paints the visible, unminimised surfaces bottom to
 * top through their shapes, over the background colour.
 */
#include "platform/display/headless_presenter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vexmira::display {

HeadlessPresenter::HeadlessPresenter(Box screen) : screen_(screen) {}

Box HeadlessPresenter::ScreenFromEnvironment() {
  // Example: "1920x1080" gives a 1920 x 1080 screen, while "32x32", "0x0" or an unset variable
  // keep 1280 x 1024. Text after the height is ignored because sscanf stops there.
  Box screen{0, 0, 1280, 1024};
  const char* text = std::getenv("VEXMIRA_HEADLESS_SCREEN");
  int w = 0;
  int h = 0;
  if (text != nullptr && std::sscanf(text, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 16384 &&
      h <= 16384) {
    screen.right = w;
    screen.bottom = h;
  }
  return screen;
}

SurfaceId HeadlessPresenter::CreateSurface(const Box& screenArea, const SurfaceOptions& options) {
  // Ids start at 1 and are never reused after a surface is destroyed.
  SurfaceId id = next_++;
  Stored& s = surfaces_[id];
  s.options = options;
  s.area = screenArea;
  // New pixels are opaque black; a negative width or height gives an empty buffer.
  s.pixels.assign(static_cast<size_t>(std::max(0, screenArea.Width())) *
                      static_cast<size_t>(std::max(0, screenArea.Height())),
                  0xFF000000u);
  // A new surface goes on top of the stack.
  order_.insert(order_.begin(), id);
  return id;
}

void HeadlessPresenter::DestroySurface(SurfaceId surface) {
  surfaces_.erase(surface);
  std::erase(order_, surface);
  // Queued events of a destroyed surface are dropped so that ReadEvents never reports a gone id.
  std::erase_if(events_, [surface](const InputEvent& e) { return e.surface == surface; });
}

void HeadlessPresenter::MoveSurface(SurfaceId surface, const Box& screenArea) {
  auto it = surfaces_.find(surface);
  if (it == surfaces_.end()) return;
  Stored& s = it->second;
  // Only a size change replaces the pixels, with black; a plain move keeps what was presented.
  if (screenArea.Width() != s.area.Width() || screenArea.Height() != s.area.Height()) {
    s.pixels.assign(static_cast<size_t>(std::max(0, screenArea.Width())) *
                        static_cast<size_t>(std::max(0, screenArea.Height())),
                    0xFF000000u);
  }
  s.area = screenArea;
}

void HeadlessPresenter::ShowSurface(SurfaceId surface, bool visible) {
  auto it = surfaces_.find(surface);
  if (it != surfaces_.end()) it->second.visible = visible;
}

void HeadlessPresenter::Restack(const std::vector<SurfaceId>& order) {
  // Listed known ids go first in the given order and unknown ones are skipped; unlisted surfaces
  // follow in their old order. Example: order_ {3, 2, 1} and Restack({1, 9}) give {1, 3, 2}.
  std::vector<SurfaceId> next;
  for (SurfaceId id : order)
    if (surfaces_.count(id) != 0) next.push_back(id);
  for (SurfaceId id : order_)
    if (std::find(next.begin(), next.end(), id) == next.end()) next.push_back(id);
  order_ = std::move(next);
}

void HeadlessPresenter::SetShape(SurfaceId surface, const std::optional<std::vector<Box>>& shape) {
  auto it = surfaces_.find(surface);
  if (it != surfaces_.end()) it->second.shape = shape;
}

void HeadlessPresenter::SetTitle(SurfaceId surface, const std::string& title) {
  auto it = surfaces_.find(surface);
  if (it != surfaces_.end()) it->second.options.title = title;
}

void HeadlessPresenter::SetIcons(SurfaceId surface, const std::vector<IconImage>& icons) {
  auto it = surfaces_.find(surface);
  if (it != surfaces_.end()) it->second.icons = icons;
}

void HeadlessPresenter::SetTaskbarEntry(SurfaceId surface, bool entry) {
  auto it = surfaces_.find(surface);
  if (it != surfaces_.end()) it->second.options.taskbarEntry = entry;
}

void HeadlessPresenter::SetMinimized(SurfaceId surface, bool minimized) {
  auto it = surfaces_.find(surface);
  if (it != surfaces_.end()) it->second.minimized = minimized;
}

std::optional<HeadlessPresenter::SurfaceState> HeadlessPresenter::StateOf(SurfaceId surface) const {
  auto it = surfaces_.find(surface);
  if (it == surfaces_.end()) return std::nullopt;
  // Copies only the SurfaceState part; shape and pixels are not returned.
  return static_cast<const SurfaceState&>(it->second);
}

bool HeadlessPresenter::DesktopSetsMinimized(SurfaceId surface, bool minimized) {
  auto it = surfaces_.find(surface);
  if (it == surfaces_.end() || !it->second.visible || it->second.minimized == minimized) return false;
  it->second.minimized = minimized;
  InputEvent event;
  event.kind = minimized ? InputEvent::Kind::Minimized : InputEvent::Kind::Restored;
  event.surface = surface;
  events_.push_back(event);
  return true;
}

void HeadlessPresenter::ReadEvents(std::vector<InputEvent>& out) {
  out.insert(out.end(), events_.begin(), events_.end());
  events_.clear();
}

void HeadlessPresenter::Present(SurfaceId surface, const PixelView& view, const Box& area) {
  auto it = surfaces_.find(surface);
  if (it == surfaces_.end() || view.pixels == nullptr) return;
  Stored& s = it->second;
  // Copying is clipped to the smaller of surface and view, and to area in surface coordinates.
  // Example: a 100 x 50 surface, an 80 x 60 view and area {0, 0, 200, 200} copy columns 0..79 and
  // rows 0..49.
  const int w = std::min(s.area.Width(), view.width);
  const int h = std::min(s.area.Height(), view.height);
  for (int y = std::max(0, area.top); y < std::min(h, area.bottom); ++y) {
    for (int x = std::max(0, area.left); x < std::min(w, area.right); ++x) {
      s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.area.Width()) + static_cast<size_t>(x)] =
          view.pixels[static_cast<size_t>(y) * static_cast<size_t>(view.stride) + static_cast<size_t>(x)];
    }
  }
}

bool HeadlessPresenter::Covers(const Stored& s, int sx, int sy) const {
  if (!s.visible || s.minimized) return false;
  const int x = sx - s.area.left;
  const int y = sy - s.area.top;
  if (x < 0 || y < 0 || x >= s.area.Width() || y >= s.area.Height()) return false;
  // Shape boxes are in surface coordinates; with no shape the whole rectangle counts.
  if (!s.shape) return true;
  return std::any_of(s.shape->begin(), s.shape->end(), [x, y](const Box& b) {
    return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
  });
}

std::vector<std::uint32_t> HeadlessPresenter::CaptureScreen(Box& area) {
  area = screen_;
  const int w = screen_.Width();
  const int h = screen_.Height();
  std::vector<std::uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h), kBackground);
  // Surfaces are painted bottom to top, so higher surfaces overwrite lower ones where they
  // overlap.
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    // at() relies on order_ and surfaces_ holding the same ids, which CreateSurface,
    // DestroySurface and Restack keep.
    const Stored& s = surfaces_.at(*it);
    if (!s.visible || s.minimized) continue;
    // Painting is clipped to 0..w and 0..h of the screen; parts of a surface off the screen are
    // skipped.
    for (int sy = std::max(0, s.area.top); sy < std::min(h, s.area.bottom); ++sy) {
      for (int sx = std::max(0, s.area.left); sx < std::min(w, s.area.right); ++sx) {
        if (!Covers(s, sx, sy)) continue;
        out[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)] =
            s.pixels[static_cast<size_t>(sy - s.area.top) * static_cast<size_t>(s.area.Width()) +
                     static_cast<size_t>(sx - s.area.left)];
      }
    }
  }
  return out;
}

}  // namespace vexmira::display
