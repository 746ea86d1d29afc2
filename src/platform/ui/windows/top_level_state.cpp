// What the desktop shows of a top-level window besides its pixels: its
// icons, its task-bar entry and whether it is minimised.

#include <algorithm>

#include "platform/gfx/icon.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/system_commands.h"
#include "platform/ui/windows/window_internal.h"
#include "platform/ui/window_styles.h"

namespace vexmira::ui {

namespace {

display::SurfaceId SurfaceOf(const Window& w) {
  return !w.IsChild() && w.store ? w.store->presenterSurface : 0;
}

}  // namespace

bool WantsTaskbarEntry(const Window& w) {
  if (w.IsChild()) return false;
  if ((w.exStyle & WS_EX_APPWINDOW) != 0) return true;
  return w.owner == nullptr && (w.exStyle & WS_EX_TOOLWINDOW) == 0;
}

void PublishIcons(Window& w) {
  const display::SurfaceId surface = SurfaceOf(w);
  if (surface == 0) return;
  // The class's icon stands in for a big icon the window was never given.
  HICON big = w.bigIcon != nullptr ? w.bigIcon : w.windowClass->icon;
  std::vector<display::IconImage> images;
  for (HICON icon : {big, w.smallIcon}) {
    std::shared_ptr<const Surface> picture = GetIconSurface(icon);
    if (!picture) continue;
    const bool sameSize = std::any_of(images.begin(), images.end(), [&](const display::IconImage& i) {
      return i.width == picture->Width() && i.height == picture->Height();
    });
    if (sameSize) continue;
    display::IconImage image;
    image.width = picture->Width();
    image.height = picture->Height();
    image.pixels.assign(picture->Pixels(),
                        picture->Pixels() + static_cast<std::ptrdiff_t>(image.width) * image.height);
    images.push_back(std::move(image));
  }
  Desktop::Instance().Presenter().SetIcons(surface, images);
}

void PublishTaskbarEntry(Window& w) {
  const display::SurfaceId surface = SurfaceOf(w);
  if (surface != 0) Desktop::Instance().Presenter().SetTaskbarEntry(surface, WantsTaskbarEntry(w));
}

void PublishMinimized(Window& w) {
  const display::SurfaceId surface = SurfaceOf(w);
  if (surface == 0) return;
  auto& presenter = Desktop::Instance().Presenter();
  presenter.SetMinimized(surface, w.minimized);
  if (w.minimized) presenter.ShowSurface(surface, true);  // minimised windows stay on the task bar
}

void DesktopChangedMinimized(display::SurfaceId surface, bool minimized) {
  for (HWND h : ThreadTopLevels()) {
    Window* w = Any(h);
    if (w == nullptr || SurfaceOf(*w) != surface) continue;
    // As if the user had chosen the system menu's item; a window already in
    // that state has nothing to do.
    if (w->minimized != minimized) PostMessageA(h, WM_SYSCOMMAND, minimized ? SC_MINIMIZE : SC_RESTORE, 0);
  }
}

}  // namespace vexmira::ui
