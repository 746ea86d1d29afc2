#pragma once
// Sends one request to a kernel-streaming device and waits for its result.
// `handle` comes from IKsObject::KsGetObjectHandle. `bytesReturned` may be
// null. A null handle, or one that is no kernel-streaming device, fails
// with E_HANDLE; otherwise the device's own result is returned.

#include "platform/base/handle.h"
#include "platform/base/result.h"

HRESULT KsSynchronousDeviceControl(HANDLE handle, ULONG ioControl, void* input, ULONG inputLength, void* data,
                                   ULONG dataLength, ULONG* bytesReturned);
