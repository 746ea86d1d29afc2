#pragma once
// The frames of one run of a V4L2 camera: memory-mapped buffers queued to
// the driver (or read() for devices that only offer that), waited for with
// poll next to an eventfd that Interrupt signals. Rows padded by the driver
// are packed into the layout the media layer expects.

#include <memory>
#include <vector>

#include "platform/base/unique_fd.h"
#include "platform/devices/v4l2/v4l2_handle.h"
#include "platform/devices/video_device.h"

namespace vexmira::devices {

// Status of a camera that went away while streaming.
inline constexpr HRESULT kDeviceGone = MakeResult(0x8007048Fu);  // ERROR_DEVICE_NOT_CONNECTED

class V4l2FrameStream final : public FrameStream {
 public:
  // Starts the driver streaming. `bytesPerLine` is the driver's row length of
  // the first plane (0 when it didn't say).
  static HRESULT Create(const V4l2Handle& device, const VideoFormat& format, std::uint32_t bytesPerLine,
                        std::uint32_t frameBytes, bool useRead, std::unique_ptr<FrameStream>* stream);
  ~V4l2FrameStream() override;

  HRESULT NextFrame(std::span<BYTE> out, std::size_t* length) override;
  void Interrupt() override;

 private:
  struct Buffer {
    void* start = nullptr;
    std::size_t length = 0;
  };

  V4l2FrameStream(const V4l2Handle& device, const VideoFormat& format, std::uint32_t bytesPerLine, bool useRead);
  HRESULT StartMapped();
  // Waits until the device has a frame; S_OK, kStreamInterrupted or a failure.
  HRESULT WaitReadable();
  HRESULT Copy(const BYTE* frame, std::size_t used, std::span<BYTE> out, std::size_t* length) const;

  const V4l2Handle& m_device;
  VideoFormat m_format;
  std::uint32_t m_bytesPerLine;
  bool m_useRead;
  bool m_streaming = false;
  UniqueFd m_wake;
  std::vector<Buffer> m_buffers;
  std::vector<BYTE> m_readBuffer;
};

}  // namespace vexmira::devices
