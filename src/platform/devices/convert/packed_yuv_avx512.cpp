#include <array>

#include "platform/devices/convert/packed_yuv_rows.h"
#include "platform/devices/convert/packed_yuv_wide.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

// GCC 12 takes the intrinsics' deliberately undefined vectors (the unused
// source of an unmasked shift or insert) for uninitialised ones.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace vexmira::devices {
namespace {

using namespace yuv_rows;

#define VEXMIRA_YUV_WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi")))

constexpr int kBlock = 32;  // pixels per step

// Two 16-bit words as the 32-bit lane that holds them (first word low).
constexpr int Words(int low, int high) {
  return static_cast<int>((static_cast<std::uint32_t>(high) << 16) | (static_cast<std::uint32_t>(low) & 0xffffu));
}

using ByteTable = std::array<std::uint8_t, 64>;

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
constexpr bool FitsWord(int value) { return value >= -32768 && value <= 32767; }
static_assert(FitsWord(kLumaLow) && FitsWord(kRed.vLow) && FitsWord(kGreen.uLow) && FitsWord(kGreen.vLow) &&
              FitsWord(kBlue.uLow));
static_assert(kRed.uHigh == 0 && kRed.uLow == 0 && kBlue.vHigh == 0 && kBlue.vLow == 0 && kGreen.uHigh == 0);

// Where output byte o of 32 BGR pixels is found among the packed blue and
// green (first table) and red (second) bytes: packing words to bytes keeps
// each 128-bit lane, 8 pixels of each of its two sources.
constexpr ByteTable BgrGather(int part) {
  ByteTable table{};
  for (int i = 0; i < 64; ++i) {
    const int o = 64 * part + i;
    const int pixel = (o / 3) % kBlock;
    const int lane = pixel / 8;
    const int at = 16 * lane + pixel % 8;
    switch (o % 3) {
      case 0: table[i] = static_cast<std::uint8_t>(at); break;
      case 1: table[i] = static_cast<std::uint8_t>(at + 8); break;
      default: table[i] = static_cast<std::uint8_t>(64 + at); break;
    }
  }
  return table;
}
constexpr ByteTable kBgrFirst = BgrGather(0);
constexpr ByteTable kBgrSecond = BgrGather(1);

// Copies word `word` (0 or 1) of each 32-bit lane to both its words.
constexpr ByteTable DuplicateWord(int word) {
  ByteTable table{};
  for (int i = 0; i < 64; ++i) table[i] = static_cast<std::uint8_t>((i % 16) / 4 * 4 + 2 * word + i % 2);
  return table;
}
constexpr ByteTable kFirstWord = DuplicateWord(0);
constexpr ByteTable kSecondWord = DuplicateWord(1);

VEXMIRA_YUV_WIDE inline __m512i LoadTable(const ByteTable& table) { return _mm512_loadu_si512(table.data()); }

struct YuvToBgrConstants {
  __m512i bgrFirst, bgrSecond, firstWord, secondWord;
};

// The upper words of the two pixels' sums, in pixel order.
VEXMIRA_YUV_WIDE inline __m512i UpperWords(__m512i evenLuma, __m512i oddLuma, __m512i chroma) {
  return _mm512_mask_blend_epi16(0xAAAAAAAAu, _mm512_srli_epi32(_mm512_add_epi32(evenLuma, chroma), 16),
                                 _mm512_add_epi32(oddLuma, chroma));
}

template <bool kUyvy>
VEXMIRA_YUV_WIDE inline void PackedBlockToBgr(const std::uint8_t* in, std::uint8_t* out, const YuvToBgrConstants& c) {
  const __m512i x = _mm512_loadu_si512(in);
  const __m512i lowBytes = _mm512_set1_epi32(0x00ff00ff);
  // Words: Y0 Y1 and U V of each pair.
  const __m512i luma = kUyvy ? _mm512_srli_epi16(x, 8) : _mm512_and_si512(x, lowBytes);
  const __m512i chroma = kUyvy ? _mm512_and_si512(x, lowBytes) : _mm512_srli_epi16(x, 8);

  const __m512i evenLuma = _mm512_madd_epi16(luma, _mm512_set1_epi32(Words(kLumaLow, 0)));
  const __m512i oddLuma = _mm512_madd_epi16(luma, _mm512_set1_epi32(Words(0, kLumaLow)));
  const __m512i red = _mm512_add_epi32(_mm512_madd_epi16(chroma, _mm512_set1_epi32(Words(0, kRed.vLow))),
                                       _mm512_set1_epi32(kRed.constant));
  const __m512i green =
      _mm512_add_epi32(_mm512_madd_epi16(chroma, _mm512_set1_epi32(Words(kGreen.uLow, kGreen.vLow))),
                       _mm512_set1_epi32(kGreen.constant));
  const __m512i blue = _mm512_add_epi32(_mm512_madd_epi16(chroma, _mm512_set1_epi32(Words(kBlue.uLow, 0))),
                                        _mm512_set1_epi32(kBlue.constant));

  const __m512i u = _mm512_shuffle_epi8(chroma, c.firstWord);
  const __m512i v = _mm512_shuffle_epi8(chroma, c.secondWord);
  // Y + 2V, Y - V, Y + 2U: the parts of the factors above 2^16.
  const __m512i red16 = _mm512_add_epi16(_mm512_add_epi16(UpperWords(evenLuma, oddLuma, red), luma),
                                         _mm512_add_epi16(v, v));
  const __m512i green16 = _mm512_sub_epi16(_mm512_add_epi16(UpperWords(evenLuma, oddLuma, green), luma), v);
  const __m512i blue16 = _mm512_add_epi16(_mm512_add_epi16(UpperWords(evenLuma, oddLuma, blue), luma),
                                          _mm512_add_epi16(u, u));
  static_assert(kRed.vHigh == 2 && kGreen.vHigh == -1 && kBlue.uHigh == 2);

  // Saturating packs clamp to 0..255.
  const __m512i blueGreen = _mm512_packus_epi16(blue16, green16);
  const __m512i reds = _mm512_packus_epi16(red16, red16);
  _mm512_storeu_si512(out, _mm512_permutex2var_epi8(blueGreen, c.bgrFirst, reds));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64),
                      _mm512_castsi512_si256(_mm512_permutex2var_epi8(blueGreen, c.bgrSecond, reds)));
}

