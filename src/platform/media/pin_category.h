#pragma once
// Pin categories (capture, preview) and the property-set interface through
// which a pin states its category, as the capture-graph builder reads it.

#include "platform/media/filter_interfaces.h"

inline constexpr GUID PIN_CATEGORY_CAPTURE{0xfb6c4281, 0x0353, 0x11d1, {0x90, 0x5f, 0x00, 0x00, 0xc0, 0xcc, 0x16, 0xba}};
inline constexpr GUID PIN_CATEGORY_PREVIEW{0xfb6c4282, 0x0353, 0x11d1, {0x90, 0x5f, 0x00, 0x00, 0xc0, 0xcc, 0x16, 0xba}};

// Search directions of ICaptureGraphBuilder2::FindInterface.
inline constexpr GUID LOOK_UPSTREAM_ONLY{0xac798be0, 0x98e3, 0x11d1, {0xb3, 0xf1, 0x00, 0xaa, 0x00, 0x37, 0x61, 0xc5}};
inline constexpr GUID LOOK_DOWNSTREAM_ONLY{0xac798be1, 0x98e3, 0x11d1, {0xb3, 0xf1, 0x00, 0xaa, 0x00, 0x37, 0x61, 0xc5}};

// The pin property set; property 0 is the pin's category, a GUID.
inline constexpr GUID AMPROPSETID_Pin{0x9b00f101, 0x1567, 0x11d1, {0xb3, 0xf1, 0x00, 0xaa, 0x00, 0x37, 0x61, 0xc5}};
inline constexpr DWORD AMPROPERTY_PIN_CATEGORY = 0;

inline constexpr DWORD KSPROPERTY_SUPPORT_GET = 1;
inline constexpr DWORD KSPROPERTY_SUPPORT_SET = 2;

struct IKsPropertySet : IUnknown {
  virtual HRESULT Set(REFGUID propertySet, DWORD id, void* instance, DWORD instanceLength, void* data,
                      DWORD dataLength) = 0;
  virtual HRESULT Get(REFGUID propertySet, DWORD id, void* instance, DWORD instanceLength, void* data,
                      DWORD dataLength, DWORD* returned) = 0;
  virtual HRESULT QuerySupported(REFGUID propertySet, DWORD id, DWORD* support) = 0;

 protected:
  ~IKsPropertySet() = default;
};

inline constexpr IID IID_IKsPropertySet{0x31efac30, 0x515c, 0x11d0, {0xa9, 0xaa, 0x00, 0xaa, 0x00, 0x61, 0xbe, 0x93}};
VEXMIRA_DECLARE_IID(IKsPropertySet, IID_IKsPropertySet);
