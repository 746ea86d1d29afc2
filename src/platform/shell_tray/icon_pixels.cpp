/*
 * Turns an icon handle into a grid of 0xAARRGGBB straight-alpha pixels and prepares that grid for
 * display. PixelsOfIcon copies the picture out, ResizeIcon area-averages it to a target size, and
 * BlendOver or Premultiplied convert the result for an opaque or alpha-capable surface. The
 * functions keep no state, and all read rows from the top, indexed as y * width + x.
 */
#include "platform/shell_tray/icon_pixels.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/icon.h"

namespace vexmira::shell_tray {

namespace {

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// Each argument must already fit in 8 bits, because nothing masks it before the shift.
std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

IconPixels PixelsOfIcon(HICON icon) {
  IconPixels out;
  auto surface = GetIconSurface(icon);
  // Monochrome and zero-sized surfaces give an empty picture, which callers test with Empty().
  if (!surface || surface->IsMonochrome() || surface->Width() <= 0 || surface->Height() <= 0) return out;
  out.width = surface->Width();
  out.height = surface->Height();
  out.pixels.assign(surface->Pixels(), surface->Pixels() + static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  return out;
}

IconPixels ResizeIcon(const IconPixels& source, int width, int height) {
  IconPixels out;
  if (source.Empty() || width < 1 || height < 1) return out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const double scaleX = static_cast<double>(source.width) / width;
  const double scaleY = static_cast<double>(source.height) / height;
  for (int ty = 0; ty < height; ++ty) {
    const double y0 = ty * scaleY;
    const double y1 = (ty + 1) * scaleY;
    for (int tx = 0; tx < width; ++tx) {
      const double x0 = tx * scaleX;
      const double x1 = (tx + 1) * scaleX;
      double area = 0, alpha = 0, red = 0, green = 0, blue = 0;
      // A target pixel spans [x0, x1) by [y0, y1) in source coordinates, and each source pixel it
      // overlaps counts by the overlapped area; scaling 32 to 16 gives scale 2, so target 0 takes
      // sources 0 and 1 whole.
      for (int sy = static_cast<int>(y0); sy < std::min(source.height, static_cast<int>(std::ceil(y1))); ++sy) {
        const double coverY = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = static_cast<int>(x0); sx < std::min(source.width, static_cast<int>(std::ceil(x1))); ++sx) {
          const double cover = coverY * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
          if (cover <= 0) continue;
          const std::uint32_t p = source.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.width) + static_cast<std::size_t>(sx)];
          const double a = Channel(p, 24) * cover;
          area += cover;
          alpha += a;
          // Colour is weighted by alpha times cover: opaque red averaged with transparent black
          // gives alpha 128 and red 255, not a darkened 128.
          red += Channel(p, 16) * a;
          green += Channel(p, 8) * a;
          blue += Channel(p, 0) * a;
        }
      }
      std::uint32_t packed = 0;
      // No coverage or only transparent sources leave the pixel 0, fully transparent.
      if (area > 0 && alpha > 0) {
        auto to8 = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
        packed = Pack(to8(alpha / area), to8(red / alpha), to8(green / alpha), to8(blue / alpha));
      }
      out.pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) + static_cast<std::size_t>(tx)] = packed;
    }
  }
  return out;
}

std::vector<std::uint32_t> BlendOver(const IconPixels& icon, const std::vector<std::uint32_t>& background) {
  std::vector<std::uint32_t> out(icon.pixels.size());
  for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
    const std::uint32_t p = icon.pixels[i];
    const std::uint32_t under = i < background.size() ? background[i] : 0;
    const std::uint32_t a = Channel(p, 24);
    // Rounds to nearest, so alpha 128 with red 255 over black gives (32640+127)/255 = 128. Pixels
    // past the end of `background` blend over black.
    auto mix = [&](int shift) { return (Channel(p, shift) * a + Channel(under, shift) * (255 - a) + 127) / 255; };
    out[i] = Pack(0, mix(16), mix(8), mix(0));
  }
  return out;
}

std::vector<std::uint32_t> Premultiplied(const IconPixels& icon) {
  std::vector<std::uint32_t> out(icon.pixels.size());
  for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
    const std::uint32_t p = icon.pixels[i];
    const std::uint32_t a = Channel(p, 24);
    auto scale = [&](int shift) { return (Channel(p, shift) * a + 127) / 255; };
    out[i] = Pack(a, scale(16), scale(8), scale(0));
  }
  return out;
}

}  // namespace vexmira::shell_tray
