/*
 * Resizes a colour surface with alpha into a new 32-bit surface with a separable tent filter.
 * TapsFor computes, for each axis, the source pixels and normalised weights of every destination
 * pixel. ResampleWithAlpha filters each source row across into a premultiplied float buffer, then
 * filters that buffer's columns down and converts back to straight alpha. Premultiplying keeps the
 * colour of transparent pixels from bleeding into their neighbours.
 */
#include "platform/gfx/resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The source pixels one destination pixel reads along an axis, and their weights.
struct Taps {
  std::vector<int> index;
  std::vector<float> weight;
  std::vector<std::size_t> begin;  // per destination pixel, into index/weight; one extra at the end
};

Taps TapsFor(int in, int out) {
  Taps taps;
  const double scale = static_cast<double>(in) / out;
  // Radius 1 when enlarging gives linear interpolation; when shrinking, it widens to the scale so
  // every source pixel counts. Example with in 4, out 2: scale 2, and u 0 has centre 0.5 and taps
  // -1 to 2 weighing 0.25, 0.75, 0.75, 0.25. These are normalised to 0.125, 0.375, 0.375, 0.125,
  // with -1 clamped to 0.
  const double radius = std::max(1.0, scale);
  for (int u = 0; u < out; ++u) {
    taps.begin.push_back(taps.index.size());
    const double centre = (u + 0.5) * scale - 0.5;
    const int low = static_cast<int>(std::floor(centre - radius)) + 1;
    const int high = static_cast<int>(std::ceil(centre + radius)) - 1;
    double total = 0;
    const std::size_t first = taps.index.size();
    // low and high bound the open interval (centre - radius, centre + radius), which is at least 2
    // wide. So each destination pixel gets at least one tap of positive weight, and total is never
    // 0.
    for (int i = low; i <= high; ++i) {
      const double w = 1.0 - std::abs(i - centre) / radius;
      if (w <= 0) continue;
      taps.index.push_back(std::clamp(i, 0, in - 1));  // edges repeat the border pixel
      taps.weight.push_back(static_cast<float>(w));
      total += w;
    }
    // Normalising makes the weights sum to 1, so a flat area keeps its colour even where edge taps
    // were clamped.
    for (std::size_t k = first; k < taps.weight.size(); ++k) taps.weight[k] = static_cast<float>(taps.weight[k] / total);
  }
  taps.begin.push_back(taps.index.size());
  return taps;
}

using Premultiplied = std::array<float, 4>;  // blue, green, red weighted by alpha; alpha

Premultiplied Premultiply(std::uint32_t pixel) {
  // Pixel bytes are blue, green, red and alpha from low to high; 0x80FF0000 gives red 128 at alpha
  // 128.
  const float a = static_cast<float>(pixel >> 24);
  const float f = a / 255.0f;
  return {static_cast<float>(pixel & 0xFF) * f, static_cast<float>((pixel >> 8) & 0xFF) * f,
          static_cast<float>((pixel >> 16) & 0xFF) * f, a};
}

std::uint32_t Straight(const Premultiplied& p) {
  const float a = std::clamp(p[3], 0.0f, 255.0f);
  const auto alpha = static_cast<std::uint32_t>(std::lround(a));
  // Alpha that rounds to 0 gives an all-zero pixel. Otherwise each channel is divided back, e.g.
  // red 128 at alpha 128 returns to 255.
  if (alpha == 0) return 0;
  auto channel = [a](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v * 255.0f / a), 0L, 255L)); };
  return (alpha << 24) | (channel(p[2]) << 16) | (channel(p[1]) << 8) | channel(p[0]);
}

}  // namespace

std::shared_ptr<Surface> ResampleWithAlpha(const Surface& source, int width, int height) {
  // Empty sizes and monochrome sources give null.
  if (width <= 0 || height <= 0 || source.Width() <= 0 || source.Height() <= 0 || source.IsMonochrome()) return nullptr;
  std::shared_ptr<Surface> out = Surface::Create(width, height, PixelFormat::Colour32);
  if (!out) return nullptr;
  const int inWidth = source.Width();
  const int inHeight = source.Height();
  const Taps across = TapsFor(inWidth, width);
  const Taps down = TapsFor(inHeight, height);

  // Rows first: inHeight rows of `width` premultiplied pixels.
  std::vector<Premultiplied> rows(static_cast<std::size_t>(inHeight) * static_cast<std::size_t>(width));
  std::vector<Premultiplied> line(static_cast<std::size_t>(inWidth));
  for (int y = 0; y < inHeight; ++y) {
    const std::uint32_t* in = source.Row(y);
    for (int x = 0; x < inWidth; ++x) line[static_cast<std::size_t>(x)] = Premultiply(in[x]);
    Premultiplied* row = &rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
    for (int u = 0; u < width; ++u) {
      Premultiplied sum{0, 0, 0, 0};
      for (std::size_t k = across.begin[static_cast<std::size_t>(u)]; k < across.begin[static_cast<std::size_t>(u) + 1]; ++k) {
        const Premultiplied& p = line[static_cast<std::size_t>(across.index[k])];
        for (int c = 0; c < 4; ++c) sum[static_cast<std::size_t>(c)] += p[static_cast<std::size_t>(c)] * across.weight[k];
      }
      row[u] = sum;
    }
  }
  // Then columns.
  for (int v = 0; v < height; ++v) {
    std::uint32_t* target = out->Row(v);
    for (int u = 0; u < width; ++u) {
      Premultiplied sum{0, 0, 0, 0};
      for (std::size_t k = down.begin[static_cast<std::size_t>(v)]; k < down.begin[static_cast<std::size_t>(v) + 1]; ++k) {
        const Premultiplied& p =
            rows[static_cast<std::size_t>(down.index[k]) * static_cast<std::size_t>(width) + static_cast<std::size_t>(u)];
        for (int c = 0; c < 4; ++c) sum[static_cast<std::size_t>(c)] += p[static_cast<std::size_t>(c)] * down.weight[k];
      }
      target[u] = Straight(sum);
    }
  }
  return out;
}
