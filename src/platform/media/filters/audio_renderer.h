#pragma once
// The default audio renderer: takes 16-bit PCM, scales it to the volume set
// through IBasicAudio (0 full, -10000 silence, in hundredths of a decibel)
// and sends it to the audio output.

#include <atomic>
#include <memory>
#include <vector>

#include "platform/media/audio_output.h"
#include "platform/media/filters/renderer_filter.h"

// What tests read of an audio renderer.
struct IAudioRendererAccess : IUnknown {
  // Bytes of PCM received since the renderer was made.
  virtual ULONGLONG BytesRendered() = 0;
  // The peak magnitude of the last block after the volume was applied.
  virtual LONG LastPeak() = 0;

 protected:
  ~IAudioRendererAccess() = default;
};
inline constexpr IID IID_IAudioRendererAccess{0x3f1d2a90, 0x6c4e, 0x4b8a, {0x9d, 0x12, 0x7e, 0x05, 0xa1, 0xc3, 0x41, 0x02}};
VEXMIRA_DECLARE_IID(IAudioRendererAccess, IID_IAudioRendererAccess);

namespace vexmira::media {

class AudioRenderer final : public RendererFilter, public IBasicAudio, public IAudioRendererAccess {
 public:
  explicit AudioRenderer(AudioOutputFactory makeOutput);
  VEXMIRA_FILTER_UNKNOWN

  HRESULT put_Volume(LONG volume) override;
  HRESULT get_Volume(LONG* volume) override;
  HRESULT put_Balance(LONG balance) override;
  HRESULT get_Balance(LONG* balance) override;

  ULONGLONG BytesRendered() override { return m_bytes.load(); }
  LONG LastPeak() override { return m_peak.load(); }

 protected:
  HRESULT QueryFilterInterface(REFIID iid, void** object) override;
  HRESULT CheckType(const MediaType& type) override;
  HRESULT OnConnected(const MediaType& type) override;
  HRESULT Render(IMediaSample* sample) override;

 private:
  AudioOutputFactory m_makeOutput;
  std::unique_ptr<AudioOutput> m_output;
  std::vector<BYTE> m_scaled;
  std::atomic<LONG> m_volume{0};
  std::atomic<LONG> m_balance{0};
  std::atomic<ULONGLONG> m_bytes{0};
  std::atomic<LONG> m_peak{0};
};

}  // namespace vexmira::media
