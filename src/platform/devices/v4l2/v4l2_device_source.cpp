/*
 * Lists video capture entries by opening each V4L2 node, reading its identity and closing it again
 * before the next node. A node whose card is the virtual camera name opens as a
 * VirtualCameraSource instead of the node; other capturing nodes open through
 * V4l2VideoDevice::Open with the same io; all others are left out.
 */
#include "platform/devices/v4l2/v4l2_device_source.h"

#include "platform/devices/v4l2/v4l2_probe.h"
#include "platform/devices/v4l2/v4l2_video_device.h"
#include "platform/devices/virtual_camera_source.h"

namespace vexmira::devices {

std::vector<DeviceEntry> V4l2DeviceSource::List(DeviceKind kind) {
  std::vector<DeviceEntry> entries;
  if (kind != DeviceKind::kVideoInput) return entries;  // audio comes from the sound backends
  for (const std::string& path : m_io->ListNodes()) {
    std::optional<V4l2Identity> identity;
    {
      V4l2Handle handle = V4l2Handle::Open(m_io, path);
      // Nodes that can't be opened or identified are skipped.
      if (!handle.Valid()) continue;
      identity = QueryIdentity(handle);
    }
    if (!identity) continue;
    DeviceEntry entry;
    entry.kind = kind;
    entry.devicePath = path;
    entry.description = identity->card;
    // The name check comes first, so a node with this card is listed whether or not it captures.
    if (identity->card == kVirtualCameraName) {
      entry.virtualCamera = true;
      entry.openVideo = [](std::unique_ptr<VideoDevice>* device) -> HRESULT {
        if (device == nullptr) return E_POINTER;
        *device = std::make_unique<VirtualCameraSource>();
        return S_OK;
      };
    } else if (identity->Captures()) {
      // The node path tells apart cameras with the same card, e.g. "Cam (/dev/video0)" and "Cam
      // (/dev/video2)".
      entry.friendlyName = identity->card + " (" + path + ")";
      entry.openVideo = [io = m_io, path](std::unique_ptr<VideoDevice>* device) {
        return V4l2VideoDevice::Open(io, path, device);
      };
    } else {
      continue;  // outputs, metadata and codec nodes
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace vexmira::devices
