#pragma once
// The devices of the machine as the media layer's enumerator lists them:
// synthetic devices first, then the real ones of each backend, in a stable
// order. Each entry carries the names its property bag shows and a way to
// open it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/audio_device.h"
#include "platform/devices/video_device.h"

namespace vexmira::devices {

enum class DeviceKind { kVideoInput, kAudioInput };

struct DeviceEntry {
  DeviceKind kind = DeviceKind::kVideoInput;
  std::optional<std::string> description;   // UTF-8; absent when the device has none
  std::optional<std::string> friendlyName;
  std::string devicePath;                   // where it lives, e.g. "/dev/video0"
  bool propertiesUnreadable = false;        // its property bag can't be opened
  bool virtualCamera = false;               // the product's own output device "VexmiraBeta"
  // Opens the device; exactly one of these is set, matching `kind`. They may
  // be called any number of times; each call gives an independent handle.
  std::function<HRESULT(std::unique_ptr<VideoDevice>*)> openVideo;
  std::function<HRESULT(std::unique_ptr<AudioDevice>*)> openAudio;
};

// One backend's devices. List may be called on any thread.
class DeviceSource {
 public:
  virtual ~DeviceSource() = default;
  virtual std::vector<DeviceEntry> List(DeviceKind kind) = 0;
};

class DeviceCatalog {
 public:
  explicit DeviceCatalog(std::vector<std::shared_ptr<DeviceSource>> sources) : m_sources(std::move(sources)) {}

  // Every source's devices of `kind`, in the order the sources were given.
  std::vector<DeviceEntry> List(DeviceKind kind) const;

 private:
  std::vector<std::shared_ptr<DeviceSource>> m_sources;
};

// The product's virtual camera, as every backend names it.
inline constexpr const char* kVirtualCameraName = "VexmiraBeta";

}  // namespace vexmira::devices