template <bool kUyvy>
VEXMIRA_YUV_WIDE void PackedToBgr(const std::uint8_t* yuv, std::size_t yuvStride, int width, int height,
                                  MutableBgrRows bgr) {
  const YuvToBgrConstants constants{LoadTable(kBgrFirst), LoadTable(kBgrSecond), LoadTable(kFirstWord),
                                    LoadTable(kSecondWord)};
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

// BGR to YUV. Luma: the green factor is split in two words; the value
// (plus 16 and the rounding half) is exact in 32 bits, its byte 2 the result.
// Chroma of a pair comes from the word sums of its two pixels.
constexpr int kGreenFirst = kYg / 2 + 1;
constexpr int kGreenSecond = kYg - kGreenFirst;
static_assert(FitsWord(kGreenFirst) && FitsWord(kGreenSecond));
constexpr int kLumaConstant = kHalf + (16 << kShift);

// Gathers, from 96 bytes of 32 BGR pixels, the words (first, second) of the
// even (`odd` false) or odd pixels into the 16 lanes; channels 0 blue, 1
// green, 2 red. The odd bytes are zeroed by the gather's mask.
constexpr ByteTable WordGather(bool odd, int first, int second) {
  ByteTable table{};
  for (int lane = 0; lane < 16; ++lane) {
    const int pixel = 2 * lane + (odd ? 1 : 0);
    table[4 * lane] = static_cast<std::uint8_t>(3 * pixel + first);
    table[4 * lane + 2] = static_cast<std::uint8_t>(3 * pixel + second);
  }
  return table;
}
constexpr ByteTable kEvenBlueGreen = WordGather(false, 0, 1);
constexpr ByteTable kEvenGreenRed = WordGather(false, 1, 2);
constexpr ByteTable kOddBlueGreen = WordGather(true, 0, 1);
constexpr ByteTable kOddGreenRed = WordGather(true, 1, 2);
constexpr __mmask64 kEvenBytes = 0x5555555555555555ull;

struct BgrToYuvConstants {
  __m512i evenBlueGreen, evenGreenRed, oddBlueGreen, oddGreenRed;
};

VEXMIRA_YUV_WIDE inline BgrToYuvConstants LoadBgrToYuvConstants() {
  return {LoadTable(kEvenBlueGreen), LoadTable(kEvenGreenRed), LoadTable(kOddBlueGreen), LoadTable(kOddGreenRed)};
}

// 32 pixels as words: blue and green, green and red of the even and the odd pixels.
struct PixelWords {
  __m512i evenBlueGreen, evenGreenRed, oddBlueGreen, oddGreenRed;
};

VEXMIRA_YUV_WIDE inline PixelWords LoadPixels(const std::uint8_t* in, const BgrToYuvConstants& c) {
  const __m512i first = _mm512_loadu_si512(in);
  const __m512i second = _mm512_zextsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 64)));
  return {_mm512_maskz_permutex2var_epi8(kEvenBytes, first, c.evenBlueGreen, second),
          _mm512_maskz_permutex2var_epi8(kEvenBytes, first, c.evenGreenRed, second),
          _mm512_maskz_permutex2var_epi8(kEvenBytes, first, c.oddBlueGreen, second),
          _mm512_maskz_permutex2var_epi8(kEvenBytes, first, c.oddGreenRed, second)};
}

