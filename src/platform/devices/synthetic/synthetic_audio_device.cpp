/*
 * Produces the synthetic audio device's sound and controls who may use it. A device must Acquire
 * first, which claims the shared SyntheticAudioState for that device and fails while the
 * configuration says busy or another device holds it. Only then does StartStreaming hand out a
 * ToneStream, which paces itself to 100 blocks a second and fills each block with the tone's
 * samples. Unacquire, also run by the destructor, gives the claim back.
 */
#include "platform/devices/synthetic/synthetic_audio_device.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/devices/synthetic/pacer.h"
#include "platform/devices/video_device.h"

namespace vexmira::devices {
namespace {

// Both BlockBytes and the pacer's 10 ms period derive from this.
constexpr int kBlocksPerSecond = 100;

class ToneStream final : public AudioStream {
 public:
  ToneStream(const AudioFormat& format, int toneHz, std::size_t blockBytes)
      : m_format(format), m_toneHz(toneHz), m_blockBytes(blockBytes),
        m_pacer(std::chrono::milliseconds(1000 / kBlocksPerSecond)) {}

  HRESULT NextBlock(std::span<BYTE> out, std::size_t* length) override {
    if (length == nullptr) return E_POINTER;
    *length = 0;
    if (out.size() < m_blockBytes) return E_INVALIDARG;
    if (!m_pacer.WaitNextTick()) return kStreamInterrupted;
    // For 44100 Hz with a BlockAlign of 4, BlockBytes is 441 * 4 = 1764, so each block holds 441
    // frames.
    const std::size_t frames = m_blockBytes / static_cast<std::size_t>(m_format.BlockAlign());
    auto* samples = reinterpret_cast<std::int16_t*>(out.data());
    // m_sample keeps counting across blocks, so the sine carries on without a jump at a block's
    // edge.
    for (std::size_t i = 0; i < frames; ++i, ++m_sample) {
      const double phase = 2.0 * std::numbers::pi * m_toneHz * static_cast<double>(m_sample) / m_format.sampleRate;
      // A tone of 0 writes silence; otherwise the amplitude of 8000 stays well inside the int16
      // range.
      const auto value = m_toneHz > 0 ? static_cast<std::int16_t>(std::lround(8000.0 * std::sin(phase))) : 0;
      for (int c = 0; c < m_format.channels; ++c) samples[i * m_format.channels + c] = value;
    }
    *length = m_blockBytes;
    return S_OK;
  }

  void Interrupt() override { m_pacer.Interrupt(); }

 private:
  AudioFormat m_format;
  int m_toneHz;
  std::size_t m_blockBytes;
  Pacer m_pacer;
  std::int64_t m_sample = 0;
};

}  // namespace

bool SyntheticAudioState::Claim(const void* holder) {
  std::lock_guard lock(m_mutex);
  // The holder that already has the claim may claim again; any other holder is refused until it is
  // released.
  if (m_config.busy || (m_holder != nullptr && m_holder != holder)) return false;
  m_holder = holder;
  return true;
}

void SyntheticAudioState::Unclaim(const void* holder) {
  std::lock_guard lock(m_mutex);
  if (m_holder == holder) m_holder = nullptr;
}

std::size_t SyntheticAudioDevice::BlockBytes() const {
  const AudioFormat format = Format();
  // Integer division: 22050 Hz gives 220 frames a block.
  return static_cast<std::size_t>(format.sampleRate / kBlocksPerSecond) * static_cast<std::size_t>(format.BlockAlign());
}

HRESULT SyntheticAudioDevice::Acquire() {
  if (!m_state->Claim(this)) return kDeviceBusy;
  m_acquired = true;
  return S_OK;
}

void SyntheticAudioDevice::Unacquire() {
  // Without a successful Acquire this does nothing, so the destructor can call it every time and
  // it never releases a claim held by another device.
  if (!m_acquired) return;
  m_state->Unclaim(this);
  m_acquired = false;
}

HRESULT SyntheticAudioDevice::StartStreaming(std::unique_ptr<AudioStream>* stream) {
  if (stream == nullptr) return E_POINTER;
  if (!m_acquired) return E_UNEXPECTED;
  *stream = std::make_unique<ToneStream>(Format(), m_state->Config().toneHz, BlockBytes());
  return S_OK;
}

}  // namespace vexmira::devices
