#pragma once
// The product's own virtual camera as the capture side sees it: a device
// found by its name "VexmiraBeta" that delivers nothing here. Its filter
// only hands out the kernel-streaming object through which frames are sent
// to it (see platform/ks and platform/devices/vcam).

#include "platform/devices/video_device.h"

namespace vexmira::devices {

class VirtualCameraSource final : public VideoDevice {
 public:
  std::vector<PinLayout> Pins() const override { return {}; }
  std::vector<VideoCapability> Capabilities() const override { return {}; }
  VideoFormat Format() const override { return VideoFormat{}; }
  HRESULT SetFormat(const VideoFormat&) override { return E_INVALIDARG; }
  HRESULT Acquire() override { return E_UNEXPECTED; }
  void Unacquire() override {}
  HRESULT StartStreaming(std::int64_t, std::unique_ptr<FrameStream>*) override { return E_UNEXPECTED; }
  std::vector<DeviceControl> Controls() const override { return {}; }
  HRESULT GetControl(std::uint32_t, LONG*) override { return E_INVALIDARG; }
  HRESULT SetControl(std::uint32_t, LONG) override { return E_INVALIDARG; }
  bool HasPropertyPages() const override { return false; }
};

}  // namespace vexmira::devices
