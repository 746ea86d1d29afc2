/*
 * Implements the shared state of one synthetic video device and the handles that open it.
 * SyntheticVideoState holds the fixed configuration plus the changeable control values, crossbar
 * route and current holder under one mutex. SyntheticVideoDevice keeps only per-handle data, its
 * chosen format and whether it holds the device, and forwards controls and routing to the state. A
 * handle must Acquire before StartStreaming, and its destructor releases the claim.
 */
#include "platform/devices/synthetic/synthetic_video_device.h"

#include "platform/devices/synthetic/synthetic_frame_stream.h"

namespace vexmira::devices {

SyntheticVideoState::SyntheticVideoState(SyntheticVideoConfig config)
    : m_config(std::move(config)), m_route(m_config.crossbarRoute) {
  // Every configured control gets its starting value here, so m_values.at in GetControl finds any
  // id FindControl found; if two controls share an id, the later value wins.
  for (const auto& control : m_config.controls) m_values[control.control.id] = control.value;
}

bool SyntheticVideoState::Claim(const void* holder) {
  std::lock_guard lock(m_mutex);
  if (m_config.busy) return false;
  // A holder that claims again succeeds, so Acquire can be repeated on one handle.
  if (m_holder != nullptr && m_holder != holder) return false;
  m_holder = holder;
  return true;
}

void SyntheticVideoState::Unclaim(const void* holder) {
  std::lock_guard lock(m_mutex);
  // Only the current holder releases; an Unclaim from any other holder is ignored.
  if (m_holder == holder) m_holder = nullptr;
}

const SyntheticControl* SyntheticVideoState::FindControl(std::uint32_t id) const {
  for (const auto& control : m_config.controls) {
    if (control.control.id == id) return &control;
  }
  return nullptr;
}

HRESULT SyntheticVideoState::GetControl(std::uint32_t id, LONG* value) const {
  if (value == nullptr) return E_POINTER;
  // FindControl reads only the fixed configuration, so it runs before the lock is taken.
  const SyntheticControl* control = FindControl(id);
  if (control == nullptr) return E_INVALIDARG;
  // A control marked unreadable fails even though a value is stored for it.
  if (!control->control.valueReadable) return E_FAIL;
  std::lock_guard lock(m_mutex);
  *value = m_values.at(id);
  return S_OK;
}

HRESULT SyntheticVideoState::SetControl(std::uint32_t id, LONG value) {
  const SyntheticControl* control = FindControl(id);
  if (control == nullptr) return E_INVALIDARG;
  if (control->setFails) return E_FAIL;
  // The range is inclusive: with minimum -10 and maximum 10, both ends are accepted and 11 gives
  // E_INVALIDARG.
  if (value < control->control.minimum || value > control->control.maximum) return E_INVALIDARG;
  std::lock_guard lock(m_mutex);
  m_values[id] = value;
  return S_OK;
}

LONG SyntheticVideoState::Route() const {
  std::lock_guard lock(m_mutex);
  return m_route;
}

void SyntheticVideoState::SetRoute(LONG input) {
  std::lock_guard lock(m_mutex);
  m_route = input;
}

SyntheticVideoDevice::SyntheticVideoDevice(std::shared_ptr<SyntheticVideoState> state) : m_state(std::move(state)) {
  const auto& caps = m_state->Config().capabilities;
  // The default index is clamped to the last capability; e.g. defaultCapability 5 with three
  // capabilities picks the third. With none, m_format keeps its default.
  if (!caps.empty()) m_format = caps[std::min(m_state->Config().defaultCapability, caps.size() - 1)].format;
}

SyntheticVideoDevice::~SyntheticVideoDevice() { Unacquire(); }

HRESULT SyntheticVideoDevice::SetFormat(const VideoFormat& format) {
  if (m_state->Config().setFormatFails) return E_FAIL;
  for (const auto& cap : m_state->Config().capabilities) {
    if (cap.Accepts(format)) {
      m_format = format;
      // A request with frameInterval 0 takes the interval of the first capability that accepts it.
      if (m_format.frameInterval == 0) m_format.frameInterval = cap.format.frameInterval;
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

HRESULT SyntheticVideoDevice::Acquire() {
  // The handle's address is the holder, so two handles of one device exclude each other.
  if (!m_state->Claim(this)) return kDeviceBusy;
  m_acquired = true;
  return S_OK;
}

void SyntheticVideoDevice::Unacquire() {
  if (!m_acquired) return;
  m_state->Unclaim(this);
  m_acquired = false;
}

HRESULT SyntheticVideoDevice::StartStreaming(std::int64_t firstFrame, std::unique_ptr<FrameStream>* stream) {
  // Streaming needs a prior successful Acquire.
  if (!m_acquired) return E_UNEXPECTED;
  return SyntheticFrameStream::Create(m_state->Config().picture, m_format, firstFrame, m_state->Config().frameCount,
                                      stream);
}

std::vector<DeviceControl> SyntheticVideoDevice::Controls() const {
  std::vector<DeviceControl> controls;
  for (const auto& control : m_state->Config().controls) controls.push_back(control.control);
  return controls;
}

HRESULT SyntheticVideoDevice::Route(LONG output, LONG input) {
  const auto& crossbar = m_state->Config().crossbar;
  if (!crossbar) return E_NOTIMPL;
  if (output < 0 || output >= static_cast<LONG>(crossbar->outputs.size())) return E_INVALIDARG;
  if (input < 0 || input >= static_cast<LONG>(crossbar->inputs.size())) return E_INVALIDARG;
  // Only the input is stored: the output is range-checked and not kept, so RoutedTo reports the
  // same input for every valid output.
  m_state->SetRoute(input);
  return S_OK;
}

HRESULT SyntheticVideoDevice::RoutedTo(LONG output, LONG* input) {
  if (input == nullptr) return E_POINTER;
  const auto& crossbar = m_state->Config().crossbar;
  if (!crossbar) return E_NOTIMPL;
  if (output < 0 || output >= static_cast<LONG>(crossbar->outputs.size())) return E_INVALIDARG;
  *input = m_state->Route();
  return S_OK;
}

}  // namespace vexmira::devices
