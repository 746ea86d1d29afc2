#include <array>

#include "platform/devices/convert/packed_yuv_rows.h"
#include "platform/devices/convert/packed_yuv_wide.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

// GCC 12 takes the intrinsics' deliberately undefined vectors (the unused
// half of a widened 128-bit vector) for uninitialised ones.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace vexmira::devices {
namespace {

using namespace yuv_rows;

#define VEXMIRA_YUV_AVX2 __attribute__((target("avx2")))

constexpr int kBlock = 16;  // pixels per step

// Two 16-bit words as the 32-bit lane that holds them (first word low).
constexpr int Words(int low, int high) {
  return static_cast<int>((static_cast<std::uint32_t>(high) << 16) | (static_cast<std::uint32_t>(low) & 0xffffu));
}

constexpr bool FitsWord(int value) { return value >= -32768 && value <= 32767; }

// A byte shuffle works within each 128-bit half: table entries index the
// half's own 16 bytes; kZero clears the byte.
using ByteTable = std::array<std::uint8_t, 32>;
constexpr std::uint8_t kZero = 0x80;

VEXMIRA_YUV_AVX2 inline __m256i LoadTable(const ByteTable& table) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.data()));
}

// Packed 4:2:2 to BGR. A sample's value is split as
//   kLuma * Y + Cu * U + Cv * V + constant
//     = 2^16 * (Y + nu * U + nv * V) + (10773 * Y + CuLow * U + CvLow * V + constant)
// with Cu = 2^16 nu + CuLow (and so for V) chosen so that every factor fits
// a signed 16-bit word: the second part is summed exactly in 32 bits by
// multiply-adds of words, its upper word is the floor of its 2^16th, and the
// small first part is added in 16 bits. The same integers as the scalar loop.
constexpr int kLumaLow = kLuma - (1 << kShift);
struct ChannelSplit {
  int uHigh, uLow, vHigh, vLow, constant;
};
constexpr ChannelSplit Split(int cu, int cv, int uHigh, int vHigh) {
  return {uHigh, cu - uHigh * (1 << kShift), vHigh, cv - vHigh * (1 << kShift), kHalf - kLuma * 16 - 128 * cu - 128 * cv};
}
constexpr ChannelSplit kRed = Split(0, kRv, 0, 2);
constexpr ChannelSplit kGreen = Split(-kGu, -kGv, 0, -1);
constexpr ChannelSplit kBlue = Split(kBu, 0, 2, 0);
static_assert(FitsWord(kLumaLow) && FitsWord(kRed.vLow) && FitsWord(kGreen.uLow) && FitsWord(kGreen.vLow) &&
              FitsWord(kBlue.uLow));
static_assert(kRed.uHigh == 0 && kRed.uLow == 0 && kBlue.vHigh == 0 && kBlue.vLow == 0 && kGreen.uHigh == 0);

// Copies word `word` (0 or 1) of each 32-bit lane to both its words.
constexpr ByteTable DuplicateWord(int word) {
  ByteTable table{};
  for (int i = 0; i < 32; ++i) table[i] = static_cast<std::uint8_t>((i % 16) / 4 * 4 + 2 * word + i % 2);
  return table;
}
constexpr ByteTable kFirstWord = DuplicateWord(0);
constexpr ByteTable kSecondWord = DuplicateWord(1);

// Each half holds 8 pixels: blues then greens in one vector, reds (twice)
// in the other. These pick the bytes of the half's 24 BGR bytes from
// `firstByte` on (16 of them, or the last 8) out of one of the two.
constexpr ByteTable Interleave(bool reds, int firstByte) {
  ByteTable table{};
  for (int i = 0; i < 32; ++i) {
    const int o = firstByte + i % 16;
    const int pixel = o / 3;
    const int channel = o % 3;
    std::uint8_t at = kZero;
    if (o < 24) {
      if (reds) {
        if (channel == 2) at = static_cast<std::uint8_t>(pixel);
      } else if (channel != 2) {
        at = static_cast<std::uint8_t>(8 * channel + pixel);
      }
    }
    table[i] = at;
  }
  return table;
}
constexpr ByteTable kBlueGreenHead = Interleave(false, 0);
constexpr ByteTable kRedHead = Interleave(true, 0);
constexpr ByteTable kBlueGreenTail = Interleave(false, 16);
constexpr ByteTable kRedTail = Interleave(true, 16);

struct YuvToBgrConstants {
  __m256i firstWord, secondWord, blueGreenHead, redHead, blueGreenTail, redTail;
};

