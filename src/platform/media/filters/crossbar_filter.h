#pragma once
// The crossbar of a capture device with several inputs: one pin per
// physical input and one decoder output, which is linked to the capture
// filter's analog input. Routing switches the device's input.

#include <memory>
#include <vector>

#include "platform/devices/video_device.h"
#include "platform/media/core/filter_base.h"
#include "platform/media/crossbar.h"
#include "platform/media/filters/fixed_link_pin.h"
#include "platform/media/property_pages.h"

namespace vexmira::media {

class CrossbarFilter final : public FilterBase, public IAMCrossbar, public ISpecifyPropertyPages {
 public:
  CrossbarFilter(std::shared_ptr<devices::VideoDevice> device, devices::CrossbarLayout layout);
  VEXMIRA_FILTER_UNKNOWN

  int PinCount() override { return static_cast<int>(m_pins.size()); }
  Pin* PinAt(int index) override;
  // The first output, which feeds the capture filter.
  FixedLinkPin& DecoderOutput() { return *m_pins[m_layout.inputs.size()]; }

  HRESULT get_PinCounts(LONG* outputs, LONG* inputs) override;
  HRESULT CanRoute(LONG output, LONG input) override;
  HRESULT Route(LONG output, LONG input) override;
  HRESULT get_IsRoutedTo(LONG output, LONG* input) override;
  HRESULT get_CrossbarPinInfo(BOOL isInput, LONG index, LONG* relatedIndex, LONG* physicalType) override;
  HRESULT GetPages(CAUUID* pages) override;

  // The name of a pin's connector, for pages and lists.
  std::string PinLabel(bool isInput, LONG index) const;

 protected:
  HRESULT QueryFilterInterface(REFIID iid, void** object) override;

 private:
  bool ValidOutput(LONG output) const { return output >= 0 && output < static_cast<LONG>(m_layout.outputs.size()); }
  bool ValidInput(LONG input) const { return input >= 0 && input < static_cast<LONG>(m_layout.inputs.size()); }

  std::shared_ptr<devices::VideoDevice> m_device;
  devices::CrossbarLayout m_layout;
  std::vector<std::unique_ptr<FixedLinkPin>> m_pins;  // inputs, then outputs
};

}  // namespace vexmira::media
