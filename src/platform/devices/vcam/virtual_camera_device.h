#pragma once
// The virtual camera device "VexmiraBeta" behind its kernel-streaming
// handle. It accepts two property set requests on the video
// processing-amplifier set, in this order:
//   id 3: the 12-byte format block {width, height, length} (int32 each,
//         height negative for top-down rows) - a new graph;
//   id 6: one BGR24 frame of that format (at least the announced rows).
// and passes both on to its sinks. Frames before any valid format, frames
// too short for the format and any other request are refused and go
// nowhere. Each frame is converted once per picture its sinks want (see
// converted_frames.h); a sink that refused the format gets no frames of it
// while the others go on.
//
// Threads: DeviceControl may be called from any thread; calls are
// serialised, and each returns when the sink has taken the data.

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/devices/vcam/camera_frame_format.h"
#include "platform/devices/vcam/frame_sink.h"
#include "platform/ks/ks_device.h"

class VirtualCameraDevice final : public KsDevice {
 public:
  // A null sink (or none) takes everything and keeps nothing.
  explicit VirtualCameraDevice(std::unique_ptr<FrameSink> sink);
  explicit VirtualCameraDevice(std::vector<std::unique_ptr<FrameSink>> sinks);

  HRESULT DeviceControl(ULONG ioControl, const void* input, ULONG inputLength, void* data, ULONG dataLength,
                        ULONG* bytesReturned) override;

 private:
  HRESULT SetFormat(const void* data, ULONG dataLength);
  HRESULT PushFrame(const void* data, ULONG dataLength);

  std::mutex m_lock;
  struct Destination {
    std::unique_ptr<FrameSink> sink;
    bool configured = false;
  };
  std::vector<Destination> m_sinks;
  std::optional<CameraFrameFormat> m_format;
  YuvConversions m_conversions;
};
