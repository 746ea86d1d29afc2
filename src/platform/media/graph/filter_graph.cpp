/*
 * Implements the filter graph. It keeps named filters and connects their pins either directly or
 * through an added color space converter. It renders an output into a filter already in the graph,
 * or else into a default renderer chosen by media type. Each multi-step change first takes a
 * snapshot of the filters and output connections and, on failure, rolls back to it, removing added
 * filters and breaking only the new connections. Filters that join a paused or running graph are
 * put into the same state, and media files open through a hook in the environment.
 */
#include "platform/media/graph/filter_graph.h"

#include <algorithm>
#include <filesystem>

#include "platform/base/text.h"
#include "platform/com/class_registry.h"
#include "platform/media/core/snapshot_enum.h"
#include "platform/media/core/wide_text.h"
#include "platform/media/graph/pin_walk.h"

namespace vexmira::media {
namespace {

using FilterEnum = SnapshotEnum<IEnumFilters, IBaseFilter*, ComPtr<IBaseFilter>, HandOutReference<IBaseFilter>>;

// Compares COM identity, so two interface pointers to one filter count as equal.
bool SameObject(IUnknown* a, IUnknown* b) { return IdentityOf(a) == IdentityOf(b); }

// The renderer a stream of `major` gets, with the name the graph gives it.
struct DefaultRenderer {
  CLSID clsid;
  const char16_t* name;
};

std::optional<DefaultRenderer> DefaultRendererFor(IPin* output) {
  // The pin's types are tried in order, and the first audio or video type decides the renderer.
  for (const auto& type : TypesOf(output)) {
    if (type.Major() == MEDIATYPE_Audio) return DefaultRenderer{CLSID_DSoundRender, u"Default DirectSound Device"};
    // A type with a video info block counts as video even when its major type is something else.
    if (type.Major() == MEDIATYPE_Video || type.VideoInfo() != nullptr) {
      return DefaultRenderer{CLSID_VideoRenderer, u"Video Renderer"};
    }
  }
  return std::nullopt;
}

}  // namespace

FilterGraph::FilterGraph(std::shared_ptr<const MediaEnvironment> environment)
    : m_environment(std::move(environment)), m_events(m_environment->eventPoster) {}

FilterGraph::~FilterGraph() {
  // Stops the filters first and disconnects all of them before any filter leaves the graph.
  ChangeState(State_Stopped);
  for (auto& entry : m_filters) DisconnectAll(entry.filter.Get());
  for (auto& entry : m_filters) entry.filter->JoinFilterGraph(nullptr, nullptr);
  m_filters.clear();
}

HRESULT FilterGraph::QueryInterface(REFIID iid, void** object) {
  // The base IFilterGraph and IMediaEvent IIDs are answered with their derived interfaces,
  // IGraphBuilder and IMediaEventEx.
  if (iid == IID_IFilterGraph) return AnswerInterface<IGraphBuilder>(this, IID_IGraphBuilder, object);
  if (iid == IID_IMediaEvent) return AnswerInterface<IMediaEventEx>(this, IID_IMediaEventEx, object);
  // A private IID that From uses to recognize this class.
  if (iid == IID_VexmiraFilterGraph) return AnswerInterface<IGraphBuilder>(this, IID_IGraphBuilder, object);
  return AnswerInterface<IGraphBuilder, IMediaControl, IMediaEventEx, IMediaEventSink, IMediaSeeking, IVideoWindow,
                         IBasicAudio>(this, iid, object);
}

FilterGraph* FilterGraph::From(IGraphBuilder* graph) {
  if (graph == nullptr) return nullptr;
  IGraphBuilder* ours = nullptr;
  if (FAILED(graph->QueryInterface(IID_VexmiraFilterGraph, reinterpret_cast<void**>(&ours)))) return nullptr;
  // Drops the extra reference at once; the returned pointer is valid only while the caller still
  // holds its reference to graph.
  ours->Release();  // the caller holds `graph`
  return static_cast<FilterGraph*>(ours);
}

// --- membership ---

std::u16string FilterGraph::UniqueName(std::u16string_view wanted) const {
  auto taken = [&](std::u16string_view name) {
    return std::any_of(m_filters.begin(), m_filters.end(), [&](const Entry& e) { return e.name == name; });
  };
  if (!taken(wanted)) return std::u16string(wanted);
  // Counts up from 1 until a name is free; numbers past 9999 simply get longer.
  for (int n = 1;; ++n) {
    std::string suffix = std::to_string(n);
    // The suffix is padded to four digits, so a second "Video Renderer" becomes "Video Renderer
    // 0001".
    suffix.insert(0, 4 - std::min<std::size_t>(4, suffix.size()), '0');
    std::u16string candidate = std::u16string(wanted) + u" " + WideFromUtf8(suffix);
    if (!taken(candidate)) return candidate;
  }
}

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR name) {
  if (filter == nullptr) return E_POINTER;
  // Adding the same filter again, compared by identity, succeeds without renaming it.
  if (Contains(filter)) return S_OK;  // already here under its name
  // A null or empty name becomes "Filter".
  const std::u16string wanted = name != nullptr && name[0] != 0 ? std::u16string(name) : u"Filter";
  const std::u16string given = UniqueName(wanted);
  // The filter is told the name it was given, which may carry a numeric suffix.
  const HRESULT joined = filter->JoinFilterGraph(static_cast<IGraphBuilder*>(this), given.c_str());
  if (FAILED(joined)) return joined;
  m_filters.push_back(Entry{ComPtr<IBaseFilter>(filter), given});
  // A filter that joins a running graph runs with it.
  if (m_state == State_Paused) filter->Pause();
  // A filter added while the graph runs is started with time 0.
  if (m_state == State_Running) filter->Run(0);
  // A renamed filter is reported with VFW_S_DUPLICATE_NAME, which still counts as success.
  return given == wanted ? S_OK : VFW_S_DUPLICATE_NAME;
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter) {
  if (filter == nullptr) return E_POINTER;
  auto it = std::find_if(m_filters.begin(), m_filters.end(),
                         [&](const Entry& e) { return SameObject(e.filter.Get(), filter); });
  if (it == m_filters.end()) return VFW_E_NOT_FOUND;
  // Holds a reference so the filter stays alive while it is stopped, disconnected and erased.
  ComPtr<IBaseFilter> keep = it->filter;
  keep->Stop();
  DisconnectAll(keep.Get());
  keep->JoinFilterGraph(nullptr, nullptr);
  m_filters.erase(std::find_if(m_filters.begin(), m_filters.end(),
                               [&](const Entry& e) { return e.filter.Get() == keep.Get(); }));
  return S_OK;
}