// The upper words of the two pixels' sums, in pixel order.
VEXMIRA_YUV_AVX2 inline __m256i UpperWords(__m256i evenLuma, __m256i oddLuma, __m256i chroma) {
  return _mm256_blend_epi16(_mm256_srli_epi32(_mm256_add_epi32(evenLuma, chroma), 16),
                            _mm256_add_epi32(oddLuma, chroma), 0xAA);
}

template <bool kUyvy>
VEXMIRA_YUV_AVX2 inline void PackedBlockToBgr(const std::uint8_t* in, std::uint8_t* out, const YuvToBgrConstants& c) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  const __m256i lowBytes = _mm256_set1_epi32(0x00ff00ff);
  // Words: Y0 Y1 and U V of each pair.
  const __m256i luma = kUyvy ? _mm256_srli_epi16(x, 8) : _mm256_and_si256(x, lowBytes);
  const __m256i chroma = kUyvy ? _mm256_and_si256(x, lowBytes) : _mm256_srli_epi16(x, 8);

  const __m256i evenLuma = _mm256_madd_epi16(luma, _mm256_set1_epi32(Words(kLumaLow, 0)));
  const __m256i oddLuma = _mm256_madd_epi16(luma, _mm256_set1_epi32(Words(0, kLumaLow)));
  const __m256i red = _mm256_add_epi32(_mm256_madd_epi16(chroma, _mm256_set1_epi32(Words(0, kRed.vLow))),
                                       _mm256_set1_epi32(kRed.constant));
  const __m256i green =
      _mm256_add_epi32(_mm256_madd_epi16(chroma, _mm256_set1_epi32(Words(kGreen.uLow, kGreen.vLow))),
                       _mm256_set1_epi32(kGreen.constant));
  const __m256i blue = _mm256_add_epi32(_mm256_madd_epi16(chroma, _mm256_set1_epi32(Words(kBlue.uLow, 0))),
                                        _mm256_set1_epi32(kBlue.constant));

  const __m256i u = _mm256_shuffle_epi8(chroma, c.firstWord);
  const __m256i v = _mm256_shuffle_epi8(chroma, c.secondWord);
  // Y + 2V, Y - V, Y + 2U: the parts of the factors above 2^16.
  const __m256i red16 = _mm256_add_epi16(_mm256_add_epi16(UpperWords(evenLuma, oddLuma, red), luma),
                                         _mm256_add_epi16(v, v));
  const __m256i green16 = _mm256_sub_epi16(_mm256_add_epi16(UpperWords(evenLuma, oddLuma, green), luma), v);
  const __m256i blue16 = _mm256_add_epi16(_mm256_add_epi16(UpperWords(evenLuma, oddLuma, blue), luma),
                                          _mm256_add_epi16(u, u));
  static_assert(kRed.vHigh == 2 && kGreen.vHigh == -1 && kBlue.uHigh == 2);

  // Saturating packs clamp to 0..255; each half keeps its own 8 pixels.
  const __m256i blueGreen = _mm256_packus_epi16(blue16, green16);
  const __m256i reds = _mm256_packus_epi16(red16, red16);
  const __m256i head = _mm256_or_si256(_mm256_shuffle_epi8(blueGreen, c.blueGreenHead),
                                       _mm256_shuffle_epi8(reds, c.redHead));
  const __m256i tail = _mm256_or_si256(_mm256_shuffle_epi8(blueGreen, c.blueGreenTail),
                                       _mm256_shuffle_epi8(reds, c.redTail));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(head));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_castsi256_si128(tail));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 24), _mm256_extracti128_si256(head, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 40), _mm256_extracti128_si256(tail, 1));
}

template <bool kUyvy>
VEXMIRA_YUV_AVX2 void PackedToBgr(const std::uint8_t* yuv, std::size_t yuvStride, int width, int height,
                                  MutableBgrRows bgr) {
  const YuvToBgrConstants constants{LoadTable(kFirstWord),     LoadTable(kSecondWord), LoadTable(kBlueGreenHead),
                                    LoadTable(kRedHead),       LoadTable(kBlueGreenTail), LoadTable(kRedTail)};
  const int blocks = width / kBlock;
  const int done = blocks * kBlock;
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* in = yuv + static_cast<std::size_t>(row) * yuvStride;
    std::uint8_t* out = bgr.first + row * bgr.stride;
    for (int block = 0; block < blocks; ++block) {
      PackedBlockToBgr<kUyvy>(in + 2 * kBlock * block, out + 3 * kBlock * block, constants);
    }
    if (kUyvy) {
      UyvyRowToBgr(in + 2 * done, width - done, out + 3 * done);
    } else {
      YuyvRowToBgr(in + 2 * done, width - done, out + 3 * done);
    }
  }
}

