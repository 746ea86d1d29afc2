#pragma once
// The synthetic devices of one configuration as a device source. Each
// configured device keeps its state (control values, routing, who holds it)
// for the life of the source, whichever handles come and go.

#include <memory>
#include <vector>

#include "platform/devices/device_catalog.h"
#include "platform/devices/synthetic/synthetic_audio_device.h"
#include "platform/devices/synthetic/synthetic_video_device.h"

namespace vexmira::devices {

class SyntheticDeviceSource final : public DeviceSource {
 public:
  explicit SyntheticDeviceSource(const SyntheticConfig& config);
  std::vector<DeviceEntry> List(DeviceKind kind) override;

 private:
  std::vector<std::shared_ptr<SyntheticVideoState>> m_video;
  std::vector<std::shared_ptr<SyntheticAudioState>> m_audio;
};

}  // namespace vexmira::devices
