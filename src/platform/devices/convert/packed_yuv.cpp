/*
 * Chooses once per process between scalar, AVX2 and AVX-512 versions of the packed-YUV-to-BGR,
 * BGR-to-YUYV and BGR-to-I420 conversions, and routes each call to the chosen version. The choice
 * is the fastest path the processor supports, unless an environment variable forces scalar. The On
 * variants take an explicit path and fall back to scalar when that path is unsupported. The scalar
 * versions walk the rows and hand each one to the per-row routines.
 */
#include "platform/devices/convert/packed_yuv.h"

#include <cstdlib>

#include "platform/devices/convert/packed_yuv_rows.h"
#include "platform/devices/convert/packed_yuv_wide.h"

namespace vexmira::devices {

bool YuvConversionPathAvailable(YuvConversionPath path) {
  // Probed on the first call and cached in function statics, whose initialisation C++ makes
  // thread-safe.
  static const bool avx2 = Avx2YuvConversionsAvailable();
  static const bool avx512 = Avx512YuvConversionsAvailable();
  switch (path) {
    case YuvConversionPath::Scalar: return true;
    case YuvConversionPath::Avx2: return avx2;
    case YuvConversionPath::Avx512: return avx512;
  }
  // Reached only for a value outside the enumerators.
  return false;
}

YuvConversionPath FastestYuvConversionPath() {
  // Widest first: AVX-512, then AVX2, then scalar.
  if (YuvConversionPathAvailable(YuvConversionPath::Avx512)) return YuvConversionPath::Avx512;
  if (YuvConversionPathAvailable(YuvConversionPath::Avx2)) return YuvConversionPath::Avx2;
  return YuvConversionPath::Scalar;
}

YuvConversionPath ChosenYuvConversionPath() {
  static const YuvConversionPath chosen = [] {
    const char* scalar = std::getenv(kScalarConversionsVariable);
    // Any non-empty value that doesn't start with '0' forces scalar: "1" or "yes" does, while "0"
    // or an empty value doesn't.
    const bool forced = scalar != nullptr && scalar[0] != '\0' && scalar[0] != '0';
    return forced ? YuvConversionPath::Scalar : FastestYuvConversionPath();
  }();
  return chosen;
}

// The frame converter calls this to decide between this file's loop and libswscale for packed
// 4:2:2.
bool WideYuvConversionsChosen() { return ChosenYuvConversionPath() != YuvConversionPath::Scalar; }

void PackedYuvToBgrOn(YuvConversionPath path, PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride,
                      int width, int height, MutableBgrRows bgr) {
  // A path the processor lacks falls back to the scalar version.
  if (!YuvConversionPathAvailable(path)) path = YuvConversionPath::Scalar;
  switch (path) {
    case YuvConversionPath::Avx512: PackedYuvToBgrAvx512(order, yuv, yuvStride, width, height, bgr); return;
    case YuvConversionPath::Avx2: PackedYuvToBgrAvx2(order, yuv, yuvStride, width, height, bgr); return;
    case YuvConversionPath::Scalar: break;
  }
  PackedYuvToBgrScalar(order, yuv, yuvStride, width, height, bgr);
}

void BgrToYuyvOn(YuvConversionPath path, BgrRows bgr, int width, int height, std::uint8_t* yuyv,
                 std::size_t yuvStride) {
  if (!YuvConversionPathAvailable(path)) path = YuvConversionPath::Scalar;
  switch (path) {
    case YuvConversionPath::Avx512: BgrToYuyvAvx512(bgr, width, height, yuyv, yuvStride); return;
    case YuvConversionPath::Avx2: BgrToYuyvAvx2(bgr, width, height, yuyv, yuvStride); return;
    case YuvConversionPath::Scalar: break;
  }
  BgrToYuyvScalar(bgr, width, height, yuyv, yuvStride);
}

void BgrToI420On(YuvConversionPath path, BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride,
                 std::uint8_t* u, std::uint8_t* v, std::size_t chromaStride) {
  if (!YuvConversionPathAvailable(path)) path = YuvConversionPath::Scalar;
  switch (path) {
    case YuvConversionPath::Avx512: BgrToI420Avx512(bgr, width, height, y, lumaStride, u, v, chromaStride); return;
    case YuvConversionPath::Avx2: BgrToI420Avx2(bgr, width, height, y, lumaStride, u, v, chromaStride); return;
    case YuvConversionPath::Scalar: break;
  }
  BgrToI420Scalar(bgr, width, height, y, lumaStride, u, v, chromaStride);
}

// Uses the process-wide choice; the On variants let a caller pick a path, for example to compare
// them.
void PackedYuvToBgr(PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride, int width, int height,
                    MutableBgrRows bgr) {
  PackedYuvToBgrOn(ChosenYuvConversionPath(), order, yuv, yuvStride, width, height, bgr);
}

void BgrToYuyv(BgrRows bgr, int width, int height, std::uint8_t* yuyv, std::size_t yuvStride) {
  BgrToYuyvOn(ChosenYuvConversionPath(), bgr, width, height, yuyv, yuvStride);
}

void BgrToI420(BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride, std::uint8_t* u,
               std::uint8_t* v, std::size_t chromaStride) {
  BgrToI420On(ChosenYuvConversionPath(), bgr, width, height, y, lumaStride, u, v, chromaStride);
}

void PackedYuvToBgrScalar(PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride, int width,
                          int height, MutableBgrRows bgr) {
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* in = yuv + static_cast<std::size_t>(row) * yuvStride;
    // A negative stride, such as MapPlanes gives bottom-up RGB, walks the output upwards from the
    // last row.
    std::uint8_t* out = bgr.first + row * bgr.stride;
    if (order == PackedYuvOrder::Yuyv) {
      yuv_rows::YuyvRowToBgr(in, width, out);
    } else {
      yuv_rows::UyvyRowToBgr(in, width, out);
    }
  }
}

void BgrToYuyvScalar(BgrRows bgr, int width, int height, std::uint8_t* yuyv, std::size_t yuvStride) {
  for (int row = 0; row < height; ++row) {
    yuv_rows::BgrRowToYuyv(bgr.first + row * bgr.stride, width, yuyv + static_cast<std::size_t>(row) * yuvStride);
  }
}

void BgrToI420Scalar(BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride, std::uint8_t* u,
                     std::uint8_t* v, std::size_t chromaStride) {
  // Works two rows at a time, sharing one chroma row: the row pair r and r+1 writes chroma row
  // r/2.
  for (int row = 0; row < height; row += 2) {
    // With an odd height, the last row stands in for both rows and no second luma row is given.
    const bool pairOfRows = row + 1 < height;
    const std::uint8_t* top = bgr.first + row * bgr.stride;
    std::uint8_t* lumaTop = y + static_cast<std::size_t>(row) * lumaStride;
    yuv_rows::BgrRowsToI420(top, pairOfRows ? top + bgr.stride : top, width, lumaTop,
                            pairOfRows ? lumaTop + lumaStride : nullptr, u + static_cast<std::size_t>(row / 2) * chromaStride,
                            v + static_cast<std::size_t>(row / 2) * chromaStride);
  }
}

}  // namespace vexmira::devices
