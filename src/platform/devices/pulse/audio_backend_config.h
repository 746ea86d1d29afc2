#pragma once
// Where real sound comes from and goes to, chosen by the VEXMIRA_AUDIO
// environment variable:
//
//   pulse (or unset)  the PulseAudio server libpulse finds (PULSE_SERVER,
//                     client.conf, the user's runtime directory; PipeWire
//                     desktops answer through pipewire-pulse): its sources
//                     are the audio capture devices, its default sink plays
//                     what audio renderers receive
//   none              no real audio: only synthetic audio devices, and
//                     renderers consume their sound silently

#include <optional>
#include <string>
#include <string_view>

#include "platform/devices/pulse/pulse_endpoint.h"

namespace vexmira::devices {

inline constexpr const char* kAudioBackendVariable = "VEXMIRA_AUDIO";

struct AudioBackendConfig {
  std::optional<PulseEndpoint> pulse;  // empty: no real audio
  std::string error;                   // set when the value was not understood
};

// Parses one value of VEXMIRA_AUDIO; an empty value means pulse. A value not
// understood turns real audio off and says why.
AudioBackendConfig ParseAudioBackendConfig(std::string_view value);

// Reads VEXMIRA_AUDIO from the environment.
AudioBackendConfig AudioBackendConfigFromEnvironment();

}  // namespace vexmira::devices
