/*
 * Turns the VEXMIRA_AUDIO value into a PulseAudio endpoint, into no endpoint, or into no endpoint
 * plus an error message.
 */
#include "platform/devices/pulse/audio_backend_config.h"

#include <cstdlib>

namespace vexmira::devices {

AudioBackendConfig ParseAudioBackendConfig(std::string_view value) {
  AudioBackendConfig config;
  // An unset variable arrives here as an empty string; "none" leaves both fields empty without an
  // error.
  if (value.empty() || value == "pulse") {
    config.pulse = PulseEndpoint{};
  } else if (value != "none") {
    config.error = std::string(kAudioBackendVariable) + ": unknown value \"" + std::string(value) +
                   "\" (expected pulse or none); real audio is off";
  }
  return config;
}

AudioBackendConfig AudioBackendConfigFromEnvironment() {
  const char* value = std::getenv(kAudioBackendVariable);
  return ParseAudioBackendConfig(value != nullptr ? value : "");
}

}  // namespace vexmira::devices
