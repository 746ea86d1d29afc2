#pragma once
// One run of a PulseAudio capture source: a record stream of 16-bit PCM cut
// into blocks of the device's size.
//
// Threads: Open runs on the thread that starts streaming (the graph's), and
// waits there until the server runs the stream; after that NextBlock runs on
// the streaming thread, which also drives the connection's main loop, and
// Interrupt may come from any thread.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/audio_device.h"
#include "platform/devices/pulse/pulse_client.h"

namespace vexmira::devices {

class PulseCaptureStream final : public AudioStream {
 public:
  // Records from `source` in `format`; `error` says why when it fails.
  static HRESULT Open(const PulseEndpoint& endpoint, const std::string& source, const AudioFormat& format,
                      std::size_t blockBytes, std::unique_ptr<AudioStream>* stream, std::string* error);

  // Waits until a whole block has arrived. Gaps the server reports come as
  // silence. kStreamInterrupted after Interrupt; E_FAIL when the server or
  // the source went away.
  HRESULT NextBlock(std::span<BYTE> out, std::size_t* length) override;
  void Interrupt() override;

 private:
  PulseCaptureStream(std::unique_ptr<PulseClient> client, PulseStreamHandle stream, std::size_t blockBytes,
                     std::size_t mostKept);
  bool TakeArrived();

  std::unique_ptr<PulseClient> m_client;  // declared first: outlives its stream
  PulseStreamHandle m_stream;
  const std::size_t m_blockBytes;
  const std::size_t m_mostKept;  // whole blocks
  std::vector<BYTE> m_pending;   // arrived, not yet handed out
  std::atomic<bool> m_interrupted{false};
};

}  // namespace vexmira::devices
