/*
 * Duplicates one input stream onto a capture output pin and a preview output pin, both limited to
 * the exact type the input connected with. Samples, end of stream and flushes arriving at the
 * input are forwarded to whichever outputs are connected, capture first. Each output answers the
 * pin category property through IKsPropertySet, using the category given at construction.
 */
#include "platform/media/filters/smart_tee.h"

#include <cstring>

#include "platform/media/media_classes.h"

namespace vexmira::media {

// Checks, in this order, the property set, the property id, the data pointer and that dataLength
// holds a whole GUID, then copies the category. The returned pointer is optional.
HRESULT AnswerPinCategory(const GUID& category, REFGUID propertySet, DWORD id, void* data, DWORD dataLength,
                          DWORD* returned) {
  if (propertySet != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (data == nullptr) return E_POINTER;
  if (dataLength < sizeof(GUID)) return E_UNEXPECTED;
  std::memcpy(data, &category, sizeof(GUID));
  if (returned != nullptr) *returned = sizeof(GUID);
  return S_OK;
}

// Only reading is reported as supported, and Set on the pin always refuses.
HRESULT AnswerPinCategorySupport(REFGUID propertySet, DWORD id, DWORD* support) {
  if (propertySet != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (support != nullptr) *support = KSPROPERTY_SUPPORT_GET;
  return S_OK;
}

TeeInputPin::TeeInputPin(SmartTee& owner) : InputPin(owner, u"Input"), m_owner(owner) {}

// Accepts any type; the outputs then follow whatever type the input connected with.
HRESULT TeeInputPin::CheckMediaType(const MediaType&) { return S_OK; }

HRESULT TeeInputPin::OnReceive(IMediaSample* sample) {
  HRESULT hr = S_OK;
  // The result returned upstream is the capture branch's. The preview result counts only when
  // capture isn't connected.
  if (m_owner.CaptureOutput().IsConnected()) hr = m_owner.CaptureOutput().Deliver(sample);
  if (m_owner.PreviewOutput().IsConnected()) {
    const HRESULT preview = m_owner.PreviewOutput().Deliver(sample);
    if (!m_owner.CaptureOutput().IsConnected()) hr = preview;
  }
  return hr;
}

HRESULT TeeInputPin::OnEndOfStream() {
  bool passed = false;
  for (TeeOutputPin* out : {&m_owner.CaptureOutput(), &m_owner.PreviewOutput()}) {
    if (out->IsConnected()) {
      out->DeliverEndOfStream();
      passed = true;
    }
  }
  // With no output connected, the tee reports completion itself so the graph doesn't wait on it.
  if (!passed) m_owner.NotifyComplete();
  return S_OK;
}

void TeeInputPin::OnBeginFlush() {
  for (TeeOutputPin* out : {&m_owner.CaptureOutput(), &m_owner.PreviewOutput()}) {
    if (out->IsConnected()) out->DeliverBeginFlush();
  }
}

void TeeInputPin::OnEndFlush() {
  for (TeeOutputPin* out : {&m_owner.CaptureOutput(), &m_owner.PreviewOutput()}) {
    if (out->IsConnected()) out->DeliverEndFlush();
  }
}

TeeOutputPin::TeeOutputPin(SmartTee& owner, std::u16string name, const GUID& category)
    : OutputPin(owner, std::move(name)), m_owner(owner), m_category(category) {}

std::vector<MediaType> TeeOutputPin::ProposedTypes() {
  // Proposes nothing before the input is connected, then exactly the input's type.
  if (!m_owner.Input().IsConnected()) return {};
  return {m_owner.Input().ConnectionType()};
}

HRESULT TeeOutputPin::CheckMediaType(const MediaType& type) {
  if (!m_owner.Input().IsConnected()) return VFW_E_NOT_CONNECTED;
  return type == m_owner.Input().ConnectionType() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TeeOutputPin::QueryPinInterface(REFIID iid, void** object) {
  // Adds the property set interface for the pin category on top of the base pin interfaces.
  if (iid == IID_IKsPropertySet) {
    *object = static_cast<IKsPropertySet*>(this);
    AddRef();
    return S_OK;
  }
  return OutputPin::QueryPinInterface(iid, object);
}

HRESULT TeeOutputPin::Get(REFGUID propertySet, DWORD id, void*, DWORD, void* data, DWORD dataLength,
                          DWORD* returned) {
  // The instance arguments are ignored.
  return AnswerPinCategory(m_category, propertySet, id, data, dataLength, returned);
}

HRESULT TeeOutputPin::QuerySupported(REFGUID propertySet, DWORD id, DWORD* support) {
  return AnswerPinCategorySupport(propertySet, id, support);
}

SmartTee::SmartTee()
    : FilterBase(CLSID_SmartTee),
      m_input(*this),
      m_capture(*this, u"Capture", PIN_CATEGORY_CAPTURE),
      m_preview(*this, u"Preview", PIN_CATEGORY_PREVIEW) {}

Pin* SmartTee::PinAt(int index) {
  // Index 0 is the input, 1 is capture and 2 is preview, matching a PinCount of 3.
  switch (index) {
    case 0: return &m_input;
    case 1: return &m_capture;
    case 2: return &m_preview;
    default: return nullptr;
  }
}

}  // namespace vexmira::media
