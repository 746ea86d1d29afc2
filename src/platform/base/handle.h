#pragma once
// Kernel object handles. A HANDLE is owned by whoever received it until it
// is given to CloseHandle, which destroys the object behind it.

#include "platform/base/win_types.h"

class KernelObject {
 public:
  KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  virtual ~KernelObject() = default;
};

using HANDLE = KernelObject*;

// Destroys the object behind `handle`. A null handle fails with
// ERROR_INVALID_HANDLE.
BOOL CloseHandle(HANDLE handle);