// BGR to YUV. The 48 bytes of 16 pixels are read as two vectors of four
// 12-byte groups: pixels 0-3 and 8-11 (from bytes 0 and 24), pixels 4-7
// and 12-15 (from bytes 12 and 32, the last group 4 bytes into its half,
// so nothing past the 48 bytes is read). Each pixel becomes a 32-bit lane
// of blue and green words, and one of green and red.
//
// Luma: the green factor is split in two words; the value (plus 16 and the
// rounding half) is exact in 32 bits, its byte 2 the result. Chroma: each
// pixel's weighted sum is exact in 32 bits; those of a pair (2x2 block)
// are added, then rounded, as the scalar loop does with the summed colours.
constexpr int kGreenFirst = kYg / 2 + 1;
constexpr int kGreenSecond = kYg - kGreenFirst;
static_assert(FitsWord(kGreenFirst) && FitsWord(kGreenSecond));
static_assert(FitsWord(kUr) && FitsWord(kUg) && FitsWord(kUb) && FitsWord(kVr) && FitsWord(kVg) && FitsWord(kVb));
constexpr int kLumaConstant = kHalf + (16 << kShift);

// The words (first, second) of the four pixels of each half, whose groups
// start `lowOffset` and `highOffset` bytes into the halves; channels 0
// blue, 1 green, 2 red.
constexpr ByteTable WordGather(int lowOffset, int highOffset, int first, int second) {
  ByteTable table{};
  for (int half = 0; half < 2; ++half) {
    const int offset = half == 0 ? lowOffset : highOffset;
    for (int pixel = 0; pixel < 4; ++pixel) {
      const int at = 16 * half + 4 * pixel;
      table[at] = static_cast<std::uint8_t>(offset + 3 * pixel + first);
      table[at + 1] = kZero;
      table[at + 2] = static_cast<std::uint8_t>(offset + 3 * pixel + second);
      table[at + 3] = kZero;
    }
  }
  return table;
}
constexpr ByteTable kFrontBlueGreen = WordGather(0, 0, 0, 1);
constexpr ByteTable kFrontGreenRed = WordGather(0, 0, 1, 2);
constexpr ByteTable kBackBlueGreen = WordGather(0, 4, 0, 1);
constexpr ByteTable kBackGreenRed = WordGather(0, 4, 1, 2);

struct BgrToYuvConstants {
  __m256i frontBlueGreen, frontGreenRed, backBlueGreen, backGreenRed;
};

VEXMIRA_YUV_AVX2 inline BgrToYuvConstants LoadBgrToYuvConstants() {
  return {LoadTable(kFrontBlueGreen), LoadTable(kFrontGreenRed), LoadTable(kBackBlueGreen), LoadTable(kBackGreenRed)};
}

// 16 pixels as words: the front vectors hold pixels 0-3 and 8-11, the back
// ones 4-7 and 12-15.
struct PixelWords {
  __m256i frontBlueGreen, frontGreenRed, backBlueGreen, backGreenRed;
};

