#pragma once
// The property page of a crossbar: for each output, a list of the inputs
// that may feed it; choosing one routes it at once.

#include "platform/com/com_ptr.h"
#include "platform/media/core/com_object.h"
#include "platform/media/crossbar.h"
#include "platform/media/property_pages.h"

namespace vexmira::media {

class CrossbarPage final : public ComObject<IControlPage> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override { return AnswerInterface<IControlPage>(this, iid, object); }
  HRESULT SetObjects(ULONG count, IUnknown** objects) override;
  HRESULT GetContent(PropertyPageContent* content) override;
  HRESULT SetControl(ULONG id, LONG value) override;

 private:
  ComPtr<IAMCrossbar> m_crossbar;
};

// The display name of a physical connector type ("Video Composite"...).
const char* ConnectorName(LONG physicalType);

}  // namespace vexmira::media
