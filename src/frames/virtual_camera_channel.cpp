/*
 * Sends frames to the virtual camera as kernel-streaming property requests. Reset stores the frame
 * size and arms the format announcement. Send gets the device handle through IKsObject on every
 * call, sends the 12-byte format block only on the first call after each Reset, and then sends the
 * frame bytes.
 */
#include "frames/virtual_camera_channel.h"

#include "platform/com/com_ptr.h"
#include "platform/ks/iks_object.h"
#include "platform/ks/ks_device_control.h"
#include "platform/ks/ks_property.h"

namespace {

void SetProperty(HANDLE device, ULONG id, void* data, ULONG length) {
  KSPROPERTY request{PROPSETID_VIDCAP_VIDEOPROCAMP, id, KSPROPERTY_TYPE_SET};
  ULONG returned = 0;
  KsSynchronousDeviceControl(device, IOCTL_KS_PROPERTY, &request, sizeof(request), data, length, &returned);
}

}  // namespace

void VirtualCameraChannel::Reset(std::int32_t width, std::int32_t height) {
  m_width = width;
  m_height = height;
  m_formatSent = false;
}

HRESULT VirtualCameraChannel::Send(IUnknown* virtualCamera, BYTE* frame, LONG length) {
  if (virtualCamera == nullptr) return S_OK;
  ComPtr<IKsObject> ks;
  const HRESULT hr = virtualCamera->QueryInterface(IID_IKsObject, reinterpret_cast<void**>(ks.ReleaseAndGetAddressOf()));
  if (FAILED(hr)) return hr;
  if (!ks) return E_NOINTERFACE;
  HANDLE device = ks->KsGetObjectHandle();
  if (device == nullptr) return E_UNEXPECTED;

  // A missing buffer or a negative length sends an empty frame.
  const std::int32_t bytes = frame != nullptr && length > 0 ? length : 0;
  if (!m_formatSent) {
    // The block records the byte count of this first frame; for example, 640 x 480 RGB24 gives
    // 921600. Later frames of another length do not change it.
    m_format = {m_width, m_height, bytes};
    m_formatSent = true;
    SetProperty(device, kVirtualCameraFormatProperty, &m_format, sizeof(m_format));
  }
  // With a null buffer or no length, the request carries a length of zero.
  SetProperty(device, kVirtualCameraFrameProperty, frame, static_cast<ULONG>(bytes));
  return S_OK;
}
