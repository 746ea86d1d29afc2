#pragma once
// Lists the virtual camera "VexmiraBeta" as a video device when its frames
// go somewhere that is no device node of its own (a stream file or pipe, or
// a loopback node named by path), so that the application finds it by name
// the way it finds the installed driver.

#include <string>

#include "platform/devices/device_catalog.h"
#include "platform/devices/virtual_camera_source.h"

namespace vexmira::devices {

class VirtualCameraEntrySource final : public DeviceSource {
 public:
  explicit VirtualCameraEntrySource(std::string where) : m_where(std::move(where)) {}

  std::vector<DeviceEntry> List(DeviceKind kind) override {
    if (kind != DeviceKind::kVideoInput) return {};
    DeviceEntry entry;
    entry.kind = kind;
    entry.description = kVirtualCameraName;
    entry.friendlyName = kVirtualCameraName;
    entry.devicePath = "vcam:" + m_where;
    entry.virtualCamera = true;
    entry.openVideo = [](std::unique_ptr<VideoDevice>* device) -> HRESULT {
      if (device == nullptr) return E_POINTER;
      *device = std::make_unique<VirtualCameraSource>();
      return S_OK;
    };
    return {entry};
  }

 private:
  std::string m_where;
};

}  // namespace vexmira::devices
