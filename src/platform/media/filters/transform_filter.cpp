/*
 * Routes both pins to the virtual hooks of TransformFilter. The input pin's type checks,
 * connection, samples and end of stream go to the filter. The output pin's proposed and accepted
 * types follow from the connected input type through OutputTypeFor, so the output can't connect
 * before the input has.
 */
#include "platform/media/filters/transform_filter.h"

namespace vexmira::media {

TransformInputPin::TransformInputPin(TransformFilter& owner, std::u16string name)
    : InputPin(owner, std::move(name)), m_owner(owner) {}

HRESULT TransformInputPin::CheckMediaType(const MediaType& type) { return m_owner.CheckInputType(type); }

// Lets the filter refuse the connection through OnInputConnected, and reconnects the output when
// its type no longer fits.
HRESULT TransformInputPin::CompleteConnect(const MediaType& type) { return m_owner.InputConnected(type); }

void TransformInputPin::BreakConnect() {}

HRESULT TransformInputPin::OnReceive(IMediaSample* sample) { return m_owner.ProcessSample(sample); }

HRESULT TransformInputPin::OnEndOfStream() { return m_owner.ProcessEndOfStream(); }

void TransformInputPin::OnBeginFlush() {
  // The filter drops its own pending work before the flush reaches downstream.
  m_owner.ProcessBeginFlush();
  if (m_owner.Output().IsConnected()) m_owner.Output().DeliverBeginFlush();
}

void TransformInputPin::OnEndFlush() {
  if (m_owner.Output().IsConnected()) m_owner.Output().DeliverEndFlush();
}

TransformOutputPin::TransformOutputPin(TransformFilter& owner, std::u16string name)
    : OutputPin(owner, std::move(name)), m_owner(owner) {}

std::vector<MediaType> TransformOutputPin::ProposedTypes() {
  if (!m_owner.Input().IsConnected()) return {};
  // Proposes exactly one type.
  return {m_owner.OutputTypeFor(m_owner.Input().ConnectionType())};
}

HRESULT TransformOutputPin::CheckMediaType(const MediaType& type) {
  if (!m_owner.Input().IsConnected()) return VFW_E_NOT_CONNECTED;
  // Checks against the input's current type, so the default CheckTransform accepts only
  // OutputTypeFor of that type.
  return m_owner.CheckTransform(m_owner.Input().ConnectionType(), type);
}

HRESULT TransformOutputPin::CompleteConnect(const MediaType& type) { return m_owner.OnOutputConnected(type); }

TransformFilter::TransformFilter(const CLSID& clsid)
    : FilterBase(clsid), m_input(*this, u"Input"), m_output(*this, u"Output") {}

Pin* TransformFilter::PinAt(int index) {
  if (index == 0) return &m_input;
  if (index == 1) return &m_output;
  return nullptr;
}

HRESULT TransformFilter::CheckTransform(const MediaType& input, const MediaType& output) {
  return OutputTypeFor(input) == output ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TransformFilter::InputConnected(const MediaType& type) {
  const HRESULT hr = OnInputConnected(type);
  if (FAILED(hr)) return hr;
  // A new input type changes what the output delivers: reconnect it.
  if (m_output.IsConnected() && !(m_output.ConnectionType() == OutputTypeFor(type)) && Graph() != nullptr) {
    Graph()->Reconnect(&m_output);
  }
  return S_OK;
}

HRESULT TransformFilter::ProcessEndOfStream() {
  // Without a downstream connection, completion is reported to the graph instead.
  if (m_output.IsConnected()) return m_output.DeliverEndOfStream();
  NotifyComplete();
  return S_OK;
}

}  // namespace vexmira::media
