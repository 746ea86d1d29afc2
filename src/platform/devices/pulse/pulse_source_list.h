#pragma once
// The capture sources a PulseAudio server offers: its sources minus the
// monitors of its sinks (which replay what is being played, not what a
// microphone hears), in the server's order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/pulse/pulse_endpoint.h"

namespace vexmira::devices {

struct PulseSourceFacts {
  std::string name;         // the source's name, which opens it
  std::string description;  // UTF-8; may be empty
  std::uint32_t rate = 0;   // its own sample rate and channel count
  std::uint8_t channels = 0;
};

// Asks the endpoint's server; empty, with `error` set, when it can't be
// reached or doesn't answer within the endpoint's timeout (which bounds the
// whole call).
std::optional<std::vector<PulseSourceFacts>> ListPulseSources(const PulseEndpoint& endpoint, std::string* error);

}  // namespace vexmira::devices
