// The headless presenter composes a screen from its surfaces: stacking,
// visibility and shapes decide which pixel shows; PNG files are written.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/display/headless_presenter.h"
#include "platform/display/png_writer.h"
#include "support/temp_dir.h"

namespace {

using vexmira::display::Box;
using vexmira::display::HeadlessPresenter;
using vexmira::display::PixelView;

// Fills a w by h buffer with one colour and presents all of it at the surface's origin; the stride
// passed equals w, so rows are packed with no padding.
void Paint(HeadlessPresenter& p, vexmira::display::SurfaceId id, int w, int h, std::uint32_t colour) {
  std::vector<std::uint32_t> pixels(static_cast<size_t>(w * h), colour);
  p.Present(id, PixelView{pixels.data(), w, h, w}, Box{0, 0, w, h});
}

// Reads one pixel of a captured screen, assuming rows 100 pixels wide as on the presenter both
// tests build; a screen of any other width would need a different factor.
std::uint32_t At(const std::vector<std::uint32_t>& screen, int x, int y) { return screen[static_cast<size_t>(y * 100 + x)]; }

TEST(HeadlessPresenterTest, ComposesStackedShapedSurfaces) {
  HeadlessPresenter p(Box{0, 0, 100, 80});
  const auto below = p.CreateSurface(Box{0, 0, 50, 50}, {});
  const auto above = p.CreateSurface(Box{20, 20, 60, 60}, {});
  Paint(p, below, 50, 50, 0xFFFF0000u);
  Paint(p, above, 40, 40, 0xFF0000FFu);
  p.ShowSurface(below, true);
  p.ShowSurface(above, true);
  Box area;
  auto screen = p.CaptureScreen(area);
  EXPECT_EQ(area, (Box{0, 0, 100, 80}));
  EXPECT_EQ(At(screen, 10, 10), 0xFFFF0000u);
  EXPECT_EQ(At(screen, 30, 30), 0xFF0000FFu);  // the newer surface is on top
  // Point 90,70 lies outside both surfaces, so the background colour shows.
  EXPECT_EQ(At(screen, 90, 70), HeadlessPresenter::kBackground);
  // A shape lets what lies behind show through.
  p.SetShape(above, std::vector<Box>{Box{10, 10, 40, 40}});
  // The shape is in surface coordinates: screen point 25,25 is surface point 5,5, outside a shape
  // starting at 10,10, so the red surface below shows; 35,35 is 15,15 and stays blue.
  screen = p.CaptureScreen(area);
  EXPECT_EQ(At(screen, 25, 25), 0xFFFF0000u);
  EXPECT_EQ(At(screen, 35, 35), 0xFF0000FFu);
  // Restack lists surfaces from the top down: naming below first lifts it over above, so 35,35
  // turns red.
  p.Restack({below, above});
  screen = p.CaptureScreen(area);
  EXPECT_EQ(At(screen, 35, 35), 0xFFFF0000u);
  // Hiding below leaves 10,10 uncovered, since the other surface never reaches that point.
  p.ShowSurface(below, false);
  screen = p.CaptureScreen(area);
  EXPECT_EQ(At(screen, 10, 10), HeadlessPresenter::kBackground);
}

TEST(HeadlessPresenterTest, KeepsWhatADesktopWouldShowAndPlaysItsMinimising) {
  HeadlessPresenter p(Box{0, 0, 100, 80});
  vexmira::display::SurfaceOptions options;
  options.title = "Vexmira";
  options.taskbarEntry = true;
  const auto id = p.CreateSurface(Box{0, 0, 50, 50}, options);
  Paint(p, id, 50, 50, 0xFFFF0000u);
  p.SetIcons(id, {vexmira::display::IconImage{1, 1, {0x80FFFFFFu}}});
  // Changes made after creation replace the creation options, and StateOf reports the current
  // values.
  p.SetTaskbarEntry(id, false);
  p.SetTitle(id, "Vexmira 2");
  auto state = p.StateOf(id);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->options.title, "Vexmira 2");
  EXPECT_FALSE(state->options.taskbarEntry);
  ASSERT_EQ(state->icons.size(), 1u);
  EXPECT_EQ(state->icons[0].pixels, std::vector<std::uint32_t>{0x80FFFFFFu});
  // id + 1 was never created, so StateOf gives an empty result.
  EXPECT_FALSE(p.StateOf(id + 1));

  // The desktop can minimise only a shown surface, once; each change is an event.
  EXPECT_FALSE(p.DesktopSetsMinimized(id, true));
  p.ShowSurface(id, true);
  EXPECT_TRUE(p.DesktopSetsMinimized(id, true));
  // Minimising an already minimised surface returns false and queues nothing, which is why exactly
  // two events are read below.
  EXPECT_FALSE(p.DesktopSetsMinimized(id, true));
  Box area;
  EXPECT_EQ(At(p.CaptureScreen(area), 10, 10), HeadlessPresenter::kBackground);  // only on the task bar
  EXPECT_TRUE(p.DesktopSetsMinimized(id, false));
  EXPECT_EQ(At(p.CaptureScreen(area), 10, 10), 0xFFFF0000u);
  std::vector<vexmira::display::InputEvent> events;
  // ReadEvents hands over the queued events and empties the queue, so the read after clear finds
  // nothing.
  p.ReadEvents(events);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, vexmira::display::InputEvent::Kind::Minimized);
  EXPECT_EQ(events[1].kind, vexmira::display::InputEvent::Kind::Restored);
  EXPECT_EQ(events[0].surface, id);
  events.clear();
  p.ReadEvents(events);
  EXPECT_TRUE(events.empty());

  // The program's own minimising is no event.
  p.SetMinimized(id, true);
  EXPECT_TRUE(p.StateOf(id)->minimized);
  p.ReadEvents(events);
  EXPECT_TRUE(events.empty());
}

TEST(PngWriterTest, WritesAFileWithTheSignatureAndRefusesBadInput) {
  TempDir dir;
  std::vector<std::uint32_t> pixels(6, 0xFF123456u);
  // The stride of 3 equals the width, so the six pixels form two packed rows of three.
  ASSERT_TRUE(vexmira::display::WritePng(dir.Path("a.png"), pixels.data(), 3, 2, 3));
  std::ifstream in(dir.Path("a.png"), std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  // Bytes 1 to 3 of the eight-byte PNG signature are the letters PNG, the only part compared.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::string error;
  EXPECT_FALSE(vexmira::display::WritePng(dir.Path("b.png"), nullptr, 3, 2, 3, &error));
  // Both failing calls share one error string, so the check only shows that some message was set
  // once both have run.
  EXPECT_FALSE(vexmira::display::WritePng(dir.Path("missing/c.png"), pixels.data(), 3, 2, 3, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
