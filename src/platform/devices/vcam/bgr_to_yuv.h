#pragma once
// Turns the camera's BGR24 frames (bottom-up or top-down rows) into the
// YUV layouts that readers of the virtual camera take, the right way up,
// scaled when the output keeps another size. ITU-R BT.601, limited range,
// as webcams deliver. At the same size, where the processor has wide
// single-pass loops (AVX-512 or AVX2, packed_yuv.h), they do it, several
// times faster than libswscale (see bench/vcam); otherwise libswscale does,
// which also beats the scalar single pass.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/devices/vcam/camera_frame_format.h"

struct SwsContext;

enum class YuvLayout {
  Yuyv,          // packed 4:2:2, Y0 U Y1 V
  Yuv420Planar,  // Y plane, then U and V at half width and height (rounded up)
};

struct YuvPicture {
  YuvLayout layout = YuvLayout::Yuyv;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::size_t rowBytes = 0;  // of the packed rows or of the Y plane

  std::size_t ChromaWidth() const { return static_cast<std::size_t>(width + 1) / 2; }
  std::size_t ChromaHeight() const { return static_cast<std::size_t>(height + 1) / 2; }
  std::size_t Bytes() const;
};

// A picture of the given layout and size with the tightest rows.
YuvPicture TightYuvPicture(YuvLayout layout, std::int32_t width, std::int32_t height);

class BgrToYuv {
 public:
  BgrToYuv();
  ~BgrToYuv();
  BgrToYuv(const BgrToYuv&) = delete;
  BgrToYuv& operator=(const BgrToYuv&) = delete;

  // Writes target.Bytes() bytes to `out`. False when the conversion
  // cannot be set up (a size libswscale refuses).
  bool Convert(const CameraFrameFormat& source, const std::uint8_t* frame, const YuvPicture& target, std::uint8_t* out);

 private:
  // Through the single-pass loops: no scaling, chroma the mean of each pair (2x2 block).
  static void ConvertSameSize(const CameraFrameFormat& source, const std::uint8_t* frame, const YuvPicture& target,
                              std::uint8_t* out);
  struct ContextDeleter {
    void operator()(SwsContext* context) const;
  };
  std::unique_ptr<SwsContext, ContextDeleter> m_context;
};
