#pragma once
// Turns frames of a device's own layout into RGB24 (blue, green, red), rows
// bottom-up with 4-byte padding, the layout the media layer hands to its
// grabber. Packed 4:2:2 (YUY2, UYVY) goes through a wide single-pass loop
// where the processor has one, AVX-512 or AVX2 (more than twice as fast as
// libswscale, see bench/vcam), else through libswscale like the other raw
// layouts (it beats the scalar single pass). MJPG is decoded by
// libjpeg-turbo's TurboJPEG straight into the output rows (about twice as
// fast as libavcodec plus libswscale, see bench/media); a frame TurboJPEG
// refuses, or one of another size than announced, goes through libavcodec.
// One converter serves one streaming thread.

#include <memory>
#include <span>
#include <vector>

#include "platform/base/result.h"
#include "platform/devices/convert/ffmpeg_handles.h"
#include "platform/devices/video_format.h"

namespace vexmira::devices {

class FrameConverter {
 public:
  // Fails with E_INVALIDARG for layouts it can't read (RGB8, unknown ones).
  static HRESULT Create(const VideoFormat& input, std::unique_ptr<FrameConverter>* converter);
  // True when Create would succeed for this layout.
  static bool CanConvert(PixelFormat format);

  // Converts one frame; `output` must hold FrameBytes(kRgb24, width, height).
  // Fails with E_INVALIDARG when `input` is short or doesn't decode.
  HRESULT Convert(std::span<const BYTE> input, std::span<BYTE> output);

  const VideoFormat& Input() const { return m_input; }
  // Sends every MJPG frame through libavcodec (to compare the two paths).
  void UseLibavcodecForJpeg() { m_directJpeg = false; }

 private:
  explicit FrameConverter(const VideoFormat& input) : m_input(input) {}
  HRESULT ConvertRaw(std::span<const BYTE> input, std::span<BYTE> output);
  HRESULT ConvertJpeg(std::span<const BYTE> input, std::span<BYTE> output);
  // S_OK when TurboJPEG decoded the frame whole into `output`.
  HRESULT DecodeJpegDirect(std::span<const BYTE> input, std::span<BYTE> output);
  HRESULT Scale(const AVFrame& frame, std::span<BYTE> output);

  VideoFormat m_input;
  UniqueSwsContext m_scaler;
  // Packed 4:2:2 goes through planar 4:2:2 first: two of the scaler's fast
  // paths beat its one general path by far.
  UniqueSwsContext m_unpacker;
  std::vector<BYTE> m_planar;
  UniqueCodecContext m_decoder;
  UniqueAvFrame m_decoded;
  UniqueAvPacket m_packet;
  struct TurboJpegDeleter {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, TurboJpegDeleter> m_turbo;  // a tjhandle
  bool m_directJpeg = true;  // false: the libavcodec path only
  bool m_wideUnpack = false;  // packed 4:2:2 through PackedYuvToBgr
};

}  // namespace vexmira::devices
