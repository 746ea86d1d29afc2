/*
 * Creates surfaces after checking their size against the Surface limits and allocates a
 * zero-filled pixel store for each.
 */
#include "platform/gfx/surface.h"

std::shared_ptr<Surface> Surface::Create(int width, int height, PixelFormat format) {
  // Zero sides pass the check and give an empty surface.
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  // The product is taken in 64 bits, since 32767 * 32767 would overflow int.
  if (std::int64_t{width} * height > kMaxPixels) return nullptr;
  return std::make_shared<Surface>(width, height, format);
}

Surface::Surface(int width, int height, PixelFormat format)
    : m_width(width),
      m_height(height),
      m_format(format),
      m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}
