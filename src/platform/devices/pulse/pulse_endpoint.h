#pragma once
// Which PulseAudio server the audio backend talks to, and how long it waits
// for an answer. PipeWire desktops answer through pipewire-pulse.

#include <chrono>
#include <string>

namespace vexmira::devices {

struct PulseEndpoint {
  // A server string as libpulse reads it ("unix:/run/user/1000/pulse/native",
  // "tcp:host"); empty: libpulse's own choice (PULSE_SERVER, client.conf, the
  // user's runtime directory). A server is never spawned.
  std::string server;
  // How long connecting, and each request that follows, may take before the
  // server counts as unreachable.
  std::chrono::milliseconds timeout{1000};
  // The name the server shows for this client.
  std::string clientName = "Vexmira";
};

}  // namespace vexmira::devices
