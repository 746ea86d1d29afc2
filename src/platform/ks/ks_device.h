#pragma once
// A device reached through kernel-streaming calls. Its HANDLE is the
// device object itself; KsSynchronousDeviceControl hands each request to
// DeviceControl on the calling thread and returns its result.

#include "platform/base/handle.h"
#include "platform/base/result.h"

class KsDevice : public KernelObject {
 public:
  // One synchronous request. `input` holds `inputLength` bytes (for
  // IOCTL_KS_PROPERTY the KSPROPERTY record); `data` holds `dataLength`
  // bytes, read or written as the request says. `bytesReturned` is never
  // null and is set to the bytes written into `data`.
  virtual HRESULT DeviceControl(ULONG ioControl, const void* input, ULONG inputLength, void* data, ULONG dataLength,
                                ULONG* bytesReturned) = 0;
};
