#pragma once
// The fixed-point coefficients of the YUV conversions and the one-row
// loops every implementation shares: the wide loops hand the pixels left
// at the end of a row to these, so both give the same bytes.

#include <cstdint>

namespace vexmira::devices::yuv_rows {

// BT.601 limited range, scaled by 2^16.
inline constexpr int kShift = 16;
inline constexpr int kHalf = 1 << (kShift - 1);

inline constexpr int kYr = 16829, kYg = 33039, kYb = 6416;
inline constexpr int kUr = -9714, kUg = -19070, kUb = 28784;
inline constexpr int kVr = 28784, kVg = -24103, kVb = -4681;

inline constexpr int kLuma = 76309;             // 255 / 219
inline constexpr int kRv = 104597;              // to red from V
inline constexpr int kGu = 25675, kGv = 53279;  // from green
inline constexpr int kBu = 132201;              // to blue from U

inline std::uint8_t Clamp(int value) {
  return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

inline std::uint8_t LumaOf(int b, int g, int r) {
  return static_cast<std::uint8_t>(((kYr * r + kYg * g + kYb * b + kHalf) >> kShift) + 16);
}

// Chroma of the sum of 2^countShift pixels (1, 2 or 4).
inline std::uint8_t UOf(int b, int g, int r, int countShift) {
  const int shift = kShift + countShift;
  return Clamp(((kUr * r + kUg * g + kUb * b + (1 << (shift - 1))) >> shift) + 128);
}
inline std::uint8_t VOf(int b, int g, int r, int countShift) {
  const int shift = kShift + countShift;
  return Clamp(((kVr * r + kVg * g + kVb * b + (1 << (shift - 1))) >> shift) + 128);
}

inline void PutBgr(std::uint8_t* out, int luma, int red, int green, int blue) {
  out[0] = Clamp((luma + blue) >> kShift);
  out[1] = Clamp((luma + green) >> kShift);
  out[2] = Clamp((luma + red) >> kShift);
}

// One row of `width` packed 4:2:2 pixels to BGR24; the byte offsets of the
// pair's samples are template arguments.
template <int kY0, int kU, int kY1, int kV>
void PackedRowToBgr(const std::uint8_t* in, int width, std::uint8_t* out) {
  const int pairs = width / 2;
  for (int pair = 0; pair < pairs; ++pair, in += 4, out += 6) {
    const int u = in[kU] - 128;
    const int v = in[kV] - 128;
    const int red = kRv * v + kHalf;
    const int green = -kGu * u - kGv * v + kHalf;
    const int blue = kBu * u + kHalf;
    PutBgr(out, kLuma * (in[kY0] - 16), red, green, blue);
    PutBgr(out + 3, kLuma * (in[kY1] - 16), red, green, blue);
  }
  if (width % 2 != 0) {
    const int u = in[kU] - 128;
    const int v = in[kV] - 128;
    PutBgr(out, kLuma * (in[kY0] - 16), kRv * v + kHalf, -kGu * u - kGv * v + kHalf, kBu * u + kHalf);
  }
}

inline void YuyvRowToBgr(const std::uint8_t* in, int width, std::uint8_t* out) {
  PackedRowToBgr<0, 1, 2, 3>(in, width, out);
}
inline void UyvyRowToBgr(const std::uint8_t* in, int width, std::uint8_t* out) {
  PackedRowToBgr<1, 0, 3, 2>(in, width, out);
}

// One row of `width` BGR24 pixels to YUYV; a last odd pixel gets its own chroma.
inline void BgrRowToYuyv(const std::uint8_t* in, int width, std::uint8_t* out) {
  const int pairs = width / 2;
  for (int pair = 0; pair < pairs; ++pair, in += 6, out += 4) {
    const int b = in[0] + in[3];
    const int g = in[1] + in[4];
    const int r = in[2] + in[5];
    out[0] = LumaOf(in[0], in[1], in[2]);
    out[1] = UOf(b, g, r, 1);
    out[2] = LumaOf(in[3], in[4], in[5]);
    out[3] = VOf(b, g, r, 1);
  }
  if (width % 2 != 0) {
    const std::uint8_t luma = LumaOf(in[0], in[1], in[2]);
    out[0] = luma;
    out[1] = UOf(in[0], in[1], in[2], 0);
    out[2] = luma;
    out[3] = VOf(in[0], in[1], in[2], 0);
  }
}

// Two rows (or one: `bottom` == `top` and `lumaBottom` null) of `width`
// BGR24 pixels to their luma rows and one row of 4:2:0 chroma.
inline void BgrRowsToI420(const std::uint8_t* top, const std::uint8_t* bottom, int width, std::uint8_t* lumaTop,
                          std::uint8_t* lumaBottom, std::uint8_t* uRow, std::uint8_t* vRow) {
  for (int x = 0; x < width; x += 2) {
    const bool pairOfColumns = x + 1 < width;
    const std::uint8_t* a = top + 3 * x;
    const std::uint8_t* b = pairOfColumns ? a + 3 : a;
    const std::uint8_t* c = bottom + 3 * x;
    const std::uint8_t* d = pairOfColumns ? c + 3 : c;
    lumaTop[x] = LumaOf(a[0], a[1], a[2]);
    if (pairOfColumns) lumaTop[x + 1] = LumaOf(b[0], b[1], b[2]);
    if (lumaBottom != nullptr) {
      lumaBottom[x] = LumaOf(c[0], c[1], c[2]);
      if (pairOfColumns) lumaBottom[x + 1] = LumaOf(d[0], d[1], d[2]);
    }
    const int sumB = a[0] + b[0] + c[0] + d[0];
    const int sumG = a[1] + b[1] + c[1] + d[1];
    const int sumR = a[2] + b[2] + c[2] + d[2];
    uRow[x / 2] = UOf(sumB, sumG, sumR, 2);
    vRow[x / 2] = VOf(sumB, sumG, sumR, 2);
  }
}

}  // namespace vexmira::devices::yuv_rows
