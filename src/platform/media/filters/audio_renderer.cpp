/*
 * Accepts 16-bit PCM audio and scales each sample by the gain of the stored volume. It records the
 * peak and byte count for inspection. The scaled bytes are written to an output that is made when
 * the pin connects. Volume and balance are atomics, so they can be set while samples are being
 * rendered.
 */
#include "platform/media/filters/audio_renderer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/media/media_classes.h"

namespace vexmira::media {
namespace {

// A volume of -10000 hundredths of a decibel, which is -100 dB, is treated as silence.
constexpr LONG kSilence = -10000;

// The amplitude factor of a volume in hundredths of a decibel.
double GainOf(LONG volume) { return volume <= kSilence ? 0.0 : std::pow(10.0, volume / 2000.0); }

}  // namespace

AudioRenderer::AudioRenderer(AudioOutputFactory makeOutput)
    : RendererFilter(CLSID_DSoundRender), m_makeOutput(std::move(makeOutput)) {}

HRESULT AudioRenderer::QueryFilterInterface(REFIID iid, void** object) {
  if (iid == IID_IBasicAudio) {
    *object = static_cast<IBasicAudio*>(this);
  } else if (iid == IID_IAudioRendererAccess) {
    *object = static_cast<IAudioRendererAccess*>(this);
  } else {
    return RendererFilter::QueryFilterInterface(iid, object);
  }
  AddRef();
  return S_OK;
}

HRESULT AudioRenderer::put_Volume(LONG volume) {
  if (volume < kSilence || volume > 0) return E_INVALIDARG;
  m_volume.store(volume);
  return S_OK;
}

HRESULT AudioRenderer::get_Volume(LONG* volume) {
  if (volume == nullptr) return E_POINTER;
  *volume = m_volume.load();
  return S_OK;
}

HRESULT AudioRenderer::put_Balance(LONG balance) {
  if (balance < -10000 || balance > 10000) return E_INVALIDARG;
  m_balance.store(balance);
  return S_OK;
}

HRESULT AudioRenderer::get_Balance(LONG* balance) {
  if (balance == nullptr) return E_POINTER;
  *balance = m_balance.load();
  return S_OK;
}

HRESULT AudioRenderer::CheckType(const MediaType& type) {
  const WAVEFORMATEX* wave = type.WaveFormat();
  if (type.Major() != MEDIATYPE_Audio || wave == nullptr) return VFW_E_TYPE_NOT_ACCEPTED;
  if (wave->wFormatTag != WAVE_FORMAT_PCM || wave->wBitsPerSample != 16 || wave->nChannels == 0) {
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  return S_OK;
}

HRESULT AudioRenderer::OnConnected(const MediaType& type) {
  // Without a factory there is no output; Render still scales and counts but sends nothing.
  m_output = m_makeOutput ? m_makeOutput(*type.WaveFormat()) : nullptr;
  return S_OK;
}

HRESULT AudioRenderer::Render(IMediaSample* sample) {
  BYTE* bytes = nullptr;
  sample->GetPointer(&bytes);
  // The length is rounded down to a whole number of 16-bit samples, and a negative length counts
  // as zero.
  const auto length = static_cast<std::size_t>(std::max<LONG>(sample->GetActualDataLength(), 0)) & ~std::size_t{1};
  m_scaled.resize(length);
  // A volume of -600 gives 10^(-0.3), about 0.5, while -10000 gives exactly 0.
  const double gain = GainOf(m_volume.load());
  LONG peak = 0;
  for (std::size_t i = 0; i < length; i += 2) {
    std::int16_t value = 0;
    std::memcpy(&value, bytes + i, 2);
    // The gain is at most 1 because volume is at most 0, so the rounded product stays within int16
    // range.
    const auto scaled = static_cast<std::int16_t>(std::lround(value * gain));
    std::memcpy(m_scaled.data() + i, &scaled, 2);
    peak = std::max<LONG>(peak, std::abs(static_cast<LONG>(scaled)));
  }
  m_peak.store(peak);
  m_bytes.fetch_add(length);
  if (m_output) m_output->Write(m_scaled);
  return S_OK;
}

}  // namespace vexmira::media
