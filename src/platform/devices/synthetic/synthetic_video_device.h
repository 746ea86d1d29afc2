#pragma once
// A video device made up from its configuration: it offers the configured
// pins, formats, controls and inputs, fails where it is told to, and
// delivers its test picture in the chosen layout at the chosen rate.

#include <map>
#include <memory>
#include <mutex>

#include "platform/devices/synthetic/synthetic_config.h"
#include "platform/devices/video_device.h"

namespace vexmira::devices {

// What every handle of one synthetic device shares, as handles of one
// camera share the hardware: control values, the routed input, and which
// handle holds the device for streaming. Thread-safe.
class SyntheticVideoState {
 public:
  explicit SyntheticVideoState(SyntheticVideoConfig config);

  const SyntheticVideoConfig& Config() const { return m_config; }

  // Takes the device for `holder`; false when another holder has it or the
  // configuration says another program does.
  bool Claim(const void* holder);
  void Unclaim(const void* holder);

  HRESULT GetControl(std::uint32_t id, LONG* value) const;
  HRESULT SetControl(std::uint32_t id, LONG value);
  LONG Route() const;
  void SetRoute(LONG input);

 private:
  const SyntheticControl* FindControl(std::uint32_t id) const;

  const SyntheticVideoConfig m_config;
  mutable std::mutex m_mutex;
  std::map<std::uint32_t, LONG> m_values;
  LONG m_route = 0;
  const void* m_holder = nullptr;
};

class SyntheticVideoDevice final : public VideoDevice {
 public:
  explicit SyntheticVideoDevice(std::shared_ptr<SyntheticVideoState> state);
  ~SyntheticVideoDevice() override;

  std::vector<PinLayout> Pins() const override { return m_state->Config().pins; }
  std::vector<VideoCapability> Capabilities() const override { return m_state->Config().capabilities; }
  VideoFormat Format() const override { return m_format; }
  HRESULT SetFormat(const VideoFormat& format) override;
  HRESULT Acquire() override;
  void Unacquire() override;
  HRESULT StartStreaming(std::int64_t firstFrame, std::unique_ptr<FrameStream>* stream) override;
  std::optional<std::int64_t> FrameCount() const override { return m_state->Config().frameCount; }

  std::vector<DeviceControl> Controls() const override;
  HRESULT GetControl(std::uint32_t id, LONG* value) override { return m_state->GetControl(id, value); }
  HRESULT SetControl(std::uint32_t id, LONG value) override { return m_state->SetControl(id, value); }

  bool HasProcAmp() const override { return m_state->Config().hasProcAmp; }
  std::optional<CrossbarLayout> Crossbar() const override { return m_state->Config().crossbar; }
  HRESULT Route(LONG output, LONG input) override;
  HRESULT RoutedTo(LONG output, LONG* input) override;

  bool HasPropertyPages() const override { return m_state->Config().propertyPages; }

 private:
  std::shared_ptr<SyntheticVideoState> m_state;
  VideoFormat m_format;
  bool m_acquired = false;
};

}  // namespace vexmira::devices
