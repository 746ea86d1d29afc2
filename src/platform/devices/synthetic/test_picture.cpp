/*
 * Draws the pictures of a synthetic device into RGB24 buffers, blue first. Create checks the size
 * and, for an image picture, loads and scales the file once; Draw then fills a caller's buffer for
 * a frame index with the eight colour bars and a moving grey box, a solid colour, or a copy of the
 * scaled image.
 */
#include "platform/devices/synthetic/test_picture.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vexmira::devices {
namespace {

struct Bgr {
  BYTE blue, green, red;
};

// White, yellow, cyan, green, magenta, red, blue, black.
constexpr std::array<Bgr, 8> kBars{{{255, 255, 255},
                                    {0, 255, 255},
                                    {255, 255, 0},
                                    {0, 255, 0},
                                    {255, 0, 255},
                                    {0, 0, 255},
                                    {255, 0, 0},
                                    {0, 0, 0}}};

constexpr int kBoxStep = 4;  // pixels per frame

void Fill(BYTE* pixel, int count, Bgr colour) {
  for (int i = 0; i < count; ++i, pixel += 3) {
    pixel[0] = colour.blue;
    pixel[1] = colour.green;
    pixel[2] = colour.red;
  }
}

}  // namespace

HRESULT TestPicture::Create(const SyntheticPicture& config, int width, int height,
                            std::unique_ptr<TestPicture>* picture) {
  if (picture == nullptr) return E_POINTER;
  picture->reset();
  if (width <= 0 || height <= 0) return E_INVALIDARG;
  std::unique_ptr<TestPicture> created(new TestPicture(config, width, height));
  if (config.kind == PictureKind::kImage) {
    Picture original;
    HRESULT hr = LoadPictureFile(config.imagePath, &original);
    if (SUCCEEDED(hr)) hr = ScalePicture(original, width, height, &created->m_image);
    if (FAILED(hr)) return hr;
  }
  *picture = std::move(created);
  return S_OK;
}

int TestPicture::BoxLeft(std::int64_t index) const {
  // The box can start at width - BoxWidth + 1 positions; its left edge advances kBoxStep pixels a
  // frame and wraps modulo that count. Width 640 gives a box 80 wide and 561 positions, so frame
  // 140 puts it at 560 and frame 141 at 3.
  const std::int64_t span = std::max(1, m_width - BoxWidth() + 1);
  return static_cast<int>((index * kBoxStep) % span);
}

void TestPicture::Draw(std::int64_t index, std::span<BYTE> out) const {
  const std::size_t bytes = static_cast<std::size_t>(m_width) * m_height * 3;
  // A buffer smaller than a whole frame is left untouched.
  if (out.size() < bytes) return;
  switch (m_config.kind) {
    case PictureKind::kTestPattern:
      DrawBars(index, out);
      break;
    case PictureKind::kSolid:
      Fill(out.data(), m_width * m_height, Bgr{m_config.blue, m_config.green, m_config.red});
      break;
    case PictureKind::kImage:
      // The image was scaled to the frame size in Create, so it is copied whole.
      std::memcpy(out.data(), m_image.pixels.data(), bytes);
      break;
  }
}

void TestPicture::DrawBars(std::int64_t index, std::span<BYTE> out) const {
  const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 3;
  BYTE* firstRow = out.data();
  for (int x = 0; x < m_width; ++x) {
    // Each column picks its bar by x * 8 / width, giving equal slices; at width 640 columns 0 to
    // 79 are white and 560 to 639 black.
    const Bgr bar = kBars[static_cast<std::size_t>(x) * kBars.size() / static_cast<std::size_t>(m_width)];
    Fill(firstRow + static_cast<std::size_t>(x) * 3, 1, bar);
  }
  // Only the first row is computed; every other row is copied from it before the box is painted
  // over.
  for (int y = 1; y < m_height; ++y) std::memcpy(firstRow + rowBytes * y, firstRow, rowBytes);
  // A grey box in the middle third moves right every frame and wraps around.
  const int left = BoxLeft(index);
  const int width = std::min(BoxWidth(), m_width - left);
  // Rows run from height/3 up to 2*height/3; the max keeps at least one row for pictures under
  // three rows tall, e.g. height 2 paints row 0.
  for (int y = m_height / 3; y < std::max(m_height / 3 + 1, 2 * m_height / 3); ++y) {
    Fill(firstRow + rowBytes * y + static_cast<std::size_t>(left) * 3, width, Bgr{128, 128, 128});
  }
}

}  // namespace vexmira::devices
