/*
 * Fakes a KS camera that records device control requests. Its object handle is the address of its
 * RecordingDevice, whose DeviceControl appends one RecordedRequest per call in call order and
 * returns the preset result. Setting result, answersKsObject or hasDevice first steers a caller
 * into its error paths.
 */
#pragma once
// A stand-in for the virtual camera filter: answers IKsObject (unless told
// not to) with a device that records every request it receives and
// answers with a chosen result.

#include <cstring>
#include <memory>
#include <vector>

#include "platform/com/ref_counted.h"
#include "platform/ks/iks_object.h"
#include "platform/ks/ks_device.h"
#include "platform/ks/ks_property.h"

struct RecordedRequest {
  ULONG ioControl;
  KSPROPERTY property;
  ULONG inputLength;
  std::vector<BYTE> data;
};

class RecordingDevice final : public KsDevice {
 public:
  HRESULT DeviceControl(ULONG ioControl, const void* input, ULONG inputLength, void* data, ULONG dataLength,
                        ULONG* bytesReturned) override {
    RecordedRequest request{ioControl, {}, inputLength, {}};
    // Shorter input leaves property value-initialized, while inputLength still records the real
    // size.
    if (inputLength >= sizeof(KSPROPERTY)) std::memcpy(&request.property, input, sizeof(KSPROPERTY));
    const auto* bytes = static_cast<const BYTE*>(data);
    if (bytes != nullptr) request.data.assign(bytes, bytes + dataLength);
    requests.push_back(std::move(request));
    *bytesReturned = 0;
    return result;
  }

  std::vector<RecordedRequest> requests;
  HRESULT result = S_OK;
};

class RecordingCamera final : public RefCounted<IKsObject> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    // IUnknown is still answered when IKsObject is refused.
    if (!answersKsObject && iid == IID_IKsObject) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return QueryInterfaceOf<IKsObject, IUnknown>(this, iid, object);
  }
  HANDLE KsGetObjectHandle() override { return hasDevice ? &device : nullptr; }

  RecordingDevice device;
  bool answersKsObject = true;
  bool hasDevice = true;
};
