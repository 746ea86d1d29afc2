#pragma once
// Turns pictures drawn as RGB24 rows from the top into a device layout:
// what a synthetic device does to deliver its test picture the way a real
// camera of that layout would.

#include <memory>
#include <span>
#include <vector>

#include "platform/base/result.h"
#include "platform/devices/convert/ffmpeg_handles.h"
#include "platform/devices/video_format.h"

namespace vexmira::devices {

class FrameEncoder {
 public:
  // Fails with E_INVALIDARG for layouts it can't write (RGB8, unknown ones).
  static HRESULT Create(const VideoFormat& output, std::unique_ptr<FrameEncoder>* encoder);

  // `picture` holds width x height pixels of 3 bytes, rows from the top, no padding.
  // `frame` is resized to the encoded size.
  HRESULT Encode(std::span<const BYTE> picture, std::vector<BYTE>* frame);

 private:
  explicit FrameEncoder(const VideoFormat& output) : m_output(output) {}
  HRESULT EncodeJpeg(std::span<const BYTE> picture, std::vector<BYTE>* frame);

  VideoFormat m_output;
  UniqueSwsContext m_scaler;
  UniqueCodecContext m_jpegEncoder;
  UniqueAvFrame m_yuv;
  UniqueAvPacket m_packet;
};

}  // namespace vexmira::devices
