/*
 * Exposes one PulseAudio source as a capture device. The constructor fixes the format, and Acquire
 * checks that the source is still listed on the server. StartStreaming opens a capture stream only
 * after a successful Acquire.
 */
#include "platform/devices/pulse/pulse_audio_device.h"

#include <algorithm>
#include <cstdio>

#include "platform/devices/pulse/pulse_capture_stream.h"
#include "platform/devices/pulse/pulse_source_list.h"

namespace vexmira::devices {
namespace {

constexpr int kBlocksPerSecond = 50;
constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 192000;

AudioFormat FormatFor(int rate, int channels) {
  AudioFormat format;
  format.bitsPerSample = 16;
  // A rate outside 8000 to 192000 Hz, or no channels, resets both values: 4000 Hz mono becomes
  // 48000 Hz stereo, while 44100 Hz with 6 channels becomes 44100 Hz stereo.
  const bool known = rate >= kLowestRate && rate <= kHighestRate && channels > 0;
  format.sampleRate = known ? rate : 48000;
  format.channels = known ? std::min(channels, 2) : 2;
  return format;
}

}  // namespace

PulseAudioDevice::PulseAudioDevice(PulseEndpoint endpoint, std::string source, int rate, int channels)
    : m_endpoint(std::move(endpoint)), m_source(std::move(source)), m_format(FormatFor(rate, channels)) {}

std::size_t PulseAudioDevice::BlockBytes() const {
  // One block is a fiftieth of a second: at 48000 Hz that is 960 frames, times the frame size from
  // BlockAlign.
  return static_cast<std::size_t>(m_format.sampleRate / kBlocksPerSecond) * static_cast<std::size_t>(m_format.BlockAlign());
}

HRESULT PulseAudioDevice::Acquire() {
  std::string error;
  const auto sources = ListPulseSources(m_endpoint, &error);
  if (!sources) {
    std::fprintf(stderr, "vexmira: PulseAudio: %s: %s\n", m_source.c_str(), error.c_str());
    return E_FAIL;
  }
  const bool present = std::any_of(sources->begin(), sources->end(),
                                   [&](const PulseSourceFacts& facts) { return facts.name == m_source; });
  // A server that answers but no longer lists the name is told apart from one that cannot be
  // reached.
  if (!present) return kDeviceNotConnected;
  m_acquired = true;
  return S_OK;
}

HRESULT PulseAudioDevice::StartStreaming(std::unique_ptr<AudioStream>* stream) {
  if (stream == nullptr) return E_POINTER;
  // Unacquire clears the flag, so streaming needs a fresh Acquire each time.
  if (!m_acquired) return E_UNEXPECTED;
  std::string error;
  const HRESULT hr = PulseCaptureStream::Open(m_endpoint, m_source, m_format, BlockBytes(), stream, &error);
  if (FAILED(hr)) std::fprintf(stderr, "vexmira: PulseAudio: %s\n", error.c_str());
  return hr;
}

}  // namespace vexmira::devices
