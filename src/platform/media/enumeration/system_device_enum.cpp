/*
 * Maps a requested device category to a device kind and lists the catalog's current entries of
 * that kind. Each entry is wrapped in a moniker, and the monikers are handed out through a
 * snapshot enumerator. Binding a moniker to an object opens the device and wraps it in a capture
 * filter. Binding it to storage yields a property bag built from the same entry.
 */
#include "platform/media/enumeration/system_device_enum.h"

#include "platform/base/text.h"
#include "platform/media/core/snapshot_enum.h"
#include "platform/media/core/wide_text.h"
#include "platform/media/filters/audio_capture_filter.h"
#include "platform/media/filters/video_capture_filter.h"

namespace vexmira::media {
namespace {

using MonikerEnum = SnapshotEnum<IEnumMoniker, IMoniker*, ComPtr<IMoniker>, HandOutReference<IMoniker>>;

// Keeps a missing text missing, so the property bag can tell an absent property from an empty one.
std::optional<std::u16string> Wide(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return WideFromUtf8(*text);
}

}  // namespace

HRESULT SystemDeviceEnum::CreateClassEnumerator(REFCLSID category, IEnumMoniker** enumerator, DWORD) {
  if (enumerator == nullptr) return E_POINTER;
  *enumerator = nullptr;
  devices::DeviceKind kind;
  if (category == CLSID_VideoInputDeviceCategory) {
    kind = devices::DeviceKind::kVideoInput;
  } else if (category == CLSID_AudioInputDeviceCategory) {
    kind = devices::DeviceKind::kAudioInput;
  } else {
    return S_FALSE;  // a category with no devices here
  }
  std::vector<ComPtr<IMoniker>> monikers;
  if (m_environment->devices) {
    for (auto& entry : m_environment->devices->List(kind)) {
      monikers.push_back(ComPtr<IMoniker>::Adopt(new DeviceMoniker(std::move(entry), m_environment)));
    }
  }
  // An empty list gives S_FALSE with a null enumerator, the same answer as an unknown category.
  // The list is empty when the environment has no catalog or the catalog has no devices of this
  // kind.
  if (monikers.empty()) return S_FALSE;
  *enumerator = MonikerEnum::Create(std::move(monikers)).Detach();
  return S_OK;
}

HRESULT DeviceMoniker::BindToObject(IBindCtx*, IMoniker*, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  ComPtr<IBaseFilter> filter;
  // An entry with a video opener is bound as video even if it also has an audio opener. An entry
  // with neither gives E_UNEXPECTED.
  if (m_entry.openVideo) {
    std::unique_ptr<devices::VideoDevice> device;
    const HRESULT hr = m_entry.openVideo(&device);
    if (FAILED(hr)) return hr;
    CaptureFilterOptions options;
    // Only entries marked as a virtual camera get the environment's object maker; other video
    // filters keep the default options.
    if (m_entry.virtualCamera) options.makeKsObject = m_environment->makeVirtualCameraObject;
    filter = ComPtr<IBaseFilter>::Adopt(new VideoCaptureFilter(std::move(device), std::move(options)));
  } else if (m_entry.openAudio) {
    std::unique_ptr<devices::AudioDevice> device;
    const HRESULT hr = m_entry.openAudio(&device);
    if (FAILED(hr)) return hr;
    filter = ComPtr<IBaseFilter>::Adopt(new AudioCaptureFilter(std::move(device)));
  } else {
    return E_UNEXPECTED;
  }
  return filter->QueryInterface(iid, object);
}

HRESULT DeviceMoniker::BindToStorage(IBindCtx*, IMoniker*, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Only IPropertyBag and IUnknown are answered, and the new bag is returned through its
  // IPropertyBag pointer for both.
  if (iid != IID_IPropertyBag && iid != IID_IUnknown) return E_NOINTERFACE;
  if (m_entry.propertiesUnreadable) return E_FAIL;
  *object = static_cast<IPropertyBag*>(new DevicePropertyBag(m_entry));
  return S_OK;
}

HRESULT DeviceMoniker::GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) {
  if (name == nullptr) return E_POINTER;
  *name = TaskString(u"@device:vexmira:" + WideFromUtf8(m_entry.devicePath));
  return *name != nullptr ? S_OK : E_OUTOFMEMORY;
}

DevicePropertyBag::DevicePropertyBag(const devices::DeviceEntry& entry)
    : m_description(Wide(entry.description)),
      m_friendlyName(Wide(entry.friendlyName)),
      m_devicePath(WideFromUtf8(entry.devicePath)) {}

HRESULT DevicePropertyBag::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
  if (name == nullptr || value == nullptr) return E_POINTER;
  const std::u16string_view property = WideView(name);
  const std::optional<std::u16string>* text = nullptr;
  // The path is copied into an optional so all three properties go through the same pointer and
  // has_value check. The path itself is never absent.
  const std::optional<std::u16string> path = m_devicePath;
  if (property == u"Description") {
    text = &m_description;
  } else if (property == u"FriendlyName") {
    text = &m_friendlyName;
  } else if (property == u"DevicePath") {
    text = &path;
  }
  // An unknown name and an absent description or friendly name both give E_INVALIDARG.
  if (text == nullptr || !text->has_value()) return E_INVALIDARG;
  // The variant is the caller's to clear; whatever it held before is not ours to free.
  if (value->vt != VT_EMPTY && value->vt != VT_BSTR) return E_INVALIDARG;
  BSTR copy = SysAllocStringView(**text);
  if (copy == nullptr) return E_OUTOFMEMORY;
  value->vt = VT_BSTR;
  value->bstrVal = copy;
  return S_OK;
}

}  // namespace vexmira::media
