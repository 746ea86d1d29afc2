/*
 * Turns the property requests sent to the virtual camera into sink calls. DeviceControl checks
 * each request and, under one lock, passes format blocks to SetFormat, which configures every
 * sink, and frames to PushFrame, which writes to the sinks that took the current format.
 */
#include "platform/devices/vcam/virtual_camera_device.h"

#include <cstring>

#include "platform/ks/ks_property.h"

namespace {

constexpr ULONG kFormatProperty = 3;
constexpr ULONG kFrameProperty = 6;

}  // namespace

VirtualCameraDevice::VirtualCameraDevice(std::unique_ptr<FrameSink> sink) {
  // Null sinks are dropped, so m_sinks may be empty; formats and frames then succeed and go
  // nowhere.
  if (sink) m_sinks.push_back({std::move(sink), false});
}

VirtualCameraDevice::VirtualCameraDevice(std::vector<std::unique_ptr<FrameSink>> sinks) {
  for (auto& sink : sinks) {
    if (sink) m_sinks.push_back({std::move(sink), false});
  }
}

HRESULT VirtualCameraDevice::DeviceControl(ULONG ioControl, const void* input, ULONG inputLength, void* data,
                                           ULONG dataLength, ULONG* bytesReturned) {
  *bytesReturned = 0;
  if (ioControl != IOCTL_KS_PROPERTY) return E_NOTIMPL;
  if (input == nullptr || inputLength < sizeof(KSPROPERTY)) return E_INVALIDARG;
  KSPROPERTY property;
  std::memcpy(&property, input, sizeof(property));
  // Only set requests pass; a get of any id is refused.
  if (property.Set != PROPSETID_VIDCAP_VIDEOPROCAMP || (property.Flags & KSPROPERTY_TYPE_SET) == 0) return E_NOTIMPL;
  if (data == nullptr && dataLength > 0) return E_POINTER;

  // The lock is held across the sink calls, so a format change never lands inside a frame.
  std::lock_guard lock(m_lock);
  switch (property.Id) {
    case kFormatProperty: return SetFormat(data, dataLength);
    case kFrameProperty: return PushFrame(data, dataLength);
    default: return E_NOTIMPL;
  }
}

HRESULT VirtualCameraDevice::SetFormat(const void* data, ULONG dataLength) {
  // The old format is cleared first, so even a rejected block ends it until a valid one arrives.
  m_format.reset();
  std::int32_t block[3];
  if (dataLength != sizeof(block)) return E_INVALIDARG;
  std::memcpy(block, data, sizeof(block));
  m_format = CameraFrameFormatFromBlock(block[0], block[1], block[2]);
  if (!m_format) return E_INVALIDARG;
  if (m_sinks.empty()) return S_OK;
  HRESULT firstFailure = S_OK;
  bool anyConfigured = false;
  for (Destination& destination : m_sinks) {
    const HRESULT hr = destination.sink->Configure(*m_format);
    destination.configured = SUCCEEDED(hr);
    anyConfigured = anyConfigured || destination.configured;
    if (FAILED(hr) && SUCCEEDED(firstFailure)) firstFailure = hr;
  }
  // Example: sink A fails with E_FAIL and sink B succeeds, giving S_OK, and only B gets frames. If
  // every sink fails, the format is cleared.
  if (anyConfigured) return S_OK;
  m_format.reset();
  return firstFailure;
}

HRESULT VirtualCameraDevice::PushFrame(const void* data, ULONG dataLength) {
  if (!m_format) return E_UNEXPECTED;
  // Longer buffers pass, and the full dataLength is handed on to ReceivedFrame.
  if (dataLength < m_format->FrameBytes()) return E_INVALIDARG;
  if (m_sinks.empty()) return S_OK;
  ReceivedFrame frame(*m_format, static_cast<const std::uint8_t*>(data), dataLength, m_conversions);
  // S_OK when any sink took the frame; else the first failure, or S_FALSE
  // when nobody was there to take it.
  HRESULT result = S_FALSE;
  for (Destination& destination : m_sinks) {
    if (!destination.configured) continue;
    const HRESULT hr = destination.sink->Write(frame);
    // Example: sinks answering S_FALSE, E_FAIL, S_OK move the result from S_FALSE to E_FAIL to
    // S_OK. Success codes other than S_OK leave it unchanged.
    if (hr == S_OK || (FAILED(hr) && result == S_FALSE)) result = hr;
  }
  return result;
}
