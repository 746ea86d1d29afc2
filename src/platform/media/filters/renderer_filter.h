#pragma once
// A filter with a single input pin that consumes what it receives: the
// video, audio and null renderers. The end of the stream is reported to the
// graph as EC_COMPLETE; the graph passes one EC_COMPLETE on once every
// renderer of the graph has reported it.

#include "platform/media/core/filter_base.h"

namespace vexmira::media {

class RendererFilter;

class RendererInputPin final : public InputPin {
 public:
  explicit RendererInputPin(RendererFilter& owner);
  HRESULT CheckMediaType(const MediaType& type) override;

 protected:
  HRESULT CompleteConnect(const MediaType& type) override;
  HRESULT OnReceive(IMediaSample* sample) override;
  HRESULT OnEndOfStream() override;

 private:
  RendererFilter& m_owner;
};

class RendererFilter : public FilterBase {
 public:
  int PinCount() override { return 1; }
  Pin* PinAt(int index) override { return index == 0 ? &m_input : nullptr; }
  RendererInputPin& Input() { return m_input; }

 protected:
  explicit RendererFilter(const CLSID& clsid) : FilterBase(clsid), m_input(*this) {}

  virtual HRESULT CheckType(const MediaType& type) = 0;
  virtual HRESULT OnConnected(const MediaType& /*type*/) { return S_OK; }
  // Streaming thread: one sample.
  virtual HRESULT Render(IMediaSample* sample) = 0;

 private:
  friend class RendererInputPin;
  RendererInputPin m_input;
};

// Takes anything and throws it away: for branches whose frames nobody shows.
class NullRenderer final : public RendererFilter {
 public:
  NullRenderer();

 protected:
  HRESULT CheckType(const MediaType&) override { return S_OK; }
  HRESULT Render(IMediaSample*) override { return S_OK; }
};

}  // namespace vexmira::media
