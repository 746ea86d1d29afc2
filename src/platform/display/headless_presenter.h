#pragma once
// The presenter that shows nothing: surfaces live in memory, stacked and
// shaped as they would be on a screen, so a screenshot can be composed.
// Input comes from the window layer's injection calls, never from here; what
// a desktop would do by itself (minimise a surface from its task bar) is
// made to happen with DesktopSetsMinimized. Titles, icons, task-bar entries
// and minimised states are kept for tests to read (StateOf).
//
// The screen is 1280 x 1024 unless VEXMIRA_HEADLESS_SCREEN gives
// WIDTHxHEIGHT (each 64..16384).

#include <map>
#include <optional>

#include "platform/display/presenter.h"

namespace vexmira::display {

class HeadlessPresenter final : public Presenter {
 public:
  explicit HeadlessPresenter(Box screen);
  static Box ScreenFromEnvironment();

  std::string Name() const override { return "headless"; }
  Box Screen() const override { return screen_; }
  SurfaceId CreateSurface(const Box& screenArea, const SurfaceOptions& options) override;
  void DestroySurface(SurfaceId surface) override;
  void MoveSurface(SurfaceId surface, const Box& screenArea) override;
  void ShowSurface(SurfaceId surface, bool visible) override;
  void Restack(const std::vector<SurfaceId>& order) override;
  void SetShape(SurfaceId surface, const std::optional<std::vector<Box>>& shape) override;
  void SetTitle(SurfaceId surface, const std::string& title) override;
  void SetIcons(SurfaceId surface, const std::vector<IconImage>& icons) override;
  void SetTaskbarEntry(SurfaceId surface, bool entry) override;
  void SetMinimized(SurfaceId surface, bool minimized) override;
  void Present(SurfaceId surface, const PixelView& pixels, const Box& area) override;
  void GrabPointer(SurfaceId) override {}
  void UngrabPointer() override {}
  int EventFd() const override { return -1; }
  void ReadEvents(std::vector<InputEvent>& out) override;
  std::optional<std::pair<int, int>> PointerPosition() const override { return std::nullopt; }
  std::vector<std::uint32_t> CaptureScreen(Box& area) override;

  // The colour of screen pixels that no surface covers.
  static constexpr std::uint32_t kBackground = 0xFF3A6EA5;

  // What a surface is, as a desktop would know it.
  struct SurfaceState {
    Box area;
    SurfaceOptions options;  // the title and task-bar entry as they are now
    bool visible = false;
    bool minimized = false;  // a minimised surface is shown only in the task bar
    std::vector<IconImage> icons;
  };
  std::optional<SurfaceState> StateOf(SurfaceId surface) const;

  // The desktop minimises (or restores) a shown surface by itself, as a task
  // bar click would: the state changes and a Minimized (Restored) event
  // waits for ReadEvents. False, and nothing happens, when the surface is not
  // shown or is already in that state.
  bool DesktopSetsMinimized(SurfaceId surface, bool minimized);

 private:
  struct Stored : SurfaceState {
    std::optional<std::vector<Box>> shape;
    std::vector<std::uint32_t> pixels;  // area.Width() x area.Height()
  };
  bool Covers(const Stored& s, int sx, int sy) const;

  Box screen_;
  SurfaceId next_ = 1;
  std::map<SurfaceId, Stored> surfaces_;
  std::vector<SurfaceId> order_;  // top first
  std::vector<InputEvent> events_;
};

}  // namespace vexmira::display