void FilterGraph::DisconnectAll(IBaseFilter* filter) {
  for (auto& pin : PinsOf(filter)) {
    if (ComPtr<IPin> peer = PeerOf(pin.Get())) {
      // Both ends are disconnected, the peer first.
      peer->Disconnect();
      pin->Disconnect();
    }
  }
}

HRESULT FilterGraph::EnumFilters(IEnumFilters** filters) {
  if (filters == nullptr) return E_POINTER;
  *filters = FilterEnum::Create(Filters()).Detach();
  return S_OK;
}

HRESULT FilterGraph::FindFilterByName(LPCWSTR name, IBaseFilter** filter) {
  if (name == nullptr || filter == nullptr) return E_POINTER;
  *filter = nullptr;
  for (const auto& entry : m_filters) {
    // The name match is exact and case-sensitive.
    if (entry.name == WideView(name)) return HandOut(entry.filter.Get(), filter);
  }
  return VFW_E_NOT_FOUND;
}

std::vector<ComPtr<IBaseFilter>> FilterGraph::Filters() const {
  std::vector<ComPtr<IBaseFilter>> filters;
  for (const auto& entry : m_filters) filters.push_back(entry.filter);
  return filters;
}

bool FilterGraph::Contains(IBaseFilter* filter) const {
  return std::any_of(m_filters.begin(), m_filters.end(),
                     [&](const Entry& e) { return SameObject(e.filter.Get(), filter); });
}

HRESULT FilterGraph::AddNewFilter(REFCLSID clsid, const char16_t* name, ComPtr<IBaseFilter>* filter) {
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                reinterpret_cast<void**>(filter->ReleaseAndGetAddressOf()));
  if (SUCCEEDED(hr)) hr = AddFilter(filter->Get(), name);
  // On failure the out pointer is emptied, so a filter that was created but not added is released.
  if (FAILED(hr)) filter->Reset();
  return hr;
}

// --- connections ---