VEXMIRA_YUV_AVX2 inline __m256i LoadHalves(const std::uint8_t* low, const std::uint8_t* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

VEXMIRA_YUV_AVX2 inline PixelWords LoadPixels(const std::uint8_t* in, const BgrToYuvConstants& c) {
  const __m256i front = LoadHalves(in, in + 24);
  const __m256i back = LoadHalves(in + 12, in + 32);
  return {_mm256_shuffle_epi8(front, c.frontBlueGreen), _mm256_shuffle_epi8(front, c.frontGreenRed),
          _mm256_shuffle_epi8(back, c.backBlueGreen), _mm256_shuffle_epi8(back, c.backGreenRed)};
}

// Luma plus 16, rounded, in byte 2 of each lane (byte 3 is zero).
VEXMIRA_YUV_AVX2 inline __m256i Luma(__m256i blueGreen, __m256i greenRed) {
  return _mm256_add_epi32(
      _mm256_add_epi32(_mm256_madd_epi16(blueGreen, _mm256_set1_epi32(Words(kYb, kGreenFirst))),
                       _mm256_madd_epi16(greenRed, _mm256_set1_epi32(Words(kGreenSecond, kYr)))),
      _mm256_set1_epi32(kLumaConstant));
}

// The lumas of 16 pixels as words, in pixel order within each half.
VEXMIRA_YUV_AVX2 inline __m256i LumaWords(const PixelWords& p) {
  return _mm256_packus_epi32(_mm256_srli_epi32(Luma(p.frontBlueGreen, p.frontGreenRed), 16),
                             _mm256_srli_epi32(Luma(p.backBlueGreen, p.backGreenRed), 16));
}

// The chroma factors' sum over each pixel (lane), unrounded.
VEXMIRA_YUV_AVX2 inline __m256i Weighted(__m256i blueGreen, __m256i greenRed, int cb, int cg, int cr) {
  return _mm256_add_epi32(_mm256_madd_epi16(blueGreen, _mm256_set1_epi32(Words(cb, cg))),
                          _mm256_madd_epi16(greenRed, _mm256_set1_epi32(Words(0, cr))));
}

// Chroma of the pairs of columns, of sums of 2^countShift pixels (words
// blue and green, green and red), plus 128 and rounded, as a word per lane:
// pairs 0-3 in the low half, 4-7 in the high one.
VEXMIRA_YUV_AVX2 inline __m256i PairChroma(__m256i frontBlueGreen, __m256i frontGreenRed, __m256i backBlueGreen,
                                           __m256i backGreenRed, int cb, int cg, int cr, int countShift) {
  const int shift = kShift + countShift;
  const __m256i sums = _mm256_hadd_epi32(Weighted(frontBlueGreen, frontGreenRed, cb, cg, cr),
                                         Weighted(backBlueGreen, backGreenRed, cb, cg, cr));
  return _mm256_srli_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32((1 << (shift - 1)) + (128 << shift))), shift);
}
// Chroma stays within 16..240 for any pixels (the factors of a row sum to 0
// and each side is at most 112 / 255 of the range), so it needs no clamp.
static_assert(kUb * 255 / (1 << kShift) < 112 && (kUr + kUg) * 255 / (1 << kShift) > -113);
static_assert(kVr * 255 / (1 << kShift) < 112 && (kVg + kVb) * 255 / (1 << kShift) > -113);

// From bytes Y0..Y7 U0..U3 V0..V3 of each half to Y0 U0 Y1 V0 ...
constexpr ByteTable YuyvOrder() {
  ByteTable table{};
  for (int i = 0; i < 32; ++i) {
    const int pair = (i % 16) / 4;
    switch (i % 4) {
      case 0: table[i] = static_cast<std::uint8_t>(2 * pair); break;
      case 1: table[i] = static_cast<std::uint8_t>(8 + pair); break;
      case 2: table[i] = static_cast<std::uint8_t>(2 * pair + 1); break;
      default: table[i] = static_cast<std::uint8_t>(12 + pair); break;
    }
  }
  return table;
}
constexpr ByteTable kYuyvOrder = YuyvOrder();

VEXMIRA_YUV_AVX2 inline void BgrBlockToYuyv(const std::uint8_t* in, std::uint8_t* out, const BgrToYuvConstants& c,
                                            __m256i yuyvOrder) {
  const PixelWords p = LoadPixels(in, c);
  const __m256i u =
      PairChroma(p.frontBlueGreen, p.frontGreenRed, p.backBlueGreen, p.backGreenRed, kUb, kUg, kUr, 1);
  const __m256i v =
      PairChroma(p.frontBlueGreen, p.frontGreenRed, p.backBlueGreen, p.backGreenRed, kVb, kVg, kVr, 1);
  const __m256i bytes = _mm256_packus_epi16(LumaWords(p), _mm256_packus_epi32(u, v));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_shuffle_epi8(bytes, yuyvOrder));
}

VEXMIRA_YUV_AVX2 inline void BgrBlockToI420(const std::uint8_t* top, const std::uint8_t* bottom,
                                            std::uint8_t* lumaTop, std::uint8_t* lumaBottom, std::uint8_t* uRow,
                                            std::uint8_t* vRow, const BgrToYuvConstants& c) {
  const PixelWords upper = LoadPixels(top, c);
  const PixelWords lower = LoadPixels(bottom, c);
  // Top row's 16 lumas in the low half, the bottom row's in the high one.
  const __m256i luma = _mm256_permute4x64_epi64(_mm256_packus_epi16(LumaWords(upper), LumaWords(lower)),
                                                _MM_SHUFFLE(3, 1, 2, 0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lumaTop), _mm256_castsi256_si128(luma));
  if (lumaBottom != nullptr) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lumaBottom), _mm256_extracti128_si256(luma, 1));
  }
  // The colours of the two rows summed column by column (at most 510 a word).
  const __m256i frontBlueGreen = _mm256_add_epi16(upper.frontBlueGreen, lower.frontBlueGreen);
  const __m256i frontGreenRed = _mm256_add_epi16(upper.frontGreenRed, lower.frontGreenRed);
  const __m256i backBlueGreen = _mm256_add_epi16(upper.backBlueGreen, lower.backBlueGreen);
  const __m256i backGreenRed = _mm256_add_epi16(upper.backGreenRed, lower.backGreenRed);
  const __m256i u = PairChroma(frontBlueGreen, frontGreenRed, backBlueGreen, backGreenRed, kUb, kUg, kUr, 2);
  const __m256i v = PairChroma(frontBlueGreen, frontGreenRed, backBlueGreen, backGreenRed, kVb, kVg, kVr, 2);
  // Bytes U0-3 V0-3 (twice) in the low half, U4-7 V4-7 in the high one.
  const __m256i words = _mm256_packus_epi32(u, v);
  const __m256i bytes = _mm256_packus_epi16(words, words);
  const __m128i chroma =
      _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(uRow), chroma);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(vRow), _mm_unpackhi_epi64(chroma, chroma));
}

}  // namespace

