/*
 * Implements the behaviour shared by this platform's filters. QueryInterface answers the four base
 * interfaces itself and passes all others to QueryFilterInterface. Stop, Pause and Run change an
 * atomic state under one mutex, calling the OnPause, OnRun and OnStop hooks before the new state
 * is stored. Pin listing and lookup go through the derived class's PinCount and PinAt. Graph
 * membership keeps an uncounted graph pointer and event sink, which NotifyEvent uses to report to
 * the graph.
 */
#include "platform/media/core/filter_base.h"

#include <vector>

#include "platform/media/core/snapshot_enum.h"
#include "platform/media/core/wide_text.h"

namespace vexmira::media {
namespace {

using PinEnum = SnapshotEnum<IEnumPins, IPin*, ComPtr<IPin>, HandOutReference<IPin>>;

}  // namespace

HRESULT FilterBase::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // All four identities hand out the same IBaseFilter pointer.
  if (iid == IID_IUnknown || iid == IID_IPersist || iid == IID_IMediaFilter || iid == IID_IBaseFilter) {
    *object = static_cast<IBaseFilter*>(this);
    AddRef();
    return S_OK;
  }
  return QueryFilterInterface(iid, object);
}

HRESULT FilterBase::QueryFilterInterface(REFIID, void** object) {
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG FilterBase::Release() {
  const ULONG left = m_refs.Decrement();
  if (left == 0) delete this;
  return left;
}

HRESULT FilterBase::GetClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = m_clsid;
  return S_OK;
}

HRESULT FilterBase::Stop() {
  std::lock_guard lock(m_stateMutex);
  if (State() == State_Stopped) return S_OK;
  // OnStop's result is returned, but the filter is marked stopped whatever it says.
  const HRESULT hr = OnStop();
  m_state.store(State_Stopped, std::memory_order_release);
  return hr;
}

HRESULT FilterBase::Pause() {
  std::lock_guard lock(m_stateMutex);
  const FILTER_STATE from = State();
  if (from == State_Paused) return S_OK;
  // From Running this calls OnPause(State_Running); a failure keeps the old state.
  const HRESULT hr = OnPause(from);
  if (SUCCEEDED(hr)) m_state.store(State_Paused, std::memory_order_release);
  return hr;
}

HRESULT FilterBase::Run(REFERENCE_TIME start) {
  std::lock_guard lock(m_stateMutex);
  const FILTER_STATE from = State();
  if (from == State_Running) return S_OK;
  // Stopped to running passes through paused: OnPause then OnRun, and if OnRun fails the filter
  // stays paused.
  if (from == State_Stopped) {
    const HRESULT hr = OnPause(from);
    if (FAILED(hr)) return hr;
    m_state.store(State_Paused, std::memory_order_release);
  }
  const HRESULT hr = OnRun(start);
  if (SUCCEEDED(hr)) m_state.store(State_Running, std::memory_order_release);
  return hr;
}

HRESULT FilterBase::GetState(DWORD milliseconds, FILTER_STATE* state) {
  if (state == nullptr) return E_POINTER;
  *state = State();
  // A stopped filter reports S_OK without asking StateResult.
  return *state == State_Stopped ? S_OK : StateResult(milliseconds);
}

HRESULT FilterBase::SetSyncSource(IReferenceClock*) { return S_OK; }

HRESULT FilterBase::GetSyncSource(IReferenceClock** clock) {
  if (clock == nullptr) return E_POINTER;
  *clock = nullptr;  // frames are paced by their sources
  return S_OK;
}

HRESULT FilterBase::EnumPins(IEnumPins** pins) {
  if (pins == nullptr) return E_POINTER;
  std::vector<ComPtr<IPin>> list;
  // The enumerator is built from a list filled now, so it lists the pins present at this call.
  for (int i = 0; i < PinCount(); ++i) list.emplace_back(PinAt(i));
  *pins = PinEnum::Create(std::move(list)).Detach();
  return S_OK;
}

HRESULT FilterBase::FindPin(LPCWSTR id, IPin** pin) {
  if (id == nullptr || pin == nullptr) return E_POINTER;
  *pin = nullptr;
  // Pins are compared by Name(); the first match is returned with a reference, else
  // VFW_E_NOT_FOUND with a null pin.
  for (int i = 0; i < PinCount(); ++i) {
    if (PinAt(i)->Name() == WideView(id)) {
      *pin = PinAt(i);
      (*pin)->AddRef();
      return S_OK;
    }
  }
  return VFW_E_NOT_FOUND;
}

HRESULT FilterBase::QueryFilterInfo(FILTER_INFO* info) {
  if (info == nullptr) return E_POINTER;
  CopyToArray(m_name, info->achName);
  // The caller gets a counted graph pointer and must release it.
  info->pGraph = m_graph;
  if (m_graph != nullptr) m_graph->AddRef();
  return S_OK;
}

HRESULT FilterBase::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  m_graph = graph;
  // Leaving the graph (null) clears the name and the event sink.
  m_name = graph != nullptr ? std::u16string(WideView(name)) : std::u16string();
  IMediaEventSink* sink = nullptr;
  if (graph != nullptr && SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink)))) {
    sink->Release();  // kept uncounted, like the graph itself
  }
  m_eventSink.store(sink, std::memory_order_release);
  return S_OK;
}

HRESULT FilterBase::QueryVendorInfo(LPWSTR* info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  return E_NOTIMPL;
}

void FilterBase::NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
  // The sink is loaded atomically, so streaming threads see a join or leave without taking the
  // state mutex.
  if (IMediaEventSink* sink = m_eventSink.load(std::memory_order_acquire)) sink->Notify(code, param1, param2);
}

void FilterBase::NotifyComplete() {
  NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
}

}  // namespace vexmira::media
