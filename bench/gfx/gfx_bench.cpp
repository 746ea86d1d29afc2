// Benchmarks of the 2D layer at the sizes the skinned window uses.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx/gdi.h"
#include "skin/region_from_bitmap.h"

namespace {

// Every benchmark here works at this window size: 513 x 543 is 278 559 pixels, so the checkerboard
// below has about 139 000 key pixels.
constexpr int kWidth = 513;
constexpr int kHeight = 543;
// This is the key colour handed to RegionFromBitmap. SkinBackground paints both the outside of the
// body and the holes with it.
constexpr COLORREF kKey = RGB(167, 79, 255);

// A bitmap whose pixels come from `colourAt`.
template <typename ColourAt>
UniqueBitmap MakeBitmap(int width, int height, ColourAt colourAt) {
  // The buffer holds one 32-bit value per pixel, row after row. Both sizes are widened to size_t
  // before they are multiplied, so the product is taken in size_t rather than int.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colourAt(x, y);
      // COLORREF keeps red in its low byte, and this repacks it as 0x00RRGGBB. For example, kKey
      // RGB(167, 79, 255) becomes 0x00A74FFF.
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
    }
  }
  // The bitmap is compatible with the screen, because the DC is null. UniqueBitmap owns the handle
  // and returns it to the caller.
  UniqueBitmap bitmap(CreateCompatibleBitmap(nullptr, width, height));
  // The byte count is four per pixel, matching the packing above.
  SetBitmapBits(bitmap.Get(), static_cast<DWORD>(pixels.size() * 4), pixels.data());
  return bitmap;
}

// A skin-like background: a rounded body in the key colour's surroundings,
// a few key-coloured holes and a textured inside.
UniqueBitmap SkinBackground() {
  return MakeBitmap(kWidth, kHeight, [](int x, int y) {
    // This maps x onto -1..1 around the centre: x = 0 gives -1, and x = 513 gives 1.
    const double dx = (x - kWidth / 2.0) / (kWidth / 2.0);
    const double dy = (y - kHeight / 2.0) / (kHeight / 2.0);
    // A pixel is body where |dx|^4 + |dy|^4 <= 1, a rounded rectangle. The centre gives 0 and is
    // body. The corner (0, 0) gives 2 and takes the key colour.
    const bool body = std::pow(std::abs(dx), 4) + std::pow(std::abs(dy), 4) <= 1.0;
    // The holes are 12 pixels wide and fall where x / 40 is 1, 4, 7 or 10, at columns 40-51,
    // 160-171, 280-291 and 400-411. They repeat in rows where y / 50 is 2, 6 or 10, that is rows
    // 100-149, 300-349 and 500-542.
    const bool hole = (x / 40) % 3 == 1 && (y / 50) % 4 == 2 && (x % 40) < 12;
    if (!body || hole) return kKey;
    // The BYTE casts keep the low byte, so x = 300 gives red 44. A textured pixel can never equal
    // the key: whenever red is 167 and green is 79, blue is 167 ^ 79 = 232, not 255.
    return RGB(static_cast<BYTE>(x), static_cast<BYTE>(y), static_cast<BYTE>(x ^ y));
  });
}

void BM_WindowRegionFromSkinBackground(benchmark::State& state) {
  UniqueBitmap background = SkinBackground();
  for (auto _ : state) {
    // The region is built and then freed by UniqueRegion in every iteration, so the timing
    // includes destroying it.
    UniqueRegion region(RegionFromBitmap(background.Get(), kKey, nullptr));
    benchmark::DoNotOptimize(region.Get());
  }
}
BENCHMARK(BM_WindowRegionFromSkinBackground)->Unit(benchmark::kMillisecond);

// The worst case: every other pixel is the key colour (about 139 000 runs).
void BM_WindowRegionFromCheckerboard(benchmark::State& state) {
  // Pixels with an odd x + y take the key colour. All other pixels are RGB(1, 2, 3).
  UniqueBitmap background = MakeBitmap(kWidth, kHeight, [](int x, int y) { return (x + y) % 2 ? kKey : RGB(1, 2, 3); });
  for (auto _ : state) {
    UniqueRegion region(RegionFromBitmap(background.Get(), kKey, nullptr));
    benchmark::DoNotOptimize(region.Get());
  }
}
BENCHMARK(BM_WindowRegionFromCheckerboard)->Unit(benchmark::kMillisecond);

