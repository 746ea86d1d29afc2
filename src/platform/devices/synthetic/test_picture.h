#pragma once
// The pictures a synthetic device shows: colour bars with a box that moves a
// few pixels every frame, a solid colour, or a still image scaled to the
// frame size. Pictures are RGB24 (blue, green, red), rows from the top.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/base/result.h"
#include "platform/devices/convert/image_file.h"
#include "platform/devices/synthetic/synthetic_config.h"

namespace vexmira::devices {

class TestPicture {
 public:
  // Fails when an image file can't be read.
  static HRESULT Create(const SyntheticPicture& config, int width, int height, std::unique_ptr<TestPicture>* picture);

  // True when consecutive frames differ.
  bool Moving() const { return m_config.kind == PictureKind::kTestPattern; }
  // Draws frame `index` into `out`, which holds width x height x 3 bytes.
  void Draw(std::int64_t index, std::span<BYTE> out) const;

  // Horizontal position of the moving box in frame `index`.
  int BoxLeft(std::int64_t index) const;
  int BoxWidth() const { return m_width / 8 > 0 ? m_width / 8 : 1; }

 private:
  TestPicture(const SyntheticPicture& config, int width, int height)
      : m_config(config), m_width(width), m_height(height) {}
  void DrawBars(std::int64_t index, std::span<BYTE> out) const;

  SyntheticPicture m_config;
  int m_width;
  int m_height;
  Picture m_image;  // kImage, already at the frame size
};

}  // namespace vexmira::devices
