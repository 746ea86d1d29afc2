#pragma once
// The V4L2 video devices of the machine: every capture node, named by its
// card ("Description") and card with node ("FriendlyName"). The product's
// own loopback output, whose card is "VexmiraBeta", is listed as the virtual
// camera: found by name, never a source of frames.

#include <memory>

#include "platform/devices/device_catalog.h"
#include "platform/devices/v4l2/v4l2_io.h"

namespace vexmira::devices {

class V4l2DeviceSource final : public DeviceSource {
 public:
  explicit V4l2DeviceSource(std::shared_ptr<V4l2Io> io) : m_io(std::move(io)) {}
  std::vector<DeviceEntry> List(DeviceKind kind) override;

 private:
  std::shared_ptr<V4l2Io> m_io;
};

}  // namespace vexmira::devices
