#include "platform/devices/vcam/virtual_camera_device.h"

#include <cstring>

#include "platform/media/ks/ks_property.h"

namespace {

constexpr ULONG kFormatProperty = 3;
constexpr ULONG kFrameProperty = 6;

}  // namespace

VirtualCameraDevice::VirtualCameraDevice(std::unique_ptr<FrameSink> sink) : m_sink(std::move(sink)) {}

HRESULT VirtualCameraDevice::DeviceControl(ULONG ioControl, const void* input, ULONG inputLength, void* data,
                                           ULONG dataLength, ULONG* bytesReturned) {
  *bytesReturned = 0;
  if (ioControl != IOCTL_KS_PROPERTY) return E_NOTIMPL;
  if (input == nullptr || inputLength < sizeof(KSPROPERTY)) return E_INVALIDARG;
  KSPROPERTY property;
  std::memcpy(&property, input, sizeof(property));
  if (property.Set != PROPSETID_VIDCAP_VIDEOPROCAMP || (property.Flags & KSPROPERTY_TYPE_SET) == 0) return E_NOTIMPL;
  if (data == nullptr && dataLength > 0) return E_POINTER;

  std::lock_guard lock(m_lock);
  switch (property.Id) {
    case kFormatProperty: return SetFormat(data, dataLength);
    case kFrameProperty: return PushFrame(data, dataLength);
    default: return E_NOTIMPL;
  }
}

HRESULT VirtualCameraDevice::SetFormat(const void* data, ULONG dataLength) {
  m_format.reset();
  std::int32_t block[3];
  if (dataLength != sizeof(block)) return E_INVALIDARG;
  std::memcpy(block, data, sizeof(block));
  m_format = CameraFrameFormatFromBlock(block[0], block[1], block[2]);
  if (!m_format) return E_INVALIDARG;
  if (!m_sink) return S_OK;
  const HRESULT hr = m_sink->Configure(*m_format);
  if (FAILED(hr)) m_format.reset();
  return hr;
}

HRESULT VirtualCameraDevice::PushFrame(const void* data, ULONG dataLength) {
  if (!m_format) return E_UNEXPECTED;
  if (dataLength < m_format->FrameBytes()) return E_INVALIDARG;
  if (!m_sink) return S_OK;
  return m_sink->WriteFrame(static_cast<const std::uint8_t*>(data), dataLength);
}