bool Avx2YuvConversionsAvailable() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

VEXMIRA_YUV_AVX2 void PackedYuvToBgrAvx2(PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride,
                                         int width, int height, MutableBgrRows bgr) {
  if (order == PackedYuvOrder::Yuyv) {
    PackedToBgr<false>(yuv, yuvStride, width, height, bgr);
  } else {
    PackedToBgr<true>(yuv, yuvStride, width, height, bgr);
  }
}

VEXMIRA_YUV_AVX2 void BgrToYuyvAvx2(BgrRows bgr, int width, int height, std::uint8_t* yuyv, std::size_t yuvStride) {
  const BgrToYuvConstants constants = LoadBgrToYuvConstants();
  const __m256i yuyvOrder = LoadTable(kYuyvOrder);
  const int blocks = width / kBlock;
  const int done = blocks * kBlock;
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* in = bgr.first + row * bgr.stride;
    std::uint8_t* out = yuyv + static_cast<std::size_t>(row) * yuvStride;
    for (int block = 0; block < blocks; ++block) {
      BgrBlockToYuyv(in + 3 * kBlock * block, out + 2 * kBlock * block, constants, yuyvOrder);
    }
    BgrRowToYuyv(in + 3 * done, width - done, out + 2 * done);
  }
}

VEXMIRA_YUV_AVX2 void BgrToI420Avx2(BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride,
                                    std::uint8_t* u, std::uint8_t* v, std::size_t chromaStride) {
  const BgrToYuvConstants constants = LoadBgrToYuvConstants();
  const int blocks = width / kBlock;
  const int done = blocks * kBlock;
  for (int row = 0; row < height; row += 2) {
    const bool pairOfRows = row + 1 < height;
    const std::uint8_t* top = bgr.first + row * bgr.stride;
    const std::uint8_t* bottom = pairOfRows ? top + bgr.stride : top;
    std::uint8_t* lumaTop = y + static_cast<std::size_t>(row) * lumaStride;
    std::uint8_t* lumaBottom = pairOfRows ? lumaTop + lumaStride : nullptr;
    std::uint8_t* uRow = u + static_cast<std::size_t>(row / 2) * chromaStride;
    std::uint8_t* vRow = v + static_cast<std::size_t>(row / 2) * chromaStride;
    for (int block = 0; block < blocks; ++block) {
      const int x = kBlock * block;
      BgrBlockToI420(top + 3 * x, bottom + 3 * x, lumaTop + x, lumaBottom == nullptr ? nullptr : lumaBottom + x,
                     uRow + x / 2, vRow + x / 2, constants);
    }
    BgrRowsToI420(top + 3 * done, bottom + 3 * done, width - done, lumaTop + done,
                  lumaBottom == nullptr ? nullptr : lumaBottom + done, uRow + done / 2, vRow + done / 2);
  }
}

}  // namespace vexmira::devices

#else  // not x86: the scalar loops only

namespace vexmira::devices {

bool Avx2YuvConversionsAvailable() { return false; }

void PackedYuvToBgrAvx2(PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride, int width, int height,
                        MutableBgrRows bgr) {
  PackedYuvToBgrScalar(order, yuv, yuvStride, width, height, bgr);
}
void BgrToYuyvAvx2(BgrRows bgr, int width, int height, std::uint8_t* yuyv, std::size_t yuvStride) {
  BgrToYuyvScalar(bgr, width, height, yuyv, yuvStride);
}
void BgrToI420Avx2(BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride, std::uint8_t* u,
                   std::uint8_t* v, std::size_t chromaStride) {
  BgrToI420Scalar(bgr, width, height, y, lumaStride, u, v, chromaStride);
}

}  // namespace vexmira::devices

#endif