// Luma plus 16, rounded, in byte 2 of each lane.
VEXMIRA_YUV_WIDE inline __m512i Luma(__m512i blueGreen, __m512i greenRed) {
  return _mm512_add_epi32(
      _mm512_add_epi32(_mm512_madd_epi16(blueGreen, _mm512_set1_epi32(Words(kYb, kGreenFirst))),
                       _mm512_madd_epi16(greenRed, _mm512_set1_epi32(Words(kGreenSecond, kYr)))),
      _mm512_set1_epi32(kLumaConstant));
}

// Chroma of sums of 2^countShift pixels (words blue and green, green and
// red), plus 128 and rounded, in bits 16 + countShift and up.
VEXMIRA_YUV_WIDE inline __m512i Chroma(__m512i blueGreen, __m512i greenRed, int cb, int cg, int cr, int countShift) {
  const int shift = kShift + countShift;
  return _mm512_add_epi32(_mm512_add_epi32(_mm512_madd_epi16(blueGreen, _mm512_set1_epi32(Words(cb, cg))),
                                           _mm512_madd_epi16(greenRed, _mm512_set1_epi32(Words(0, cr)))),
                          _mm512_set1_epi32((1 << (shift - 1)) + (128 << shift)));
}
// Chroma stays within 16..240 for any pixels (the factors of a row sum to 0
// and each side is at most 112 / 255 of the range), so its bits need no clamp.
static_assert(kUb * 255 / (1 << kShift) < 112 && (kUr + kUg) * 255 / (1 << kShift) > -113);
static_assert(kVr * 255 / (1 << kShift) < 112 && (kVg + kVb) * 255 / (1 << kShift) > -113);

VEXMIRA_YUV_WIDE inline void BgrBlockToYuyv(const std::uint8_t* in, std::uint8_t* out, const BgrToYuvConstants& c) {
  const PixelWords p = LoadPixels(in, c);
  const __m512i evenLuma = Luma(p.evenBlueGreen, p.evenGreenRed);
  const __m512i oddLuma = Luma(p.oddBlueGreen, p.oddGreenRed);
  const __m512i blueGreen = _mm512_add_epi16(p.evenBlueGreen, p.oddBlueGreen);
  const __m512i greenRed = _mm512_add_epi16(p.evenGreenRed, p.oddGreenRed);
  const __m512i u = Chroma(blueGreen, greenRed, kUb, kUg, kUr, 1);  // bits 17..24
  const __m512i v = Chroma(blueGreen, greenRed, kVb, kVg, kVr, 1);
  // Bytes Y0 U of each pair, then Y1 V.
  const __m512i first =
      _mm512_mask_blend_epi8(0x2222222222222222ull, _mm512_srli_epi32(evenLuma, 16), _mm512_srli_epi32(u, 9));
  const __m512i second = _mm512_mask_blend_epi8(0x8888888888888888ull, oddLuma, _mm512_slli_epi32(v, 7));
  _mm512_storeu_si512(out, _mm512_mask_blend_epi8(0xCCCCCCCCCCCCCCCCull, first, second));
}

// Byte 2 of each lane of two vectors, alternating: the first's lane i at
// 2i, the second's at 2i + 1 (or, `interleave` false, all of the first's
// then all of the second's).
constexpr ByteTable SecondBytes(bool interleave) {
  ByteTable table{};
  for (int i = 0; i < 16; ++i) {
    if (interleave) {
      table[2 * i] = static_cast<std::uint8_t>(4 * i + 2);
      table[2 * i + 1] = static_cast<std::uint8_t>(64 + 4 * i + 2);
    } else {
      table[i] = static_cast<std::uint8_t>(4 * i + 2);
      table[16 + i] = static_cast<std::uint8_t>(64 + 4 * i + 2);
    }
  }
  return table;
}
constexpr ByteTable kLumaRow = SecondBytes(true);
constexpr ByteTable kChromaRows = SecondBytes(false);

VEXMIRA_YUV_WIDE inline void StoreLuma(const PixelWords& p, __m512i gather, std::uint8_t* out) {
  const __m512i bytes = _mm512_permutex2var_epi8(Luma(p.evenBlueGreen, p.evenGreenRed), gather,
                                                 Luma(p.oddBlueGreen, p.oddGreenRed));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_castsi512_si256(bytes));
}

