#pragma once
// A V4L2 camera: its formats, frame intervals, user controls and inputs as
// read when it was opened; formats applied when the media layer takes the
// device; mmap streaming on the caller's streaming thread. Devices that only
// capture through the multi-planar API are driven through it.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/devices/v4l2/v4l2_frame_stream.h"
#include "platform/devices/v4l2/v4l2_handle.h"
#include "platform/devices/v4l2/v4l2_probe.h"
#include "platform/devices/video_device.h"

namespace vexmira::devices {

class V4l2VideoDevice final : public VideoDevice {
 public:
  // Opens the node and reads what it offers; fails when it can't be opened
  // or is no capture device.
  static HRESULT Open(std::shared_ptr<V4l2Io> io, const std::string& path, std::unique_ptr<VideoDevice>* device);

  std::vector<PinLayout> Pins() const override;
  std::vector<VideoCapability> Capabilities() const override { return m_capabilities; }
  VideoFormat Format() const override { return m_format; }
  HRESULT SetFormat(const VideoFormat& format) override;
  HRESULT Acquire() override;
  void Unacquire() override { m_acquired = false; }
  HRESULT StartStreaming(std::int64_t firstFrame, std::unique_ptr<FrameStream>* stream) override;

  std::vector<DeviceControl> Controls() const override { return m_controls; }
  HRESULT GetControl(std::uint32_t id, LONG* value) override;
  HRESULT SetControl(std::uint32_t id, LONG value) override;

  std::optional<CrossbarLayout> Crossbar() const override { return m_inputs; }
  HRESULT Route(LONG output, LONG input) override;
  HRESULT RoutedTo(LONG output, LONG* input) override;

  bool HasPropertyPages() const override { return !m_controls.empty(); }

 private:
  V4l2VideoDevice(V4l2Handle handle, V4l2Identity identity);
  // Sets the driver to the current format (and its frame rate).
  HRESULT ApplyFormat();
  // Reads the driver's answer to S_FMT into the stream layout; false when it
  // isn't the format asked for.
  bool TakeFormat(const v4l2_format& format);
  const DeviceControl* FindControl(std::uint32_t id) const;

  V4l2Handle m_handle;
  V4l2Identity m_identity;
  v4l2_buf_type m_type;
  std::vector<V4l2Offer> m_offers;
  std::vector<VideoCapability> m_capabilities;
  std::vector<DeviceControl> m_controls;
  std::optional<CrossbarLayout> m_inputs;
  VideoFormat m_format;
  std::uint32_t m_fourcc = 0;  // the driver's pixel format for m_format
  bool m_acquired = false;
  V4l2StreamLayout m_layout;
};

}  // namespace vexmira::devices
