/*
 * Implements the capture-graph builder on top of this platform's filter graph. It finds pins by
 * direction, category, major type and connection state, and searches the graph around a filter for
 * an interface. It also renders a source's stream through an optional intermediate filter into a
 * sink or a default renderer. InterfaceSearch keeps sets of the objects it has visited, so each
 * object is asked once and cycles in the graph end. RenderStream takes a snapshot first and rolls
 * the graph back to it on any failure.
 */
#include "platform/media/graph/capture_graph_builder.h"

#include <set>

#include "platform/com/class_registry.h"
#include "platform/media/graph/filter_graph.h"
#include "platform/media/graph/pin_walk.h"

namespace vexmira::media {
namespace {

// A null category or type matches any pin; unconnected excludes only pins that already have a
// peer.
bool PinMatches(IPin* pin, PIN_DIRECTION direction, const GUID* category, const GUID* type, bool unconnected) {
  if (DirectionOf(pin) != direction) return false;
  if (category != nullptr && CategoryOf(pin) != *category) return false;
  if (type != nullptr && !CarriesMajorType(pin, *type)) return false;
  if (unconnected && PeerOf(pin)) return false;
  return true;
}

// Keeps the pins in enumeration order, which FindPin's index and the front() picks elsewhere rely
// on.
std::vector<ComPtr<IPin>> MatchingPins(IBaseFilter* filter, PIN_DIRECTION direction, const GUID* category,
                                       const GUID* type, bool unconnected) {
  std::vector<ComPtr<IPin>> matching;
  for (auto& pin : PinsOf(filter)) {
    if (PinMatches(pin.Get(), direction, category, type, unconnected)) matching.push_back(std::move(pin));
  }
  return matching;
}

// Any preview output counts, whether it is connected or not.
bool HasPreviewPin(IBaseFilter* filter) {
  return !MatchingPins(filter, PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, nullptr, false).empty();
}

// Looks for an interface along the graph, each object once.
class InterfaceSearch {
 public:
  // m_object is the caller's out pointer and must be null at the start; Found reads it, so the
  // first successful answer ends the whole search.
  InterfaceSearch(REFIID iid, void** object) : m_iid(iid), m_object(object) {}

  bool Found() const { return *m_object != nullptr; }

  bool Ask(IUnknown* candidate) {
    // Once something is found, every further call does nothing and reports success.
    if (Found() || candidate == nullptr) return Found();
    // Objects are compared by COM identity, so an object reached as a filter, as a pin or along
    // another path is queried only once.
    if (!m_asked.insert(IdentityOf(candidate)).second) return false;
    void* answer = nullptr;
    // A successful call that returns a null answer is ignored.
    if (SUCCEEDED(candidate->QueryInterface(m_iid, &answer)) && answer != nullptr) *m_object = answer;
    return Found();
  }

  bool FilterAndPins(IBaseFilter* filter, const GUID* type) {
    if (Ask(filter)) return true;
    for (auto& pin : PinsOf(filter)) {
      // When a type is given, output pins that do not carry it are skipped; input pins are always
      // asked.
      if (type != nullptr && DirectionOf(pin.Get()) == PINDIR_OUTPUT && !CarriesMajorType(pin.Get(), *type)) continue;
      if (Ask(pin.Get())) return true;
    }
    return false;
  }

  // Every filter fed by `output`, its pins and what they feed in turn.
  bool Downstream(IPin* output) {
    ComPtr<IPin> input = PeerOf(output);
    // An unconnected output ends this branch.
    if (!input || Ask(input.Get())) return Found();
    ComPtr<IBaseFilter> next = FilterOf(input.Get());
    // m_walked is separate from m_asked, so a filter that was already asked, such as the start
    // filter, can still be walked once; it also ends cycles.
    if (!next || !m_walked.insert(IdentityOf(next.Get())).second) return Found();
    if (Ask(next.Get())) return true;
    // Depth first: each output pin is asked, then everything it feeds, before the next output is
    // tried.
    for (auto& pin : PinsOf(next.Get(), PINDIR_OUTPUT)) {
      if (Ask(pin.Get()) || Downstream(pin.Get())) return true;
    }
    return false;
  }

  bool DownstreamOf(IBaseFilter* filter) {
    for (auto& pin : PinsOf(filter, PINDIR_OUTPUT)) {
      if (Downstream(pin.Get())) return true;
    }
    return false;
  }

