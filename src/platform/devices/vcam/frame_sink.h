#pragma once
// Where the virtual camera device sends what it receives. A sink is told
// the picture format once per graph, then gets every frame in that format.
//
// Threads: the device calls a sink on the streaming thread that sends to
// it, one call at a time (the device serialises callers).

#include <cstddef>
#include <cstdint>

#include "platform/base/result.h"
#include "platform/devices/vcam/camera_frame_format.h"

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // A new graph announced this picture. A failure leaves the sink unable
  // to take frames until the next format.
  virtual HRESULT Configure(const CameraFrameFormat& format) = 0;
  // One frame of at least format.FrameBytes() bytes (`size` of them).
  virtual HRESULT WriteFrame(const std::uint8_t* frame, std::size_t size) = 0;
};
