#pragma once
// A counted IKsObject that owns one device and hands out its handle.

#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/ks/iks_object.h"
#include "platform/ks/ks_device.h"

// The device lives as long as the object; a null device gives an object
// whose handle is null.
ComPtr<IKsObject> CreateKsObject(std::unique_ptr<KsDevice> device);
