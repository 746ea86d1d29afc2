#pragma once
// The SIMD loops of the YUV conversions and the choice among them. Each set
// converts a block of pixels at a time and hands the pixels left at the end
// of a row to the scalar row loops (packed_yuv_rows.h); every path gives the
// very bytes of the scalar one.

#include <cstddef>
#include <cstdint>

#include "platform/devices/convert/packed_yuv.h"

namespace vexmira::devices {

enum class YuvConversionPath {
  Scalar,  // one pixel at a time, on any processor
  Avx2,    // 16 pixels a step
  Avx512,  // AVX-512 F, BW and VBMI: 32 pixels a step
};

// Whether this processor runs the path (Scalar always; the others never off x86).
bool YuvConversionPathAvailable(YuvConversionPath path);

// The fastest path this processor runs: AVX-512, else AVX2, else scalar.
YuvConversionPath FastestYuvConversionPath();

// The path the conversions of packed_yuv.h take: the fastest, or the scalar
// one where VEXMIRA_SCALAR_CONVERSIONS=1 (read once, at the first call).
YuvConversionPath ChosenYuvConversionPath();

// The conversions through the given path; where the processor lacks it,
// through the scalar loops.
void PackedYuvToBgrOn(YuvConversionPath path, PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride,
                      int width, int height, MutableBgrRows bgr);
void BgrToYuyvOn(YuvConversionPath path, BgrRows bgr, int width, int height, std::uint8_t* yuyv,
                 std::size_t yuvStride);
void BgrToI420On(YuvConversionPath path, BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride,
                 std::uint8_t* u, std::uint8_t* v, std::size_t chromaStride);

// Each set of loops; call them only where their ...Available() holds.
bool Avx512YuvConversionsAvailable();
void PackedYuvToBgrAvx512(PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride, int width,
                          int height, MutableBgrRows bgr);
void BgrToYuyvAvx512(BgrRows bgr, int width, int height, std::uint8_t* yuyv, std::size_t yuvStride);
void BgrToI420Avx512(BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride, std::uint8_t* u,
                     std::uint8_t* v, std::size_t chromaStride);

bool Avx2YuvConversionsAvailable();
void PackedYuvToBgrAvx2(PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride, int width, int height,
                        MutableBgrRows bgr);
void BgrToYuyvAvx2(BgrRows bgr, int width, int height, std::uint8_t* yuyv, std::size_t yuvStride);
void BgrToI420Avx2(BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride, std::uint8_t* u,
                   std::uint8_t* v, std::size_t chromaStride);

}  // namespace vexmira::devices
