#pragma once
// IKsObject: a filter that stands for a kernel-streaming device hands out
// the device's handle through it. The handle stays owned by the object and
// is valid while the caller holds a reference; it is never closed by the
// caller.

#include "platform/base/handle.h"
#include "platform/com/unknown.h"

inline constexpr IID IID_IKsObject{0x997A05E6, 0x038F, 0x4EAA, {0x8A, 0xFD, 0x05, 0x2F, 0x50, 0x59, 0xF9, 0x94}};

struct IKsObject : IUnknown {
  // Null when the object has no device.
  virtual HANDLE KsGetObjectHandle() = 0;

 protected:
  ~IKsObject() = default;
};
VEXMIRA_DECLARE_IID(IKsObject, IID_IKsObject);
