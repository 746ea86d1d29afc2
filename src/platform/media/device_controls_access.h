#pragma once
// How a capture filter shows all of its device's controls (not only the
// amplifier's) to the property page that lists them.

#include <vector>

#include "platform/com/unknown.h"
#include "platform/devices/device_controls.h"

struct IDeviceControls : IUnknown {
  virtual HRESULT GetControls(std::vector<vexmira::devices::DeviceControl>* controls) = 0;
  virtual HRESULT GetControlValue(ULONG id, LONG* value) = 0;
  virtual HRESULT SetControlValue(ULONG id, LONG value) = 0;

 protected:
  ~IDeviceControls() = default;
};

inline constexpr IID IID_IDeviceControls{0x3f1d2a90, 0x6c4e, 0x4b8a, {0x9d, 0x12, 0x7e, 0x05, 0xa1, 0xc3, 0x41, 0x03}};
VEXMIRA_DECLARE_IID(IDeviceControls, IID_IDeviceControls);
