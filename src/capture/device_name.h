#pragma once
// The device name rule: a device is known by its "Description", or by its
// "FriendlyName" when it has no description. Names compare exactly.

#include <string>

#include "platform/media/device_enumeration.h"

// Reads the device's name into `name`. Returns the status of the last read:
// a failure leaves `name` empty (the device has no name).
HRESULT ReadDeviceName(IPropertyBag* properties, std::string* name);

// The virtual camera's name; it is never offered as a source.
inline constexpr const char* kVirtualCameraName = "VexmiraBeta";
