#pragma once
// Sound of the audio renderer played to the PulseAudio server's default sink.
//
// The connection is made by the first Write, not when the renderer makes the
// output, so building a graph never waits for the server. Write hands the
// samples to the server at the pace the sink plays them (the stream keeps
// about 100 ms), waiting for room at most the length of what it writes plus
// a quarter of a second; what a stalled sink has no room for by then is
// dropped, so a stop never waits longer than that. When
// no server can be reached, or the connection breaks, the sound is consumed
// silently: one line goes to standard error, and a new connection is tried
// every two seconds.
//
// Threads: Write runs on the streaming thread and drives the connection's
// main loop there; the output is made and destroyed on the graph's thread
// while no Write runs.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/pulse/pulse_client.h"
#include "platform/media/audio_output.h"

namespace vexmira::devices {

class PulseAudioOutput final : public AudioOutput {
 public:
  PulseAudioOutput(PulseEndpoint endpoint, const WAVEFORMATEX& format);

  void Write(std::span<const BYTE> pcm) override;

  // True while a playback stream is open (tests).
  bool Playing() const { return m_stream != nullptr; }

 private:
  bool EnsureStream();
  void WriteFrames(std::span<const BYTE> frames);
  void Fail(const std::string& why);

  const PulseEndpoint m_endpoint;
  const pa_sample_spec m_spec;
  std::unique_ptr<PulseClient> m_client;  // declared first: outlives its stream
  PulseStreamHandle m_stream;
  std::vector<BYTE> m_partial;  // the start of a frame split between two writes
  PulseClient::Clock::time_point m_retryAt{};
  bool m_reported = false;
};

// Makes a PulseAudioOutput for each audio renderer's format.
AudioOutputFactory MakePulseAudioOutputFactory(PulseEndpoint endpoint);

}  // namespace vexmira::devices
