/*
 * Presents a device's crossbar layout as a filter. The constructor makes one FixedLinkPin per
 * layout input and then one per output, each marked audio or video by its connector's physical
 * type. The IAMCrossbar calls check indices against the layout. Route and get_IsRoutedTo pass to
 * the shared device, and only routes between connectors of the same kind get through.
 */
#include "platform/media/filters/crossbar_filter.h"

#include "platform/base/text.h"
#include "platform/media/media_classes.h"

namespace vexmira::media {
namespace {

// Physical types at or above this value count as audio. For example, 0x1000 is audio and 0x0FFF is
// video.
constexpr LONG kFirstAudioConnector = 0x1000;

bool IsAudio(const devices::CrossbarPin& pin) { return pin.physicalType >= kFirstAudioConnector; }

}  // namespace

CrossbarFilter::CrossbarFilter(std::shared_ptr<devices::VideoDevice> device, devices::CrossbarLayout layout)
    : FilterBase(CLSID_VexmiraCrossbar), m_device(std::move(device)), m_layout(std::move(layout)) {
  // Inputs go in first, so pins 0 to inputs-1 are inputs and the outputs follow. DecoderOutput
  // relies on this order.
  for (const auto& input : m_layout.inputs) {
    const GUID major = IsAudio(input) ? MEDIATYPE_Audio : MEDIATYPE_Video;
    m_pins.push_back(std::make_unique<FixedLinkPin>(*this, PINDIR_INPUT, WideFromUtf8(input.name), major));
  }
  for (const auto& output : m_layout.outputs) {
    const GUID major = IsAudio(output) ? MEDIATYPE_Audio : MEDIATYPE_Video;
    m_pins.push_back(std::make_unique<FixedLinkPin>(*this, PINDIR_OUTPUT, WideFromUtf8(output.name), major));
  }
}

Pin* CrossbarFilter::PinAt(int index) {
  // An index outside the pin list yields nullptr rather than failing.
  return index >= 0 && index < PinCount() ? m_pins[static_cast<std::size_t>(index)].get() : nullptr;
}

HRESULT CrossbarFilter::QueryFilterInterface(REFIID iid, void** object) {
  if (iid == IID_IAMCrossbar) {
    *object = static_cast<IAMCrossbar*>(this);
  } else if (iid == IID_ISpecifyPropertyPages) {
    *object = static_cast<ISpecifyPropertyPages*>(this);
  } else {
    return FilterBase::QueryFilterInterface(iid, object);
  }
  // Only the interfaces answered here are AddRef'd here; the base class handles its own.
  AddRef();
  return S_OK;
}

HRESULT CrossbarFilter::get_PinCounts(LONG* outputs, LONG* inputs) {
  if (outputs == nullptr || inputs == nullptr) return E_POINTER;
  *outputs = static_cast<LONG>(m_layout.outputs.size());
  *inputs = static_cast<LONG>(m_layout.inputs.size());
  return S_OK;
}

HRESULT CrossbarFilter::CanRoute(LONG output, LONG input) {
  if (!ValidOutput(output) || !ValidInput(input)) return E_INVALIDARG;
  // For example, an audio output with a video input gives S_FALSE, and bad indices give
  // E_INVALIDARG before any kind is compared.
  const bool sameKind = IsAudio(m_layout.outputs[static_cast<std::size_t>(output)]) ==
                        IsAudio(m_layout.inputs[static_cast<std::size_t>(input)]);
  return sameKind ? S_OK : S_FALSE;
}

HRESULT CrossbarFilter::Route(LONG output, LONG input) {
  const HRESULT can = CanRoute(output, input);
  // A mismatched route (S_FALSE) becomes E_INVALIDARG, so the device is asked only for routes
  // CanRoute allows.
  if (can != S_OK) return FAILED(can) ? can : E_INVALIDARG;
  return m_device->Route(output, input);
}

HRESULT CrossbarFilter::get_IsRoutedTo(LONG output, LONG* input) {
  if (input == nullptr) return E_POINTER;
  if (!ValidOutput(output)) return E_INVALIDARG;
  // Only the output index is checked here; the device fills in `input`.
  return m_device->RoutedTo(output, input);
}

HRESULT CrossbarFilter::get_CrossbarPinInfo(BOOL isInput, LONG index, LONG* relatedIndex, LONG* physicalType) {
  if (relatedIndex == nullptr || physicalType == nullptr) return E_POINTER;
  // isInput chooses which list the index is checked against and read from.
  if (isInput ? !ValidInput(index) : !ValidOutput(index)) return E_INVALIDARG;
  const auto& pin = (isInput ? m_layout.inputs : m_layout.outputs)[static_cast<std::size_t>(index)];
  *relatedIndex = pin.relatedIndex;
  *physicalType = pin.physicalType;
  return S_OK;
}

HRESULT CrossbarFilter::GetPages(CAUUID* pages) {
  return HandOutPageList(CLSID_VexmiraCrossbarPage, pages);
}

std::string CrossbarFilter::PinLabel(bool isInput, LONG index) const {
  const auto& pins = isInput ? m_layout.inputs : m_layout.outputs;
  // An index outside the list gives an empty name rather than an error.
  if (index < 0 || index >= static_cast<LONG>(pins.size())) return {};
  return pins[static_cast<std::size_t>(index)].name;
}

}  // namespace vexmira::media
