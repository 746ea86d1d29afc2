#pragma once
// The capture-graph builder: connects a capture device's pins through an
// optional intermediate filter to a sink or the default renderer, and finds
// interfaces on pins and filters along a capture path.

#include "platform/media/graph_interfaces.h"
#include "platform/media/pin_category.h"

struct ICaptureGraphBuilder2 : IUnknown {
  virtual HRESULT SetFiltergraph(IGraphBuilder* graph) = 0;
  // Creates a filter graph first when none was set.
  virtual HRESULT GetFiltergraph(IGraphBuilder** graph) = 0;
  // Writing capture files is not offered: E_NOTIMPL.
  virtual HRESULT SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** multiplexer,
                                    IUnknown** sink) = 0;
  // `category`: a pin category, LOOK_UPSTREAM_ONLY, LOOK_DOWNSTREAM_ONLY or null.
  // With a pin category the search starts at the filter's output pin of that
  // category (and major type, when given): that pin, the filters downstream
  // of it, the filter itself, then the filters upstream of it. Without one,
  // the filter, its pins, then upstream and downstream. S_OK when found,
  // E_FAIL when the filter has no such pin, E_NOINTERFACE otherwise.
  virtual HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid,
                                void** object) = 0;
  // Connects the output pin of `source` (a filter or a pin) that has
  // `category` and major type `type` through `intermediate` to `sink` (the
  // default renderer of the stream's type when null). Filters must be in the
  // graph already; the renderer and any converters are added. Returns
  // VFW_S_NOPREVIEWPIN when the device has no preview pin of its own.
  virtual HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                               IBaseFilter* sink) = 0;
  virtual HRESULT ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter, REFERENCE_TIME* start,
                                REFERENCE_TIME* stop, WORD startCookie, WORD stopCookie) = 0;
  virtual HRESULT AllocCapFile(LPCOLESTR file, ULONGLONG size) = 0;
  virtual HRESULT CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile, int allowEscAbort, IUnknown* callback) = 0;
  // The `index`th pin of `source` (a filter or a pin) that matches the direction,
  // category, major type and, when `unconnected`, has no connection. S_OK or E_FAIL.
  virtual HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                          BOOL unconnected, int index, IPin** pin) = 0;

 protected:
  ~ICaptureGraphBuilder2() = default;
};

inline constexpr IID IID_ICaptureGraphBuilder2{0x93e5a4e0, 0x2d50, 0x11d2, {0xab, 0xfa, 0x00, 0xa0, 0xc9, 0xc6, 0xe3, 0x8d}};
VEXMIRA_DECLARE_IID(ICaptureGraphBuilder2, IID_ICaptureGraphBuilder2);
