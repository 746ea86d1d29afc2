#pragma once
// Sends the virtual camera's picture as a YUV4MPEG2 stream that ffmpeg,
// ffplay, mpv and other players read directly:
//   YUV4MPEG2 W<width> H<height> F30:1 Ip A1:1 C420jpeg\n
// then for every frame "FRAME\n" and the Y, U and V planes (4:2:0,
// BT.601 limited range), rows from the top. The frame rate is nominal: the
// camera's own pace is not known here.
//
// A stream keeps the size it started with; frames of a later graph with
// another size are scaled to it. A named pipe starts a new stream (with
// the current size) for every new reader.

#include <string>
#include <vector>

#include "platform/devices/vcam/bgr_to_yuv.h"
#include "platform/devices/vcam/frame_sink.h"
#include "platform/devices/vcam/stream_output.h"

class Y4mStreamSink final : public FrameSink {
 public:
  explicit Y4mStreamSink(std::string path) : m_output(std::move(path)) {}

  HRESULT Configure(const CameraFrameFormat& format) override;
  // S_FALSE when no reader is there to take the frame.
  HRESULT Write(ReceivedFrame& frame) override;

 private:
  StreamOutput m_output;
  CameraFrameFormat m_format;
  YuvPicture m_picture;
};