HRESULT FilterGraph::ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) {
  if (output == nullptr || input == nullptr) return E_POINTER;
  if (DirectionOf(output) != PINDIR_OUTPUT || DirectionOf(input) != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
  ComPtr<IBaseFilter> from = FilterOf(output);
  ComPtr<IBaseFilter> to = FilterOf(input);
  // Both pins must belong to filters in this graph; the type is passed through as given and may be
  // null.
  if (!Contains(from.Get()) || !Contains(to.Get())) return VFW_E_NOT_IN_GRAPH;
  return output->Connect(input, type);
}

HRESULT FilterGraph::Reconnect(IPin* pin) {
  if (pin == nullptr) return E_POINTER;
  ComPtr<IPin> peer = PeerOf(pin);
  if (!peer) return VFW_E_NOT_CONNECTED;
  // Works from either end of the connection, but the output end always starts the new connection.
  IPin* output = DirectionOf(pin) == PINDIR_OUTPUT ? pin : peer.Get();
  IPin* input = output == pin ? peer.Get() : pin;
  // Holds references so that disconnecting cannot free either pin during the call.
  ComPtr<IPin> keepOutput(output);
  ComPtr<IPin> keepInput(input);
  input->Disconnect();
  output->Disconnect();
  // Reconnects with no fixed type, so the pins negotiate the format again.
  HRESULT hr = output->Connect(input, nullptr);
  // The new format may need a converter between the two.
  if (FAILED(hr)) hr = ConnectThroughConverter(output, input);
  return hr;
}

HRESULT FilterGraph::Disconnect(IPin* pin) {
  if (pin == nullptr) return E_POINTER;
  return pin->Disconnect();
}

HRESULT FilterGraph::Connect(IPin* output, IPin* input) {
  if (output == nullptr || input == nullptr) return E_POINTER;
  HRESULT hr = ConnectDirect(output, input, nullptr);
  // A converter cannot help with these results, so they are returned unchanged.
  if (SUCCEEDED(hr) || hr == VFW_E_NOT_IN_GRAPH || hr == VFW_E_ALREADY_CONNECTED ||
      hr == VFW_E_INVALID_DIRECTION) {
    return hr;
  }
  // Tries again with a color space converter between the pins.
  const HRESULT converted = ConnectThroughConverter(output, input);
  if (SUCCEEDED(converted)) return converted;
  // Report why the source side refused (a busy device), not only that no converter fit.
  return converted == VFW_E_CANNOT_CONNECT && hr != VFW_E_NO_ACCEPTABLE_TYPES && hr != VFW_E_TYPE_NOT_ACCEPTED
             ? hr
             : converted;
}

HRESULT FilterGraph::ConnectThroughConverter(IPin* output, IPin* input) {
  const Snapshot before = TakeSnapshot();
  ComPtr<IBaseFilter> converter;
  // A converter that cannot be created or added is reported as VFW_E_CANNOT_CONNECT.
  if (FAILED(AddNewFilter(CLSID_Colour, u"Color Space Converter", &converter))) return VFW_E_CANNOT_CONNECT;
  const auto inputs = PinsOf(converter.Get(), PINDIR_INPUT);
  const auto outputs = PinsOf(converter.Get(), PINDIR_OUTPUT);
  HRESULT hr = output->Connect(inputs.front().Get(), nullptr);
  const HRESULT upstream = hr;
  if (SUCCEEDED(hr)) hr = outputs.front()->Connect(input, nullptr);
  if (SUCCEEDED(hr)) return S_OK;
  RollBack(before);
  // An upstream failure for any reason other than a type mismatch counts as the device refusing,
  // and that code is passed on.
  const bool deviceRefused = FAILED(upstream) && upstream != VFW_E_NO_ACCEPTABLE_TYPES &&
                             upstream != VFW_E_TYPE_NOT_ACCEPTED;
  return deviceRefused ? upstream : VFW_E_CANNOT_CONNECT;
}

FilterGraph::Snapshot FilterGraph::TakeSnapshot() const {
  // Records the filters and each output's current peer; input pins are covered through the outputs
  // they are connected to.
  Snapshot snapshot;
  for (const auto& entry : m_filters) {
    snapshot.filters.push_back(entry.filter.Get());
    for (auto& pin : PinsOf(entry.filter.Get(), PINDIR_OUTPUT)) {
      if (ComPtr<IPin> peer = PeerOf(pin.Get())) snapshot.connections.emplace_back(pin.Get(), peer.Get());
    }
  }
  return snapshot;
}

void FilterGraph::RollBack(const Snapshot& before) {
  auto existed = [&](IBaseFilter* filter) {
    return std::find(before.filters.begin(), before.filters.end(), filter) != before.filters.end();
  };
  // Breaks the connections the snapshot lacks first, then removes the filters the snapshot lacks.
  for (const auto& filter : Filters()) {
    for (auto& pin : PinsOf(filter.Get(), PINDIR_OUTPUT)) {
      ComPtr<IPin> peer = PeerOf(pin.Get());
      if (!peer) continue;
      const bool old = std::find(before.connections.begin(), before.connections.end(),
                                 std::pair<IPin*, IPin*>(pin.Get(), peer.Get())) != before.connections.end();
      if (!old) {
        peer->Disconnect();
        pin->Disconnect();
      }
    }
  }
  // Filters() returns a copy, so RemoveFilter can erase entries while this loop runs.
  for (const auto& filter : Filters()) {
    if (!existed(filter.Get())) RemoveFilter(filter.Get());
  }
}

// --- rendering ---

HRESULT FilterGraph::Render(IPin* output) {
  if (output == nullptr) return E_POINTER;
  if (DirectionOf(output) != PINDIR_OUTPUT) return VFW_E_INVALID_DIRECTION;
  // Only an unconnected output can be rendered.
  if (PeerOf(output)) return VFW_E_ALREADY_CONNECTED;
  const Snapshot before = TakeSnapshot();
  // Filters already in the graph are tried before a default renderer is added; if both fail, the
  // graph is restored.
  HRESULT hr = RenderThroughGraphFilters(output);
  if (FAILED(hr)) hr = RenderWithDefaultRenderer(output);
  if (FAILED(hr)) RollBack(before);
  return hr;
}

HRESULT FilterGraph::RenderThroughGraphFilters(IPin* output) {
  ComPtr<IBaseFilter> source = FilterOf(output);
  for (const auto& filter : Filters()) {
    // The pin's own filter is skipped, so a filter is never fed its own output.
    if (SameObject(filter.Get(), source.Get())) continue;
    for (auto& input : PinsOf(filter.Get(), PINDIR_INPUT)) {
      if (PeerOf(input.Get())) continue;
      const Snapshot before = TakeSnapshot();
      // Connect may add a converter; each attempt is rolled back on its own before the next input
      // is tried.
      if (FAILED(Connect(output, input.Get()))) continue;
      // Success needs every free output of the reached filter to render in turn, recursively
      // through Render.
      if (SUCCEEDED(RenderOutputsOf(filter.Get()))) return S_OK;
      RollBack(before);
    }
  }
  return VFW_E_CANNOT_RENDER;
}

HRESULT FilterGraph::RenderOutputsOf(IBaseFilter* filter) {
  for (auto& pin : PinsOf(filter, PINDIR_OUTPUT)) {
    if (PeerOf(pin.Get())) continue;
    const HRESULT hr = Render(pin.Get());
    // The first output that fails to render fails the whole filter, and the caller rolls back.
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT FilterGraph::RenderWithDefaultRenderer(IPin* output) {
  const auto renderer = DefaultRendererFor(output);
  if (!renderer) return VFW_E_CANNOT_RENDER;
  const Snapshot before = TakeSnapshot();
  ComPtr<IBaseFilter> filter;
  HRESULT hr = AddNewFilter(renderer->clsid, renderer->name, &filter);
  // Connects to the renderer's first input pin, which may add a converter in between.
  if (SUCCEEDED(hr)) hr = Connect(output, PinsOf(filter.Get(), PINDIR_INPUT).front().Get());
  if (FAILED(hr)) RollBack(before);
  return hr;
}

HRESULT FilterGraph::RenderFile(LPCWSTR file, LPCWSTR) {
  if (file == nullptr) return E_POINTER;
  ComPtr<IBaseFilter> source;
  HRESULT hr = AddSourceFilter(file, file, source.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  bool anyRendered = false;
  bool anyFailed = false;
  // Each output is rendered on its own: some successes and some failures give
  // VFW_S_PARTIAL_RENDER, while no success removes the source and gives VFW_E_CANNOT_RENDER.
  for (auto& pin : PinsOf(source.Get(), PINDIR_OUTPUT)) {
    if (SUCCEEDED(Render(pin.Get()))) {
      anyRendered = true;
    } else {
      anyFailed = true;
    }
  }
  if (!anyRendered) {
    RemoveFilter(source.Get());
    return VFW_E_CANNOT_RENDER;
  }
  return anyFailed ? VFW_S_PARTIAL_RENDER : S_OK;
}

HRESULT FilterGraph::AddSourceFilter(LPCWSTR file, LPCWSTR name, IBaseFilter** filter) {
  if (file == nullptr || filter == nullptr) return E_POINTER;
  *filter = nullptr;
  std::error_code ignored;
  // A missing file returns a Win32-based error before the open hook is consulted.
  if (!std::filesystem::exists(Utf8FromWide(WideView(file)), ignored)) return HRESULT_FROM_WIN32(2);
  // Without an openMediaFile hook, no file can be opened.
  if (!m_environment->openMediaFile) return VFW_E_UNSUPPORTED_STREAM;
  ComPtr<IBaseFilter> source;
  HRESULT hr = m_environment->openMediaFile(WideView(file), source.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  // The file path serves as the filter name when no name is given.
  hr = AddFilter(source.Get(), name != nullptr ? name : file);
  if (FAILED(hr)) return hr;
  *filter = source.Detach();
  return S_OK;
}

}  // namespace vexmira::media