  // Every filter that feeds `filter`, its pins and what feeds them in turn.
  bool UpstreamOf(IBaseFilter* filter) {
    for (auto& input : PinsOf(filter, PINDIR_INPUT)) {
      ComPtr<IPin> output = PeerOf(input.Get());
      // Asks the upstream output pin first; an unconnected input is skipped.
      if (!output || Ask(output.Get())) {
        if (Found()) return true;
        continue;
      }
      ComPtr<IBaseFilter> previous = FilterOf(output.Get());
      if (!previous || !m_walked.insert(IdentityOf(previous.Get())).second) continue;
      if (Ask(previous.Get())) return true;
      // Only the upstream filter's input pins are asked, not its other outputs.
      for (auto& pin : PinsOf(previous.Get(), PINDIR_INPUT)) {
        if (Ask(pin.Get())) return true;
      }
      if (UpstreamOf(previous.Get())) return true;
    }
    return false;
  }

 private:
  // Holds a reference to the caller's IID, so a search must not outlive the FindInterface call
  // that made it.
  REFIID m_iid;
  void** m_object;
  std::set<IUnknown*> m_asked;
  std::set<IUnknown*> m_walked;
};

}  // namespace

HRESULT CaptureGraphBuilder::SetFiltergraph(IGraphBuilder* graph) {
  if (graph == nullptr) return E_POINTER;
  // Only one graph can be set; a second call fails, even when it passes the same graph.
  if (m_graph) return E_UNEXPECTED;
  m_graph = ComPtr<IGraphBuilder>(graph);
  return S_OK;
}

HRESULT CaptureGraphBuilder::GetFiltergraph(IGraphBuilder** graph) {
  if (graph == nullptr) return E_POINTER;
  if (!m_graph) {
    // With no graph set, a new filter graph is created and kept for later calls.
    const HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                        reinterpret_cast<void**>(m_graph.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) return hr;
  }
  return HandOut(m_graph.Get(), graph);
}

HRESULT CaptureGraphBuilder::FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category,
                                     const GUID* type, BOOL unconnected, int index, IPin** pin) {
  if (source == nullptr || pin == nullptr) return E_POINTER;
  *pin = nullptr;
  ComPtr<IPin> asPin;
  // A pin passed as the source is checked against the criteria itself, and index is ignored in
  // that case.
  if (SUCCEEDED(source->QueryInterface(IID_IPin, reinterpret_cast<void**>(asPin.ReleaseAndGetAddressOf())))) {
    if (!PinMatches(asPin.Get(), direction, category, type, unconnected != FALSE)) return E_FAIL;
    *pin = asPin.Detach();
    return S_OK;
  }
  ComPtr<IBaseFilter> filter;
  if (FAILED(source->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(filter.ReleaseAndGetAddressOf())))) {
    return E_FAIL;
  }
  const auto matching = MatchingPins(filter.Get(), direction, category, type, unconnected != FALSE);
  // index counts only matching pins: with the capture category, index 1 means the second capture
  // output.
  if (index < 0 || static_cast<std::size_t>(index) >= matching.size()) return E_FAIL;
  *pin = ComPtr<IPin>(matching[static_cast<std::size_t>(index)]).Detach();
  return S_OK;
}

HRESULT CaptureGraphBuilder::FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid,
                                           void** object) {
  if (object == nullptr || filter == nullptr) return E_POINTER;
  *object = nullptr;
  InterfaceSearch search(iid, object);
  // The two look-only categories limit the search to one direction and never ask the filter
  // itself.
  if (category != nullptr && *category == LOOK_UPSTREAM_ONLY) {
    search.UpstreamOf(filter);
  } else if (category != nullptr && *category == LOOK_DOWNSTREAM_ONLY) {
    search.DownstreamOf(filter);
  } else if (category == nullptr) {
    // With no category the search tries the filter and its pins, then upstream, then downstream;
    // the || chain stops at the first hit.
    search.FilterAndPins(filter, type) || search.UpstreamOf(filter) || search.DownstreamOf(filter);
  } else {
    // Start at the output pin of the category: the pin, what it feeds, the
    // filter, then what feeds the filter (a crossbar, a tuner).
    const auto pins = MatchingPins(filter, PINDIR_OUTPUT, category, type, false);
    // When the filter has no output of the category, the call fails with E_FAIL rather than
    // E_NOINTERFACE.
    if (pins.empty()) return E_FAIL;
    for (const auto& pin : pins) {
      // Each pin of the category is tried together with everything it feeds before the next pin.
      if (search.Ask(pin.Get()) || search.Downstream(pin.Get())) break;
    }
    search.Found() || search.Ask(filter) || search.UpstreamOf(filter);
  }
  return search.Found() ? S_OK : E_NOINTERFACE;
}

