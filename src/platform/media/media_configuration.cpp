#include "platform/media/media_configuration.h"

#include <cstdio>
#include <cstdlib>

#include "platform/devices/pulse/audio_backend_config.h"
#include "platform/devices/pulse/pulse_audio_output.h"
#include "platform/devices/pulse/pulse_device_source.h"
#include "platform/devices/synthetic/synthetic_device_source.h"
#include "platform/devices/v4l2/v4l2_device_source.h"
#include "platform/devices/vcam/virtual_camera.h"
#include "platform/devices/virtual_camera_entry_source.h"
#include "platform/media/filters/file_source_filter.h"

namespace {

using namespace vexmira::devices;

}  // namespace

MediaEnvironment MediaEnvironmentFromConfiguration() {
  std::vector<std::shared_ptr<DeviceSource>> sources;
  bool realDevices = true;
  if (const char* path = std::getenv(kSyntheticDevicesVariable); path != nullptr && path[0] != 0) {
    SyntheticConfig config;
    std::string error;
    if (SUCCEEDED(LoadSyntheticConfigFile(path, &config, &error))) {
      realDevices = config.realDevices;
      sources.push_back(std::make_shared<SyntheticDeviceSource>(config));
    } else {
      std::fprintf(stderr, "vexmira: %s: %s\n", kSyntheticDevicesVariable, error.c_str());
    }
  }

  MediaEnvironment environment;
  VirtualCameraSetup camera = CreateVirtualCameraFromEnvironment();
  if (ComPtr<IKsObject> object = camera.object) {
    // One camera serves every graph of the process, as one driver would.
    environment.makeVirtualCameraObject = [object](IUnknown** made) -> HRESULT {
      if (made == nullptr) return E_POINTER;
      *made = object.Get();
      (*made)->AddRef();
      return S_OK;
    };
    // Where no device node carries the camera's label, it gets an entry of its own.
    if (camera.entry) sources.push_back(std::make_shared<VirtualCameraEntrySource>(*camera.entry));
  }
  // Real audio: the sound server's capture sources after the synthetic
  // devices (the catalogue orders each kind on its own), its default sink
  // for what audio renderers play.
  const AudioBackendConfig audio = AudioBackendConfigFromEnvironment();
  if (!audio.error.empty()) std::fprintf(stderr, "vexmira: %s\n", audio.error.c_str());
  if (audio.pulse) {
    if (realDevices) sources.push_back(std::make_shared<PulseDeviceSource>(*audio.pulse));
    environment.makeAudioOutput = MakePulseAudioOutputFactory(*audio.pulse);
  }
  if (realDevices) sources.push_back(std::make_shared<V4l2DeviceSource>(MakeLibV4l2Io()));
  environment.devices = std::make_shared<DeviceCatalog>(std::move(sources));
  environment.openMediaFile = vexmira::media::OpenFileSourceFilter;  // media files through FFmpeg
  return environment;
}
