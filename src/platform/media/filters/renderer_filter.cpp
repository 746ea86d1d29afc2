/*
 * Connects a renderer's input pin to its owning filter. The pin passes type checks, connection,
 * samples and end of stream to RendererFilter's virtual hooks, and NullRenderer accepts every type
 * and drops every sample.
 */
#include "platform/media/filters/renderer_filter.h"

#include "platform/media/media_classes.h"

namespace vexmira::media {

RendererInputPin::RendererInputPin(RendererFilter& owner) : InputPin(owner, u"In"), m_owner(owner) {}

HRESULT RendererInputPin::CheckMediaType(const MediaType& type) { return m_owner.CheckType(type); }

HRESULT RendererInputPin::CompleteConnect(const MediaType& type) { return m_owner.OnConnected(type); }

HRESULT RendererInputPin::OnReceive(IMediaSample* sample) { return m_owner.Render(sample); }

HRESULT RendererInputPin::OnEndOfStream() {
  // An end of stream that arrives while stopped is not reported to the graph.
  if (m_owner.State() != State_Stopped) m_owner.NotifyComplete();
  return S_OK;
}

NullRenderer::NullRenderer() : RendererFilter(CLSID_NullRenderer) {}

}  // namespace vexmira::media
