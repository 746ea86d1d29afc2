/*
 * Turns each capture source that ListPulseSources reports into a catalog entry for audio input;
 * any other kind gets an empty list. Each entry's opener holds its own copy of the endpoint and
 * the source's facts, so opening later builds a PulseAudioDevice with the rate and channel count
 * seen at listing time, without asking the server again.
 */
#include "platform/devices/pulse/pulse_device_source.h"

#include "platform/devices/pulse/pulse_audio_device.h"
#include "platform/devices/pulse/pulse_source_list.h"

namespace vexmira::devices {

std::vector<DeviceEntry> PulseDeviceSource::List(DeviceKind kind) {
  std::vector<DeviceEntry> entries;
  if (kind != DeviceKind::kAudioInput) return entries;
  std::string error;
  const auto sources = ListPulseSources(m_endpoint, &error);
  if (!sources) return entries;  // no server: no devices, nothing to report
  for (const PulseSourceFacts& facts : *sources) {
    DeviceEntry entry;
    entry.kind = kind;
    entry.devicePath = facts.name;
    // Without a description the name stands alone as the friendly name and the description stays
    // empty.
    if (facts.description.empty()) {
      entry.friendlyName = facts.name;
    } else {
      entry.description = facts.description;
      entry.friendlyName = facts.description + " (" + facts.name + ")";
    }
    entry.openAudio = [endpoint = m_endpoint, facts](std::unique_ptr<AudioDevice>* device) -> HRESULT {
      if (device == nullptr) return E_POINTER;
      *device = std::make_unique<PulseAudioDevice>(endpoint, facts.name, static_cast<int>(facts.rate), facts.channels);
      return S_OK;
    };
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace vexmira::devices
