#pragma once
// The property page of a capture device: one slider per integer control,
// a list per menu control and a check box per on/off control, each change
// passed to the device at once.

#include "platform/com/com_ptr.h"
#include "platform/media/core/com_object.h"
#include "platform/media/device_controls_access.h"
#include "platform/media/property_pages.h"

namespace vexmira::media {

class DeviceControlsPage final : public ComObject<IControlPage> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override { return AnswerInterface<IControlPage>(this, iid, object); }
  HRESULT SetObjects(ULONG count, IUnknown** objects) override;
  HRESULT GetContent(PropertyPageContent* content) override;
  HRESULT SetControl(ULONG id, LONG value) override;

 private:
  ComPtr<IDeviceControls> m_device;
};

}  // namespace vexmira::media
