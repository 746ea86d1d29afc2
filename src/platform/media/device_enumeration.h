#pragma once
// Device enumeration: the system device enumerator hands out one enumerator
// per device category; each device is a moniker whose property bag carries
// its names ("Description", "FriendlyName", "DevicePath", as VT_BSTR) and
// which binds to the device's capture filter.

#include "platform/media/filter_interfaces.h"
#include "platform/media/variant.h"

struct IBindCtx;  // binding contexts are not used; pass null
struct IErrorLog;

struct IPropertyBag : IUnknown {
  // Reads property `name` into `value` (VT_BSTR for the names). The caller
  // clears the variant. E_INVALIDARG when the device has no such property.
  virtual HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) = 0;
  // Device property bags are read-only: E_ACCESSDENIED.
  virtual HRESULT Write(LPCOLESTR name, VARIANT* value) = 0;

 protected:
  ~IPropertyBag() = default;
};

struct IMoniker : IUnknown {
  // IID_IBaseFilter opens the device and gives its capture filter.
  virtual HRESULT BindToObject(IBindCtx* context, IMoniker* left, REFIID iid, void** object) = 0;
  // IID_IPropertyBag gives the device's property bag.
  virtual HRESULT BindToStorage(IBindCtx* context, IMoniker* left, REFIID iid, void** object) = 0;
  // A stable name of the device ("@device:..."), task-allocated.
  virtual HRESULT GetDisplayName(IBindCtx* context, IMoniker* left, LPOLESTR* name) = 0;

 protected:
  ~IMoniker() = default;
};

struct IEnumMoniker : IUnknown {
  virtual HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumMoniker** copy) = 0;

 protected:
  ~IEnumMoniker() = default;
};

struct ICreateDevEnum : IUnknown {
  // S_OK and an enumerator of the category's devices; S_FALSE and null when
  // the category has none. The devices are those present at this call.
  virtual HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** enumerator, DWORD flags) = 0;

 protected:
  ~ICreateDevEnum() = default;
};

inline constexpr CLSID CLSID_SystemDeviceEnum{0x62be5d10, 0x60eb, 0x11d0, {0xbd, 0x3b, 0x00, 0xa0, 0xc9, 0x11, 0xce, 0x86}};
inline constexpr CLSID CLSID_VideoInputDeviceCategory{0x860bb310, 0x5d01, 0x11d0, {0xbd, 0x3b, 0x00, 0xa0, 0xc9, 0x11, 0xce, 0x86}};
inline constexpr CLSID CLSID_AudioInputDeviceCategory{0x33d9a762, 0x90c8, 0x11d0, {0xbd, 0x43, 0x00, 0xa0, 0xc9, 0x11, 0xce, 0x86}};

inline constexpr IID IID_ICreateDevEnum{0x29840822, 0x5b84, 0x11d0, {0xbd, 0x3b, 0x00, 0xa0, 0xc9, 0x11, 0xce, 0x86}};
inline constexpr IID IID_IEnumMoniker{0x00000102, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IMoniker{0x0000000f, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPropertyBag{0x55272a00, 0x42cb, 0x11ce, {0x81, 0x35, 0x00, 0xaa, 0x00, 0x4b, 0xb8, 0x51}};

VEXMIRA_DECLARE_IID(ICreateDevEnum, IID_ICreateDevEnum);
VEXMIRA_DECLARE_IID(IEnumMoniker, IID_IEnumMoniker);
VEXMIRA_DECLARE_IID(IMoniker, IID_IMoniker);
VEXMIRA_DECLARE_IID(IPropertyBag, IID_IPropertyBag);
