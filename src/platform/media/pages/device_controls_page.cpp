/*
 * Builds the capture-device page over IDeviceControls. SetObjects attaches to the first object
 * answering that interface. GetContent maps each device control to a page control with its range,
 * step, default, current value and menu entries, keeping the device's control id. SetControl
 * writes one value back by that id. Button controls are left off the page.
 */
#include "platform/media/pages/device_controls_page.h"

namespace vexmira::media {
namespace {

// Menus become lists and booleans become check boxes. Every other kind, integer controls included,
// becomes a slider.
PropertyPageControl::Kind KindOf(vexmira::devices::ControlKind kind) {
  switch (kind) {
    case vexmira::devices::ControlKind::kMenu: return PropertyPageControl::Kind::kList;
    case vexmira::devices::ControlKind::kBoolean: return PropertyPageControl::Kind::kCheck;
    default: return PropertyPageControl::Kind::kSlider;
  }
}

}  // namespace

// Same attach rule as the crossbar page: reset first, and a count of 0 detaches and succeeds.
HRESULT DeviceControlsPage::SetObjects(ULONG count, IUnknown** objects) {
  m_device.Reset();
  if (count == 0) return S_OK;
  if (objects == nullptr) return E_POINTER;
  for (ULONG i = 0; i < count; ++i) {
    if (objects[i] != nullptr &&
        SUCCEEDED(objects[i]->QueryInterface(IID_IDeviceControls, reinterpret_cast<void**>(m_device.ReleaseAndGetAddressOf())))) {
      return S_OK;
    }
  }
  return E_NOINTERFACE;
}

HRESULT DeviceControlsPage::GetContent(PropertyPageContent* content) {
  if (content == nullptr) return E_POINTER;
  if (!m_device) return E_UNEXPECTED;
  std::vector<vexmira::devices::DeviceControl> controls;
  const HRESULT hr = m_device->GetControls(&controls);
  if (FAILED(hr)) return hr;
  PropertyPageContent result;
  result.title = "Video Proc Amp";
  for (const auto& control : controls) {
    // Buttons have no page kind, so they are not shown at all.
    if (control.kind == vexmira::devices::ControlKind::kButton) continue;
    PropertyPageControl shown;
    shown.id = control.id;
    shown.label = control.name;
    shown.kind = KindOf(control.kind);
    shown.minimum = control.minimum;
    shown.maximum = control.maximum;
    shown.step = control.step;
    shown.defaultValue = control.defaultValue;
    // The value is read only when the device marks it readable. An unreadable control or a failed
    // read shows the default instead.
    LONG value = control.defaultValue;
    if (control.valueReadable && SUCCEEDED(m_device->GetControlValue(control.id, &value))) shown.value = value;
    else shown.value = control.defaultValue;
    for (const auto& entry : control.menu) shown.choices.emplace_back(entry.value, entry.label);
    result.controls.push_back(std::move(shown));
  }
  *content = std::move(result);
  return S_OK;
}

HRESULT DeviceControlsPage::SetControl(ULONG id, LONG value) {
  if (!m_device) return E_UNEXPECTED;
  // Any refusal by the device is reported as E_INVALIDARG, whatever the device's own error was.
  const HRESULT hr = m_device->SetControlValue(id, value);
  return FAILED(hr) ? E_INVALIDARG : hr;
}

}  // namespace vexmira::media