HRESULT CaptureGraphBuilder::SourcePinFor(const GUID* category, const GUID* type, IUnknown* source,
                                          FilterGraph& graph, ComPtr<IPin>* pin, HRESULT* success) {
  *success = S_OK;
  // A source given as a pin must be an unconnected output of the requested category and type.
  if (SUCCEEDED(source->QueryInterface(IID_IPin, reinterpret_cast<void**>(pin->ReleaseAndGetAddressOf())))) {
    if (!PinMatches(pin->Get(), PINDIR_OUTPUT, category, type, true)) return E_FAIL;
    return S_OK;
  }
  ComPtr<IBaseFilter> filter;
  if (FAILED(source->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(filter.ReleaseAndGetAddressOf())))) {
    // A source that is neither a pin nor a filter is an invalid argument.
    return E_INVALIDARG;
  }
  if (!graph.Contains(filter.Get())) return VFW_E_NOT_IN_GRAPH;
  auto pins = MatchingPins(filter.Get(), PINDIR_OUTPUT, category, type, true);
  if (!pins.empty()) {
    *pin = pins.front();
    const bool capture = category != nullptr && *category == PIN_CATEGORY_CAPTURE;
    // A capture request on a filter with no preview output still succeeds, but RenderStream then
    // returns VFW_S_NOPREVIEWPIN.
    if (capture && !HasPreviewPin(filter.Get())) *success = VFW_S_NOPREVIEWPIN;
    return S_OK;
  }
  // Only a missing preview pin has a fallback; any other category with no free pin fails.
  if (category == nullptr || *category != PIN_CATEGORY_PREVIEW) return E_FAIL;
  // No preview pin: split the capture pin with a smart tee and preview its second branch.
  pins = MatchingPins(filter.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, type, true);
  if (pins.empty()) return E_FAIL;
  ComPtr<IBaseFilter> tee;
  HRESULT hr = CoCreateInstance(CLSID_SmartTee, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                reinterpret_cast<void**>(tee.ReleaseAndGetAddressOf()));
  if (SUCCEEDED(hr)) hr = graph.AddFilter(tee.Get(), u"Smart Tee");
  // Uses the tee's first input pin; if any step fails, the error is returned and RenderStream
  // rolls back the added tee.
  if (SUCCEEDED(hr)) hr = graph.ConnectDirect(pins.front().Get(), PinsOf(tee.Get(), PINDIR_INPUT).front().Get(), nullptr);
  if (FAILED(hr)) return hr;
  const auto previews = MatchingPins(tee.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, nullptr, true);
  if (previews.empty()) return E_FAIL;
  *pin = previews.front();
  *success = VFW_S_NOPREVIEWPIN;
  return S_OK;
}

HRESULT CaptureGraphBuilder::ConnectToFilter(FilterGraph& graph, IPin* output, IBaseFilter* filter) {
  // With no free input on the filter the result is VFW_E_CANNOT_CONNECT; otherwise it is the error
  // from the last attempt.
  HRESULT last = VFW_E_CANNOT_CONNECT;
  for (auto& input : PinsOf(filter, PINDIR_INPUT)) {
    if (PeerOf(input.Get())) continue;
    // Uses the graph's Connect, so a converter may be placed between the pins.
    last = graph.Connect(output, input.Get());
    if (SUCCEEDED(last)) return last;
  }
  return last;
}

HRESULT CaptureGraphBuilder::RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                          IBaseFilter* intermediate, IBaseFilter* sink) {
  if (source == nullptr) return E_POINTER;
  ComPtr<IGraphBuilder> graphInterface;
  HRESULT hr = GetFiltergraph(graphInterface.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  // Needs this platform's graph: a foreign IGraphBuilder gives E_UNEXPECTED.
  FilterGraph* graph = FilterGraph::From(graphInterface.Get());
  if (graph == nullptr) return E_UNEXPECTED;
  if ((intermediate != nullptr && !graph->Contains(intermediate)) || (sink != nullptr && !graph->Contains(sink))) {
    return VFW_E_NOT_IN_GRAPH;
  }

  // Everything added after this point, including a smart tee, is undone on failure.
  const FilterGraph::Snapshot before = graph->TakeSnapshot();
  ComPtr<IPin> current;
  HRESULT success = S_OK;
  hr = SourcePinFor(category, type, source, *graph, &current, &success);
  if (SUCCEEDED(hr) && intermediate != nullptr) {
    hr = ConnectToFilter(*graph, current.Get(), intermediate);
    if (SUCCEEDED(hr)) {
      const auto outputs = MatchingPins(intermediate, PINDIR_OUTPUT, nullptr, nullptr, true);
      // Rendering continues from the intermediate's first free output; if it has none, the call
      // ends with success after the intermediate.
      current = outputs.empty() ? nullptr : outputs.front();
    }
  }
  if (SUCCEEDED(hr) && current) {
    // Without a sink, the graph picks a default renderer for the pin's media type.
    hr = sink != nullptr ? ConnectToFilter(*graph, current.Get(), sink) : graph->RenderWithDefaultRenderer(current.Get());
  }
  if (FAILED(hr)) {
    graph->RollBack(before);
    return hr;
  }
  // On success, returns S_OK or the VFW_S_NOPREVIEWPIN that SourcePinFor reported.
  return success;
}

}  // namespace vexmira::media
