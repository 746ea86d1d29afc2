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

void Paint(HeadlessPresenter& p, vexmira::display::SurfaceId id, int w, int h, std::uint32_t colour) {
  std::vector<std::uint32_t> pixels(static_cast<size_t>(w * h), colour);
  p.Present(id, PixelView{pixels.data(), w, h, w}, Box{0, 0, w, h});
}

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
  EXPECT_EQ(At(screen, 90, 70), HeadlessPresenter::kBackground);
  // A shape lets what lies behind show through.
  p.SetShape(above, std::vector<Box>{Box{10, 10, 40, 40}});
  screen = p.CaptureScreen(area);
  EXPECT_EQ(At(screen, 25, 25), 0xFFFF0000u);
  EXPECT_EQ(At(screen, 35, 35), 0xFF0000FFu);
  p.Restack({below, above});
  screen = p.CaptureScreen(area);
  EXPECT_EQ(At(screen, 35, 35), 0xFFFF0000u);
  p.ShowSurface(below, false);
  screen = p.CaptureScreen(area);
  EXPECT_EQ(At(screen, 10, 10), HeadlessPresenter::kBackground);
}

TEST(PngWriterTest, WritesAFileWithTheSignatureAndRefusesBadInput) {
  TempDir dir;
  std::vector<std::uint32_t> pixels(6, 0xFF123456u);
  ASSERT_TRUE(vexmira::display::WritePng(dir.Path("a.png"), pixels.data(), 3, 2, 3));
  std::ifstream in(dir.Path("a.png"), std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::string error;
  EXPECT_FALSE(vexmira::display::WritePng(dir.Path("b.png"), nullptr, 3, 2, 3, &error));
  EXPECT_FALSE(vexmira::display::WritePng(dir.Path("missing/c.png"), pixels.data(), 3, 2, 3, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
