/*
 * Casts the handle to the device it points at and runs one request on it on the calling thread.
 */
#include "platform/ks/ks_device_control.h"

#include "platform/ks/ks_device.h"

HRESULT KsSynchronousDeviceControl(HANDLE handle, ULONG ioControl, void* input, ULONG inputLength, void* data,
                                   ULONG dataLength, ULONG* bytesReturned) {
  auto* device = dynamic_cast<KsDevice*>(handle);
  ULONG returned = 0;
  const HRESULT hr = device == nullptr ? E_HANDLE
                                       : device->DeviceControl(ioControl, input, inputLength, data, dataLength, &returned);
  // On E_HANDLE the reported count stays 0.
  if (bytesReturned != nullptr) *bytesReturned = returned;
  return hr;
}
