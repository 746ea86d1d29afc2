/*
 * Converts BGR24 camera frames into YUYV or I420 pictures. Convert takes the single-pass path
 * through ConvertSameSize when the source and target sizes match and WideYuvConversionsChosen()
 * agrees. Otherwise it uses the one libswscale context held in m_context, which is reused from
 * call to call through sws_getCachedContext while the sizes stay the same. Both paths turn
 * bottom-up frames the right way up by starting at the last row and stepping with a negative
 * stride.
 */
#include "platform/devices/vcam/bgr_to_yuv.h"

#include "platform/devices/convert/packed_yuv.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

std::size_t YuvPicture::Bytes() const {
  const auto rows = static_cast<std::size_t>(height);
  // YUYV keeps its chroma inside the rows, so only the rows count. I420 adds two chroma planes: a
  // 5x3 picture takes 5*3 + 2*3*2 = 27 bytes.
  if (layout == YuvLayout::Yuyv) return rowBytes * rows;
  return rowBytes * rows + 2 * ChromaWidth() * ChromaHeight();
}

YuvPicture TightYuvPicture(YuvLayout layout, std::int32_t width, std::int32_t height) {
  YuvPicture picture{layout, width, height, 0};
  // YUYV takes 4 bytes per pair of pixels, and an odd width rounds up: width 5 gives 3 pairs, so
  // 12 bytes. The I420 Y plane takes one byte per pixel.
  picture.rowBytes = layout == YuvLayout::Yuyv ? 2 * picture.ChromaWidth() * 2 : static_cast<std::size_t>(width);
  return picture;
}

void BgrToYuv::ContextDeleter::operator()(SwsContext* context) const { sws_freeContext(context); }

BgrToYuv::BgrToYuv() = default;
BgrToYuv::~BgrToYuv() = default;

bool BgrToYuv::Convert(const CameraFrameFormat& source, const std::uint8_t* frame, const YuvPicture& target,
                       std::uint8_t* out) {
  if (source.width == target.width && source.height == target.height &&
      vexmira::devices::WideYuvConversionsChosen()) {
    ConvertSameSize(source, frame, target, out);
    return true;
  }
  const AVPixelFormat targetFormat = target.layout == YuvLayout::Yuyv ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_YUV420P;
  // release() hands the old context to sws_getCachedContext, which returns it when the parameters
  // are unchanged and otherwise frees it and makes a new one. reset() then takes ownership again,
  // even of a null result.
  SwsContext* context =
      sws_getCachedContext(m_context.release(), source.width, source.height, AV_PIX_FMT_BGR24, target.width,
                           target.height, targetFormat, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP,
                           nullptr, nullptr, nullptr);
  m_context.reset(context);
  if (context == nullptr) return false;
  const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
  // Both sides use BT.601. The source is full range (1) and the target limited range (0), with
  // neutral brightness, contrast and saturation given in 16.16 fixed point.
  sws_setColorspaceDetails(context, bt601, 1, bt601, 0, 0, 1 << 16, 1 << 16);

  // Bottom-up rows are read from the last row backwards.
  const auto sourceStride = static_cast<int>(source.rowBytes);
  const std::uint8_t* sourceRows[4] = {frame, nullptr, nullptr, nullptr};
  int sourceStrides[4] = {sourceStride, 0, 0, 0};
  if (source.bottomUp) {
    sourceRows[0] = frame + source.rowBytes * static_cast<std::size_t>(source.height - 1);
    sourceStrides[0] = -sourceStride;
  }

  std::uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(target.rowBytes), 0, 0, 0};
  if (target.layout == YuvLayout::Yuv420Planar) {
    const std::size_t lumaBytes = target.rowBytes * static_cast<std::size_t>(target.height);
    const std::size_t chromaBytes = target.ChromaWidth() * target.ChromaHeight();
    planes[1] = out + lumaBytes;
    planes[2] = out + lumaBytes + chromaBytes;
    strides[1] = strides[2] = static_cast<int>(target.ChromaWidth());
  }
  // sws_scale returns the number of output rows written, and any count other than the target
  // height is reported as failure.
  return sws_scale(context, sourceRows, sourceStrides, 0, source.height, planes, strides) == target.height;
}

void BgrToYuv::ConvertSameSize(const CameraFrameFormat& source, const std::uint8_t* frame, const YuvPicture& target,
                               std::uint8_t* out) {
  const auto stride = static_cast<std::ptrdiff_t>(source.rowBytes);
  const vexmira::devices::BgrRows rows =
      source.bottomUp ? vexmira::devices::BgrRows{frame + stride * (source.height - 1), -stride}
                      : vexmira::devices::BgrRows{frame, stride};
  if (target.layout == YuvLayout::Yuyv) {
    vexmira::devices::BgrToYuyv(rows, target.width, target.height, out, target.rowBytes);
    return;
  }
  // U follows the Y plane and V follows U; each is ChromaWidth by ChromaHeight with tight rows.
  std::uint8_t* u = out + target.rowBytes * static_cast<std::size_t>(target.height);
  std::uint8_t* v = u + target.ChromaWidth() * target.ChromaHeight();
  vexmira::devices::BgrToI420(rows, target.width, target.height, out, target.rowBytes, u, v, target.ChromaWidth());
}
