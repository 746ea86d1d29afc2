// Listing the capture devices into the device list and the audio menu, and
// finding a device's capture filter by its name.

#include "app/vexmira_dlg.h"
#include "capture/device_name.h"
#include "platform/com/class_registry.h"
#include "resources/resource_ids.h"

namespace {

// On failure the enumerator comes back null, and the status is left in *status for the caller to
// report.
ComPtr<ICreateDevEnum> CreateSystemEnumerator(DWORD context, HRESULT* status) {
  ComPtr<ICreateDevEnum> enumerator;
  *status = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, context, IID_ICreateDevEnum,
                             reinterpret_cast<void**>(enumerator.ReleaseAndGetAddressOf()));
  if (FAILED(*status)) enumerator = nullptr;
  return enumerator;
}

// Binds the moniker's storage as a property bag, from which the device's name is read. On failure
// the bag is null and the status is in *status.
ComPtr<IPropertyBag> PropertiesOf(IMoniker* moniker, HRESULT* status) {
  ComPtr<IPropertyBag> properties;
  *status = moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag,
                                   reinterpret_cast<void**>(properties.ReleaseAndGetAddressOf()));
  if (FAILED(*status)) properties = nullptr;
  return properties;
}

}  // namespace

void CvexmiraDlg::EnumerateDevices(REFCLSID category, int target) {
  HRESULT hr = S_OK;
  ComPtr<ICreateDevEnum> systemEnumerator = CreateSystemEnumerator(CLSCTX_INPROC_SERVER, &hr);
  if (!systemEnumerator) {
    MessageBox("InitAudioEnumerator KO");
    return;
  }
  ComPtr<IEnumMoniker> classEnumerator;
  // An empty category yields a status other than S_OK and no enumerator, so the lists are left as
  // they are.
  hr = systemEnumerator->CreateClassEnumerator(category, classEnumerator.ReleaseAndGetAddressOf(), 0);
  if (hr == S_OK && classEnumerator) FillDeviceList(classEnumerator.Get(), target);
}

void CvexmiraDlg::FillDeviceList(IEnumMoniker* enumerator, int target) {
  m_deviceCombo.ResetContent();
  int nextAudioId = ID_AUDIO_DEVICE_FIRST;
  std::size_t nextAudioSlot = 0;

  IMoniker* next = nullptr;
  while (enumerator->Next(1, &next, nullptr) == S_OK) {
    // Adopt takes the reference that Next returned, so each moniker is released at the end of its
    // pass, including passes that end in continue.
    const ComPtr<IMoniker> moniker = ComPtr<IMoniker>::Adopt(next);
    HRESULT hr = S_OK;
    const ComPtr<IPropertyBag> properties = PropertiesOf(moniker.Get(), &hr);
    if (!properties) continue;
    std::string name;
    if (FAILED(ReadDeviceName(properties.Get(), &name))) continue;
    // The virtual camera never appears in either list.
    if (name == kVirtualCameraName) continue;

    if (target == kAudioMenuTarget) {
      // Only commands 10 to 29 choose an audio device: later devices are not
      // offered, so no item ever takes another command's id.
      if (nextAudioId > ID_AUDIO_DEVICE_LAST) continue;
      AppendMenuA(m_hAudioMenu, MF_STRING, static_cast<UINT_PTR>(nextAudioId), name.c_str());
      m_audioDeviceNames[nextAudioSlot] = name;
      ++nextAudioId;
      ++nextAudioSlot;
    } else {
      m_deviceCombo.InsertString(-1, name.c_str());
    }
  }
}

// On return, *filter holds an added reference that the caller owns, or null when no device of that
// name could be bound.
HRESULT CvexmiraDlg::FindDeviceFilter(IBaseFilter** filter, const std::string& name, BOOL video) {
  std::string target = name;
  // The fallback name is chosen before the pointer check. For example, an empty name with video
  // TRUE matches the text currently shown in the device list.
  if (target.empty()) {
    if (video) {
      m_deviceCombo.GetWindowText(target);
    } else {
      target = m_audioDeviceName;
    }
  }
  if (filter == nullptr) return E_POINTER;

  HRESULT hr = S_OK;
  ComPtr<ICreateDevEnum> systemEnumerator = CreateSystemEnumerator(CLSCTX_INPROC, &hr);
  if (!systemEnumerator) {
    MessageBox("Couldnt create system enumerator");
    return hr;
  }
  ComPtr<IEnumMoniker> classEnumerator;
  hr = systemEnumerator->CreateClassEnumerator(video ? CLSID_VideoInputDeviceCategory : CLSID_AudioInputDeviceCategory,
                                              classEnumerator.ReleaseAndGetAddressOf(), 0);
  if (FAILED(hr)) {
    MessageBox("Couldn't create class enumerator!");
    return hr;
  }
  if (!classEnumerator) {
    MessageBox("No video capture device was detected");
    return E_FAIL;
  }

  // Every device is visited: with several of the same name, the last wins.
  ComPtr<IBaseFilter> found;
  IMoniker* next = nullptr;
  while (classEnumerator->Next(1, &next, nullptr) == S_OK) {
    // m_pDeviceMoniker holds each visited device in turn, so after the loop it refers to the last
    // device visited, not necessarily the matched one.
    m_pDeviceMoniker = ComPtr<IMoniker>::Adopt(next);
    const ComPtr<IPropertyBag> properties = PropertiesOf(m_pDeviceMoniker.Get(), &hr);
    if (!properties) {
      m_pDeviceMoniker = nullptr;
      continue;
    }
    std::string deviceName;
    hr = ReadDeviceName(properties.Get(), &deviceName);
    if (FAILED(hr)) continue;
    if (deviceName == target) {
      ComPtr<IBaseFilter> bound;
      hr = m_pDeviceMoniker->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                          reinterpret_cast<void**>(bound.ReleaseAndGetAddressOf()));
      if (FAILED(hr)) {
        // An earlier device of the same name stays the result.
        MessageBox("Error");
      } else {
        found = bound;
      }
    }
  }
  *filter = found.Detach();
  return hr;
}
