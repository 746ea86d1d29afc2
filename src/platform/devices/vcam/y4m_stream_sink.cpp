/*
 * Writes frames as a YUV4MPEG2 stream. Configure only records the format; Write opens the output
 * when needed, writes the stream header whenever the output reports a fresh start, then writes a
 * FRAME marker and the frame converted to the stream's 4:2:0 picture.
 */
#include "platform/devices/vcam/y4m_stream_sink.h"

#include <cstring>

namespace {

std::string StreamHeader(const YuvPicture& picture) {
  return "YUV4MPEG2 W" + std::to_string(picture.width) + " H" + std::to_string(picture.height) +
         " F30:1 Ip A1:1 C420jpeg\n";
}

constexpr char kFrameHeader[] = "FRAME\n";

}  // namespace

HRESULT Y4mStreamSink::Configure(const CameraFrameFormat& format) {
  m_format = format;
  return S_OK;
}

HRESULT Y4mStreamSink::Write(ReceivedFrame& frame) {
  bool started = false;
  if (!m_output.EnsureOpen(&started)) return S_FALSE;
  if (started) {
    // m_picture is set only when a stream starts, so frames of a later format are still asked for
    // at the starting size.
    m_picture = TightYuvPicture(YuvLayout::Yuv420Planar, m_format.width, m_format.height);
    const std::string header = StreamHeader(m_picture);
    if (!m_output.Write(header.data(), header.size())) return E_FAIL;
  }
  const std::shared_ptr<const PictureBuffer> picture = frame.Picture(m_picture);
  if (!picture) return E_FAIL;
  if (!m_output.Write(kFrameHeader, std::strlen(kFrameHeader)) || !m_output.Write(picture->data(), picture->size())) {
    return E_FAIL;
  }
  return S_OK;
}
