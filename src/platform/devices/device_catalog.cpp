/*
 * Merges the lists of all sources for one kind into a single vector, keeping source order, then
 * each source's own order.
 */
#include "platform/devices/device_catalog.h"

namespace vexmira::devices {

std::vector<DeviceEntry> DeviceCatalog::List(DeviceKind kind) const {
  std::vector<DeviceEntry> all;
  for (const auto& source : m_sources) {
    for (auto& entry : source->List(kind)) all.push_back(std::move(entry));
  }
  return all;
}

}  // namespace vexmira::devices
