#pragma once
// IKsObject: a filter that stands for a kernel-streaming device hands out
// the device's handle through it. The handle stays owned by the object and
// is valid while the caller holds a reference; it is never closed by the
// caller.

#include "platform/base/handle.h"
#include "platform/com/unknown.h"

inline constexpr IID IID_IKsObject{0x423C13A2, 0x2070, 0x11D0, {0x9E, 0xF7, 0x00, 0xAA, 0x00, 0xA2, 0x16, 0xA1}};

struct IKsObject : IUnknown {
  // Null when the object has no device.
  virtual HANDLE KsGetObjectHandle() = 0;

 protected:
  ~IKsObject() = default;
};
VEXMIRA_DECLARE_IID(IKsObject, IID_IKsObject);
