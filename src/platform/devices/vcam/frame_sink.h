#pragma once
// Where the virtual camera device sends what it receives. A sink is told
// the picture format once per graph, then gets every frame in that format.
//
// Threads: the device calls a sink on the streaming thread that sends to
// it, one call at a time (the device serialises callers).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/base/result.h"
#include "platform/devices/vcam/camera_frame_format.h"
#include "platform/devices/vcam/converted_frames.h"

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // A new graph announced this picture. A failure leaves the sink unable
  // to take frames until the next format.
  virtual HRESULT Configure(const CameraFrameFormat& format) = 0;
  // One frame of the configured format, with the pictures the other sinks
  // of the camera share.
  virtual HRESULT Write(ReceivedFrame& frame) = 0;

  // One frame of at least format.FrameBytes() bytes (`size` of them), for a
  // sink used on its own.
  HRESULT WriteFrame(const std::uint8_t* frame, std::size_t size) {
    if (!m_ownConversions) m_ownConversions = std::make_unique<YuvConversions>();
    ReceivedFrame received(m_configured, frame, size, *m_ownConversions);
    return Write(received);
  }
  // Configure, remembering the format for WriteFrame.
  HRESULT Start(const CameraFrameFormat& format) {
    m_configured = format;
    return Configure(format);
  }

 private:
  CameraFrameFormat m_configured;
  std::unique_ptr<YuvConversions> m_ownConversions;
};
