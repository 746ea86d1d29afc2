#pragma once
// The audio capture devices of a PulseAudio server (or of PipeWire through
// pipewire-pulse): every source that is not a sink's monitor, in the
// server's order. The source's description is the device's "Description",
// "description (source name)" its "FriendlyName" and the source name its
// path. Without a reachable server there are none; listing then costs one
// failed connection, bounded by the endpoint's timeout.
//
// Threads: List runs on the caller's thread and keeps no state; a device
// opened from an entry is independent of the source.

#include "platform/devices/device_catalog.h"
#include "platform/devices/pulse/pulse_endpoint.h"

namespace vexmira::devices {

class PulseDeviceSource final : public DeviceSource {
 public:
  explicit PulseDeviceSource(PulseEndpoint endpoint) : m_endpoint(std::move(endpoint)) {}
  std::vector<DeviceEntry> List(DeviceKind kind) override;

 private:
  const PulseEndpoint m_endpoint;
};

}  // namespace vexmira::devices
