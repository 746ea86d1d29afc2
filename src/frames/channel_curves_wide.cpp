/*
 * Applies the three per-channel curves to packed blue-green-red pixels with AVX-512 byte permutes,
 * or, off x86, hands all the work to the scalar loop. Each 256-entry curve is held as four 64-byte
 * registers, and a lookup permutes within each half of the curve, then picks the half by the
 * index's top bit. Pixels go 64 at a time, 192 bytes in three registers. Because 192 is a multiple
 * of 3, every group has the same channel layout, so six constant masks mark the green and red
 * bytes, with blue the rest. Masked loads and stores finish the remaining pixels.
 */
#include "frames/channel_curves_wide.h"

#include "frames/pixel_stages.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace {

#define VEXMIRA_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

struct WideCurve {
  __m512i quarter[4];  // entries 0..63, 64..127, 128..191, 192..255
};

VEXMIRA_WIDE_TARGET WideCurve LoadCurve(const std::uint8_t* curve) {
  WideCurve wide;
  for (int q = 0; q < 4; ++q) wide.quarter[q] = _mm512_loadu_si512(curve + 64 * q);
  return wide;
}

// Each byte of `index` looked up in the 256-entry curve.
VEXMIRA_WIDE_TARGET inline __m512i Lookup(const WideCurve& curve, __m512i index) {
  // permutex2var uses the low 7 bits of each index, so low holds entries 0..127 and high entries
  // 128..255 for that same offset.
  const __m512i low = _mm512_permutex2var_epi8(curve.quarter[0], index, curve.quarter[1]);
  const __m512i high = _mm512_permutex2var_epi8(curve.quarter[2], index, curve.quarter[3]);
  // The top bit of each index chooses high; index 200 has bit 7 set and low bits 72, which is byte
  // 8 of quarter[3], entry 200.
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

// Bytes of the k-th 64-byte block of a 192-byte group that belong to
// channel c (the byte at offset o of the group is channel o % 3).
constexpr __mmask64 ChannelMask(int block, int channel) {
  __mmask64 mask = 0;
  for (int bit = 0; bit < 64; ++bit) {
    if ((64 * block + bit) % 3 == channel) mask |= __mmask64{1} << bit;
  }
  return mask;
}

VEXMIRA_WIDE_TARGET inline __m512i ApplyToBlock(const WideCurve& blue, const WideCurve& green, const WideCurve& red,
                                                __m512i bytes, __mmask64 greenMask, __mmask64 redMask) {
  // Every byte is looked up in all three curves, and the masks keep green and red bytes; all other
  // bytes keep the blue result.
  __m512i result = Lookup(blue, bytes);
  result = _mm512_mask_blend_epi8(greenMask, result, Lookup(green, bytes));
  return _mm512_mask_blend_epi8(redMask, result, Lookup(red, bytes));
}

}  // namespace

bool WideChannelCurvesAvailable() {
  // Initialising first keeps the feature checks valid even before static constructors have run.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
}

VEXMIRA_WIDE_TARGET void ApplyChannelCurvesWide(const CurveSet& curves, std::uint8_t* pixels,
                                                std::size_t pixelCount) {
  const WideCurve blue = LoadCurve(curves.channelCurves[0].data());
  const WideCurve green = LoadCurve(curves.channelCurves[1].data());
  const WideCurve red = LoadCurve(curves.channelCurves[2].data());
  constexpr __mmask64 kGreen0 = ChannelMask(0, 1), kRed0 = ChannelMask(0, 2);
  constexpr __mmask64 kGreen1 = ChannelMask(1, 1), kRed1 = ChannelMask(1, 2);
  constexpr __mmask64 kGreen2 = ChannelMask(2, 1), kRed2 = ChannelMask(2, 2);

  std::uint8_t* p = pixels;
  std::size_t left = pixelCount;
  // Advances 64 pixels, 192 bytes, per pass, so p always sits at a group start and the block masks
  // match.
  for (; left >= 64; left -= 64, p += 192) {
    const __m512i b0 = _mm512_loadu_si512(p);
    const __m512i b1 = _mm512_loadu_si512(p + 64);
    const __m512i b2 = _mm512_loadu_si512(p + 128);
    _mm512_storeu_si512(p, ApplyToBlock(blue, green, red, b0, kGreen0, kRed0));
    _mm512_storeu_si512(p + 64, ApplyToBlock(blue, green, red, b1, kGreen1, kRed1));
    _mm512_storeu_si512(p + 128, ApplyToBlock(blue, green, red, b2, kGreen2, kRed2));
  }
  // The last pixels, through masked loads and stores that touch nothing past the end.
  const std::size_t tail = 3 * left;
  const __mmask64 masks[3][2] = {{kGreen0, kRed0}, {kGreen1, kRed1}, {kGreen2, kRed2}};
  for (std::size_t block = 0; block * 64 < tail; ++block) {
    const std::size_t bytes = tail - block * 64 < 64 ? tail - block * 64 : 64;
    // Fewer than 64 pixels are left, so tail < 192 and block is at most 2. For 30 pixels, tail is
    // 90: block 0 is full and block 1 has 26 bytes; the full case avoids a shift by 64.
    const __mmask64 live = bytes == 64 ? ~__mmask64{0} : (__mmask64{1} << bytes) - 1;
    std::uint8_t* at = p + 64 * block;
    // Lanes outside live load as zero; they are looked up but never stored.
    const __m512i values = _mm512_maskz_loadu_epi8(live, at);
    _mm512_mask_storeu_epi8(at, live, ApplyToBlock(blue, green, red, values, masks[block][0], masks[block][1]));
  }
}

#else  // no x86: the scalar loop does all the work

// Off x86 this is false, so the wide path is never chosen.
bool WideChannelCurvesAvailable() { return false; }

void ApplyChannelCurvesWide(const CurveSet& curves, std::uint8_t* pixels, std::size_t pixelCount) {
  ApplyChannelCurvesScalar(curves, pixels, pixelCount);
}

#endif
