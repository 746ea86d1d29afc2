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
//
// Where the processor has AVX-512 (BW and VBMI), 32 pixels are converted at
// a time, else where it has AVX2, 16; the results are the same bytes as the
// one-pixel-at-a-time loops.

#include <cstddef>
#include <cstdint>

namespace vexmira::devices {

// Set to 1, the conversions run one pixel at a time even where the
// processor has wide (AVX-512 or AVX2) loops (read once, at the first conversion), so the
// scalar loops can be tested and measured on any machine.
inline constexpr const char* kScalarConversionsVariable = "VEXMIRA_SCALAR_CONVERSIONS";

// Whether wide loops (AVX-512 or AVX2) run: the processor has one of them
// and they are not turned off.
bool WideYuvConversionsChosen();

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

// The same conversions one pixel at a time, on any processor.
void PackedYuvToBgrScalar(PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride, int width,
                          int height, MutableBgrRows bgr);
void BgrToYuyvScalar(BgrRows bgr, int width, int height, std::uint8_t* yuyv, std::size_t yuvStride);
void BgrToI420Scalar(BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride, std::uint8_t* u,
                     std::uint8_t* v, std::size_t chromaStride);

}  // namespace vexmira::devices
