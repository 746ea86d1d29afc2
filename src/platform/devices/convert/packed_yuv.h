#pragma once
// Single-pass conversions between BGR24 rows and the YUV layouts cameras
// and their readers use, ITU-R BT.601 limited range (as webcams deliver and
// readers of a camera expect), at one size: no scaling, no filtering.
//
// Rounding: 16-bit fixed-point coefficients, rounded to nearest. Chroma of
// a 4:2:2 pair (or a 4:2:0 block) is taken from the average of its pixels'
// colours; at an odd width or height the last pixel (row) stands alone.
//
// Rows are given by their first byte and their distance (negative for a
// picture stored bottom-up).

#include <cstddef>
#include <cstdint>

namespace vexmira::devices {

struct BgrRows {
  const std::uint8_t* first;  // the top row of the picture
  std::ptrdiff_t stride;
};

struct MutableBgrRows {
  std::uint8_t* first;  // the top row of the picture
  std::ptrdiff_t stride;
};

// Packed 4:2:2 source layouts.
enum class PackedYuvOrder {
  Yuyv,  // Y0 U Y1 V
  Uyvy,  // U Y0 V Y1
};

// `width` x `height` pixels of packed 4:2:2 (rows of `yuvStride` bytes) to BGR24.
void PackedYuvToBgr(PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride, int width, int height,
                    MutableBgrRows bgr);

// BGR24 to packed YUYV (rows of `yuvStride` bytes, at least 4 x ceil(width / 2)).
void BgrToYuyv(BgrRows bgr, int width, int height, std::uint8_t* yuyv, std::size_t yuvStride);

// BGR24 to planar 4:2:0 (I420): the Y plane (rows of `lumaStride`), then U
// and V planes of ceil(width / 2) x ceil(height / 2) with rows of `chromaStride`.
void BgrToI420(BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride, std::uint8_t* u,
               std::uint8_t* v, std::size_t chromaStride);

}  // namespace vexmira::devices
