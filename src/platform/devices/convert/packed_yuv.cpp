#include "platform/devices/convert/packed_yuv.h"

#include <cstdlib>

#include "platform/devices/convert/packed_yuv_rows.h"
#include "platform/devices/convert/packed_yuv_wide.h"

namespace vexmira::devices {

bool WideYuvConversionsChosen() {
  static const bool chosen = [] {
    const char* scalar = std::getenv(kScalarConversionsVariable);
    return WideYuvConversionsAvailable() && (scalar == nullptr || scalar[0] == '\0' || scalar[0] == '0');
  }();
  return chosen;
}

void PackedYuvToBgr(PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride, int width, int height,
                    MutableBgrRows bgr) {
  if (WideYuvConversionsChosen()) {
    PackedYuvToBgrWide(order, yuv, yuvStride, width, height, bgr);
  } else {
    PackedYuvToBgrScalar(order, yuv, yuvStride, width, height, bgr);
  }
}

void BgrToYuyv(BgrRows bgr, int width, int height, std::uint8_t* yuyv, std::size_t yuvStride) {
  if (WideYuvConversionsChosen()) {
    BgrToYuyvWide(bgr, width, height, yuyv, yuvStride);
  } else {
    BgrToYuyvScalar(bgr, width, height, yuyv, yuvStride);
  }
}

void BgrToI420(BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride, std::uint8_t* u,
               std::uint8_t* v, std::size_t chromaStride) {
  if (WideYuvConversionsChosen()) {
    BgrToI420Wide(bgr, width, height, y, lumaStride, u, v, chromaStride);
  } else {
    BgrToI420Scalar(bgr, width, height, y, lumaStride, u, v, chromaStride);
  }
}

void PackedYuvToBgrScalar(PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride, int width,
                          int height, MutableBgrRows bgr) {
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* in = yuv + static_cast<std::size_t>(row) * yuvStride;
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
  for (int row = 0; row < height; row += 2) {
    const bool pairOfRows = row + 1 < height;
    const std::uint8_t* top = bgr.first + row * bgr.stride;
    std::uint8_t* lumaTop = y + static_cast<std::size_t>(row) * lumaStride;
    yuv_rows::BgrRowsToI420(top, pairOfRows ? top + bgr.stride : top, width, lumaTop,
                            pairOfRows ? lumaTop + lumaStride : nullptr, u + static_cast<std::size_t>(row / 2) * chromaStride,
                            v + static_cast<std::size_t>(row / 2) * chromaStride);
  }
}

}  // namespace vexmira::devices
