#pragma once
// A surface is the pixel store that bitmaps and device contexts draw into.
//
// Colour surfaces hold 32-bit pixels, in memory the bytes blue, green, red,
// alpha (as a uint32_t: 0xAARRGGBB), rows from the top, no padding between
// rows. The alpha byte is carried along by copies and takes no part in
// drawing; a presenter shows the surface as opaque RGB. Monochrome surfaces
// use the same layout with only two pixel values: 0 (black, bit 0) and
// 0x00FFFFFF (white, bit 1).
//
// Surfaces are shared (std::shared_ptr): a bitmap owns its surface, and a
// window's device context holds the window's surface for as long as the
// context lives, so the window layer may replace a window's surface (on a
// resize) while a context still draws into the old one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

enum class PixelFormat { Colour32, Monochrome };

class Surface {
 public:
  // Largest side and largest pixel count a surface may have.
  static constexpr int kMaxSide = 32767;
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

  // A surface of width x height pixels, all 0 (black). Null when a side is
  // negative or the size is beyond the limits above.
  static std::shared_ptr<Surface> Create(int width, int height, PixelFormat format);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  PixelFormat Format() const { return m_format; }
  bool IsMonochrome() const { return m_format == PixelFormat::Monochrome; }

  // Row y (0 = top) of Width() pixels; rows follow each other without padding.
  std::uint32_t* Row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width); }
  const std::uint32_t* Row(int y) const {
    return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
  }
  std::uint32_t* Pixels() { return m_pixels.data(); }
  const std::uint32_t* Pixels() const { return m_pixels.data(); }
  std::uint32_t At(int x, int y) const { return Row(y)[x]; }

  Surface(int width, int height, PixelFormat format);

 private:
  int m_width;
  int m_height;
  PixelFormat m_format;
  std::vector<std::uint32_t> m_pixels;
};

// The two pixel values of a monochrome surface.
inline constexpr std::uint32_t kMonoBlack = 0x00000000;
inline constexpr std::uint32_t kMonoWhite = 0x00FFFFFF;