VEXMIRA_YUV_WIDE inline void BgrBlockToI420(const std::uint8_t* top, const std::uint8_t* bottom,
                                            std::uint8_t* lumaTop, std::uint8_t* lumaBottom, std::uint8_t* uRow,
                                            std::uint8_t* vRow, const BgrToYuvConstants& c, __m512i lumaGather,
                                            __m512i chromaGather) {
  const PixelWords upper = LoadPixels(top, c);
  const PixelWords lower = LoadPixels(bottom, c);
  StoreLuma(upper, lumaGather, lumaTop);
  if (lumaBottom != nullptr) StoreLuma(lower, lumaGather, lumaBottom);
  const __m512i blueGreen = _mm512_add_epi16(_mm512_add_epi16(upper.evenBlueGreen, upper.oddBlueGreen),
                                             _mm512_add_epi16(lower.evenBlueGreen, lower.oddBlueGreen));
  const __m512i greenRed = _mm512_add_epi16(_mm512_add_epi16(upper.evenGreenRed, upper.oddGreenRed),
                                            _mm512_add_epi16(lower.evenGreenRed, lower.oddGreenRed));
  const __m512i u = _mm512_srli_epi32(Chroma(blueGreen, greenRed, kUb, kUg, kUr, 2), 2);  // byte 2
  const __m512i v = _mm512_srli_epi32(Chroma(blueGreen, greenRed, kVb, kVg, kVr, 2), 2);
  const __m512i chroma = _mm512_permutex2var_epi8(u, chromaGather, v);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(uRow), _mm512_castsi512_si128(chroma));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(vRow), _mm512_extracti32x4_epi32(chroma, 1));
}

}  // namespace

bool Avx512YuvConversionsAvailable() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
}

VEXMIRA_YUV_WIDE void PackedYuvToBgrAvx512(PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride,
                                         int width, int height, MutableBgrRows bgr) {
  if (order == PackedYuvOrder::Yuyv) {
    PackedToBgr<false>(yuv, yuvStride, width, height, bgr);
  } else {
    PackedToBgr<true>(yuv, yuvStride, width, height, bgr);
  }
}

VEXMIRA_YUV_WIDE void BgrToYuyvAvx512(BgrRows bgr, int width, int height, std::uint8_t* yuyv, std::size_t yuvStride) {
  const BgrToYuvConstants constants = LoadBgrToYuvConstants();
  const int blocks = width / kBlock;
  const int done = blocks * kBlock;
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* in = bgr.first + row * bgr.stride;
    std::uint8_t* out = yuyv + static_cast<std::size_t>(row) * yuvStride;
    for (int block = 0; block < blocks; ++block) {
      BgrBlockToYuyv(in + 3 * kBlock * block, out + 2 * kBlock * block, constants);
    }
    BgrRowToYuyv(in + 3 * done, width - done, out + 2 * done);
  }
}

VEXMIRA_YUV_WIDE void BgrToI420Avx512(BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride,
                                    std::uint8_t* u, std::uint8_t* v, std::size_t chromaStride) {
  const BgrToYuvConstants constants = LoadBgrToYuvConstants();
  const __m512i lumaGather = LoadTable(kLumaRow);
  const __m512i chromaGather = LoadTable(kChromaRows);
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
                     uRow + x / 2, vRow + x / 2, constants, lumaGather, chromaGather);
    }
    BgrRowsToI420(top + 3 * done, bottom + 3 * done, width - done, lumaTop + done,
                  lumaBottom == nullptr ? nullptr : lumaBottom + done, uRow + done / 2, vRow + done / 2);
  }
}

}  // namespace vexmira::devices

#else  // not x86: the scalar loops only

namespace vexmira::devices {

bool Avx512YuvConversionsAvailable() { return false; }

void PackedYuvToBgrAvx512(PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride, int width, int height,
                        MutableBgrRows bgr) {
  PackedYuvToBgrScalar(order, yuv, yuvStride, width, height, bgr);
}
void BgrToYuyvAvx512(BgrRows bgr, int width, int height, std::uint8_t* yuyv, std::size_t yuvStride) {
  BgrToYuyvScalar(bgr, width, height, yuyv, yuvStride);
}
void BgrToI420Avx512(BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride, std::uint8_t* u,
                   std::uint8_t* v, std::size_t chromaStride) {
  BgrToI420Scalar(bgr, width, height, y, lumaStride, u, v, chromaStride);
}

}  // namespace vexmira::devices

#endif