// Painting the background of the window (the erase handler's copy).
void BM_PaintBackground(benchmark::State& state) {
  UniqueBitmap background = SkinBackground();
  UniqueBitmap window(CreateCompatibleBitmap(nullptr, kWidth, kHeight));
  UniqueDC source(CreateCompatibleDC(nullptr));
  UniqueDC target(CreateCompatibleDC(nullptr));
  // The previously selected objects are kept so they can be put back before the DCs and bitmaps
  // are destroyed.
  HGDIOBJ oldSource = SelectObject(source.Get(), background.Get());
  HGDIOBJ oldTarget = SelectObject(target.Get(), window.Get());
  // This removes the 320 x 240 rectangle from (100, 200) to (420, 440) from the target's clip, so
  // BitBlt writes only around it.
  ExcludeClipRect(target.Get(), 100, 200, 420, 440);  // the video area
  for (auto _ : state) BitBlt(target.Get(), 0, 0, kWidth, kHeight, source.Get(), 0, 0, SRCCOPY);
  // Putting back the old objects means neither bitmap is still selected into a DC when the locals
  // are destroyed in reverse order.
  SelectObject(source.Get(), oldSource);
  SelectObject(target.Get(), oldTarget);
}
BENCHMARK(BM_PaintBackground)->Unit(benchmark::kMicrosecond);

// A skin button's masked, stretched draw: image, mask, image.
void BM_MaskedButtonDraw(benchmark::State& state) {
  UniqueBitmap image = MakeBitmap(64, 32, [](int x, int y) { return RGB(static_cast<BYTE>(x * 4), static_cast<BYTE>(y * 8), 90); });
  // The mask is white in the first 8 columns and black everywhere else.
  UniqueBitmap mask = MakeBitmap(64, 32, [](int x, int) { return x < 8 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
  // The buffer is 80 x 40, so each draw stretches the 64 x 32 sources by 1.25 on both axes. The 8
  // white mask columns cover 10 buffer columns.
  UniqueBitmap buffer(CreateCompatibleBitmap(nullptr, 80, 40));
  UniqueDC imageDc(CreateCompatibleDC(nullptr));
  UniqueDC maskDc(CreateCompatibleDC(nullptr));
  UniqueDC bufferDc(CreateCompatibleDC(nullptr));
  HGDIOBJ a = SelectObject(imageDc.Get(), image.Get());
  HGDIOBJ b = SelectObject(maskDc.Get(), mask.Get());
  HGDIOBJ c = SelectObject(bufferDc.Get(), buffer.Get());
  for (auto _ : state) {
    // This is the XOR-AND-XOR sequence. Where the mask is white, (d ^ i) ^ i leaves the buffer
    // unchanged. Where the mask is black, 0 ^ i leaves the image. So white marks the transparent
    // part.
    StretchBlt(bufferDc.Get(), 0, 0, 80, 40, imageDc.Get(), 0, 0, 64, 32, SRCINVERT);
    StretchBlt(bufferDc.Get(), 0, 0, 80, 40, maskDc.Get(), 0, 0, 64, 32, SRCAND);
    StretchBlt(bufferDc.Get(), 0, 0, 80, 40, imageDc.Get(), 0, 0, 64, 32, SRCINVERT);
  }
  SelectObject(imageDc.Get(), a);
  SelectObject(maskDc.Get(), b);
  SelectObject(bufferDc.Get(), c);
}
BENCHMARK(BM_MaskedButtonDraw)->Unit(benchmark::kMicrosecond);

// A button caption, centred.
void BM_DrawCaption(benchmark::State& state) {
  UniqueBitmap buffer(CreateCompatibleBitmap(nullptr, 120, 30));
  UniqueDC dc(CreateCompatibleDC(nullptr));
  HGDIOBJ old = SelectObject(dc.Get(), buffer.Get());
  // With TRANSPARENT set, DrawTextA draws only the glyphs and leaves the background unfilled.
  SetBkMode(dc.Get(), TRANSPARENT);
  RECT rect{0, 0, 120, 30};
  // The length -1 makes DrawTextA read up to the terminator. DT_VCENTER takes effect only together
  // with DT_SINGLELINE.
  for (auto _ : state) DrawTextA(dc.Get(), "Brightness", -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc.Get(), old);
}
BENCHMARK(BM_DrawCaption)->Unit(benchmark::kMicrosecond);

}  // namespace
