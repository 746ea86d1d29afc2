#pragma once
// An audio device made up from its configuration: a sine tone or silence
// in 16-bit PCM, in blocks of 10 ms at the real-time rate.

#include <memory>
#include <mutex>

#include "platform/devices/audio_device.h"
#include "platform/devices/synthetic/synthetic_config.h"

namespace vexmira::devices {

// Shared by every handle of one synthetic audio device: who holds it.
class SyntheticAudioState {
 public:
  explicit SyntheticAudioState(SyntheticAudioConfig config) : m_config(std::move(config)) {}
  const SyntheticAudioConfig& Config() const { return m_config; }
  bool Claim(const void* holder);
  void Unclaim(const void* holder);

 private:
  const SyntheticAudioConfig m_config;
  std::mutex m_mutex;
  const void* m_holder = nullptr;
};

class SyntheticAudioDevice final : public AudioDevice {
 public:
  explicit SyntheticAudioDevice(std::shared_ptr<SyntheticAudioState> state) : m_state(std::move(state)) {}
  ~SyntheticAudioDevice() override { Unacquire(); }

  AudioFormat Format() const override { return m_state->Config().format; }
  std::size_t BlockBytes() const override;
  HRESULT Acquire() override;
  void Unacquire() override;
  HRESULT StartStreaming(std::unique_ptr<AudioStream>* stream) override;

 private:
  std::shared_ptr<SyntheticAudioState> m_state;
  bool m_acquired = false;
};

}  // namespace vexmira::devices
