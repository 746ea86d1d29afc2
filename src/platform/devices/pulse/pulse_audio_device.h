#pragma once
// A PulseAudio capture source as an audio device: 16-bit PCM at the source's
// own rate, mono or stereo (sources with more channels are mixed down to two
// by the server), in blocks of 20 ms. A source may be recorded by any number
// of programs at once, so acquiring it only checks that it is still there.
// Streaming stays on the chosen source: when it goes away, the stream ends
// with a failure (the server does not move it to another microphone).
//
// Threads: Format, BlockBytes, Acquire, Unacquire and StartStreaming run on
// the thread that drives the capture filter (the graph's); the stream they
// start is read on the streaming thread (see pulse_capture_stream.h).

#include <memory>
#include <string>

#include "platform/devices/audio_device.h"
#include "platform/devices/pulse/pulse_endpoint.h"

namespace vexmira::devices {

// Status of a source that is no longer on the server.
inline constexpr HRESULT kDeviceNotConnected = MakeResult(0x8007048Fu);  // ERROR_DEVICE_NOT_CONNECTED as a status

class PulseAudioDevice final : public AudioDevice {
 public:
  // `rate` and `channels` are the source's own; zero or out of range: 48000 Hz stereo.
  PulseAudioDevice(PulseEndpoint endpoint, std::string source, int rate, int channels);

  AudioFormat Format() const override { return m_format; }
  std::size_t BlockBytes() const override;
  // kDeviceNotConnected when the source has gone; E_FAIL when the server can't be reached.
  HRESULT Acquire() override;
  void Unacquire() override { m_acquired = false; }
  HRESULT StartStreaming(std::unique_ptr<AudioStream>* stream) override;

 private:
  PulseEndpoint m_endpoint;
  std::string m_source;
  AudioFormat m_format;
  bool m_acquired = false;
};

}  // namespace vexmira::devices
