/*
 * Declares the capture-graph builder COM object, which answers only ICaptureGraphBuilder2. It
 * holds at most one filter graph, either set through SetFiltergraph or created by the first
 * GetFiltergraph. Finding pins, searching for interfaces and rendering streams are implemented,
 * while the output-file, stream-control and capture-file calls return E_NOTIMPL.
 */
#pragma once
// The capture-graph builder of this platform (see
// platform/media/capture_graph_builder.h for what each call does).

#include "platform/com/com_ptr.h"
#include "platform/media/capture_graph_builder.h"
#include "platform/media/core/com_object.h"

namespace vexmira::media {

class FilterGraph;

class CaptureGraphBuilder final : public ComObject<ICaptureGraphBuilder2> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return AnswerInterface<ICaptureGraphBuilder2>(this, iid, object);
  }

  HRESULT SetFiltergraph(IGraphBuilder* graph) override;
  HRESULT GetFiltergraph(IGraphBuilder** graph) override;
  HRESULT SetOutputFileName(const GUID*, LPCOLESTR, IBaseFilter**, IUnknown**) override { return E_NOTIMPL; }
  HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid,
                        void** object) override;
  HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                       IBaseFilter* sink) override;
  HRESULT ControlStream(const GUID*, const GUID*, IBaseFilter*, REFERENCE_TIME*, REFERENCE_TIME*, WORD,
                        WORD) override {
    return E_NOTIMPL;
  }
  HRESULT AllocCapFile(LPCOLESTR, ULONGLONG) override { return E_NOTIMPL; }
  HRESULT CopyCaptureFile(LPOLESTR, LPOLESTR, int, IUnknown*) override { return E_NOTIMPL; }
  HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                  BOOL unconnected, int index, IPin** pin) override;

 private:
  // Chooses the output to render from: the given pin, a free pin of the given filter, or a
  // smart-tee branch; success receives the informational code to return.
  HRESULT SourcePinFor(const GUID* category, const GUID* type, IUnknown* source, FilterGraph& graph,
                       ComPtr<IPin>* pin, HRESULT* success);
  HRESULT ConnectToFilter(FilterGraph& graph, IPin* output, IBaseFilter* filter);

  // Null until it is set or created; once created, it stays for the builder's lifetime.
  ComPtr<IGraphBuilder> m_graph;
};

}  // namespace vexmira::media
