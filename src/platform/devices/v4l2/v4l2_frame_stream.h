#pragma once
// The frames of one run of a V4L2 camera: memory-mapped buffers queued to
// the driver (or read() for devices that only offer that), waited for with
// poll next to an eventfd that Interrupt signals. Rows padded by the driver
// are packed into the layout the media layer expects; frames whose planes
// come in separate buffers (multi-planar API) are joined into one.

#include <linux/videodev2.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "platform/base/unique_fd.h"
#include "platform/devices/v4l2/v4l2_handle.h"
#include "platform/devices/video_device.h"

namespace vexmira::devices {

// Status of a camera that went away while streaming.
inline constexpr HRESULT kDeviceGone = MakeResult(0x8007048Fu);  // ERROR_DEVICE_NOT_CONNECTED

// The most buffers a frame may take: the three planes of 4:2:0.
inline constexpr std::uint32_t kMaxMemoryPlanes = 3;

// How the driver lays out the frames of a run, as its format said.
struct V4l2StreamLayout {
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  // Buffers per frame: 1, or one per picture plane (multi-planar API only).
  std::uint32_t memoryPlanes = 1;
  // The driver's row length in each buffer (in one buffer: of its first
  // plane); 0 when it didn't say.
  std::array<std::uint32_t, kMaxMemoryPlanes> bytesPerLine{};
  std::uint32_t frameBytes = 0;  // the size of the first buffer
};

class V4l2FrameStream final : public FrameStream {
 public:
  // Starts the driver streaming (or reads frames with read(), for one-buffer
  // layouts only).
  static HRESULT Create(const V4l2Handle& device, const VideoFormat& format, const V4l2StreamLayout& layout,
                        bool useRead, std::unique_ptr<FrameStream>* stream);
  ~V4l2FrameStream() override;

  HRESULT NextFrame(std::span<BYTE> out, std::size_t* length) override;
  void Interrupt() override;

 private:
  struct Mapping {
    void* start = nullptr;
    std::size_t length = 0;
  };
  // One buffer: one mapping a memory plane.
  using Buffer = std::vector<Mapping>;
  // The picture bytes the driver filled in one memory plane.
  struct Filled {
    const BYTE* data = nullptr;
    std::size_t used = 0;
  };

  V4l2FrameStream(const V4l2Handle& device, const VideoFormat& format, const V4l2StreamLayout& layout, bool useRead);
  bool MultiPlanar() const { return m_layout.type == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE; }
  HRESULT StartMapped();
  // Waits until the device has a frame; S_OK, kStreamInterrupted or a failure.
  HRESULT WaitReadable();
  // The picture of a dequeued buffer; E_INVALIDARG when the driver's account
  // of its planes doesn't fit the buffer or the format.
  HRESULT CopyDequeued(const v4l2_buffer& buffer, std::span<BYTE> out, std::size_t* length) const;
  // Packs (and joins) the planes' pictures into `out`; E_INVALIDARG for a short frame.
  HRESULT Copy(std::span<const Filled> planes, std::span<BYTE> out, std::size_t* length) const;

  const V4l2Handle& m_device;
  VideoFormat m_format;
  V4l2StreamLayout m_layout;
  bool m_useRead;
  bool m_streaming = false;
  UniqueFd m_wake;
  std::vector<Buffer> m_buffers;
  std::vector<BYTE> m_readBuffer;
};

}  // namespace vexmira::devices
