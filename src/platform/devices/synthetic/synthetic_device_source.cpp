/*
 * Turns a synthetic configuration into catalog entries. The constructor wraps each configured
 * video and audio device in one shared state object, and List builds fresh entries on every call
 * whose open callbacks capture that state. Every handle opened from an entry therefore sees the
 * same control values, route and holder as the other handles of that device, and the state lives
 * as long as the source or any entry or handle that holds it.
 */
#include "platform/devices/synthetic/synthetic_device_source.h"

namespace vexmira::devices {
namespace {

// A synthetic device stands for the virtual camera when either name says so.
bool NamesVirtualCamera(const std::optional<std::string>& description, const std::optional<std::string>& friendly) {
  // The friendly name decides only when no description is configured; a description that differs
  // from the virtual camera name wins even if the friendly name matches.
  return description == kVirtualCameraName || (!description && friendly == kVirtualCameraName);
}

}  // namespace

SyntheticDeviceSource::SyntheticDeviceSource(const SyntheticConfig& config) {
  for (const auto& video : config.video) m_video.push_back(std::make_shared<SyntheticVideoState>(video));
  for (const auto& audio : config.audio) m_audio.push_back(std::make_shared<SyntheticAudioState>(audio));
}

std::vector<DeviceEntry> SyntheticDeviceSource::List(DeviceKind kind) {
  std::vector<DeviceEntry> entries;
  if (kind == DeviceKind::kVideoInput) {
    for (std::size_t i = 0; i < m_video.size(); ++i) {
      const auto& state = m_video[i];
      const auto& config = state->Config();
      DeviceEntry entry;
      entry.kind = kind;
      entry.description = config.description;
      entry.friendlyName = config.friendlyName;
      // The position in the configured list makes the path, so a device keeps its path across List
      // calls; e.g. the third video device is synthetic:video/2.
      entry.devicePath = "synthetic:video/" + std::to_string(i);
      entry.propertiesUnreadable = config.propertiesUnreadable;
      entry.virtualCamera = NamesVirtualCamera(config.description, config.friendlyName);
      entry.openVideo = [state](std::unique_ptr<VideoDevice>* device) -> HRESULT {
        if (device == nullptr) return E_POINTER;
        // bindFails is checked when the entry is opened, not when listing, so a device configured
        // to fail still appears in the list.
        if (state->Config().bindFails) return E_FAIL;
        *device = std::make_unique<SyntheticVideoDevice>(state);
        return S_OK;
      };
      entries.push_back(std::move(entry));
    }
  } else {
    // Any kind other than video input lists the audio devices, and audio entries never mark a
    // virtual camera.
    for (std::size_t i = 0; i < m_audio.size(); ++i) {
      const auto& state = m_audio[i];
      const auto& config = state->Config();
      DeviceEntry entry;
      entry.kind = kind;
      entry.description = config.description;
      entry.friendlyName = config.friendlyName;
      entry.devicePath = "synthetic:audio/" + std::to_string(i);
      entry.propertiesUnreadable = config.propertiesUnreadable;
      entry.openAudio = [state](std::unique_ptr<AudioDevice>* device) -> HRESULT {
        if (device == nullptr) return E_POINTER;
        if (state->Config().bindFails) return E_FAIL;
        *device = std::make_unique<SyntheticAudioDevice>(state);
        return S_OK;
      };
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

}  // namespace vexmira::devices
