#pragma once
// The common part of this platform's filters: reference counting, the
// class id, the state machine, graph membership, pin listing and event
// reporting. A filter derived from it lists its pins through PinCount and
// PinAt and reacts to state changes in OnPause, OnRun and OnStop.
//
// Threads: state changes and connections come from the application's
// thread; State() and NotifyEvent may be used from streaming threads.

#include <atomic>
#include <mutex>
#include <string>

#include "platform/com/ref_counted.h"
#include "platform/media/core/pin.h"
#include "platform/media/graph_interfaces.h"

namespace vexmira::media {

class FilterBase : public IBaseFilter {
 public:
  FilterBase(const FilterBase&) = delete;
  FilterBase& operator=(const FilterBase&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return m_refs.Increment(); }
  ULONG Release() override;

  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT GetState(DWORD milliseconds, FILTER_STATE* state) override;
  HRESULT SetSyncSource(IReferenceClock* clock) override;
  HRESULT GetSyncSource(IReferenceClock** clock) override;
  HRESULT EnumPins(IEnumPins** pins) override;
  HRESULT FindPin(LPCWSTR id, IPin** pin) override;
  HRESULT QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT QueryVendorInfo(LPWSTR* info) override;

  FILTER_STATE State() const { return m_state.load(std::memory_order_acquire); }
  IFilterGraph* Graph() const { return m_graph; }
  const std::u16string& FilterName() const { return m_name; }

  virtual int PinCount() = 0;
  virtual Pin* PinAt(int index) = 0;

  // Reports an event to the graph; dropped outside a graph. Any thread.
  void NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2);
  // Reports that this filter has rendered the end of its stream (EC_COMPLETE
  // with the filter as second parameter, so the graph can count renderers).
  void NotifyComplete();

 protected:
  explicit FilterBase(const CLSID& clsid) : m_clsid(clsid) {}
  virtual ~FilterBase() = default;

  // Extra interfaces of the derived filter; E_NOINTERFACE by default.
  virtual HRESULT QueryFilterInterface(REFIID iid, void** object);
  // State changes, called with the state still the old one. A failure leaves it.
  virtual HRESULT OnPause(FILTER_STATE /*from*/) { return S_OK; }
  virtual HRESULT OnRun(REFERENCE_TIME /*start*/) { return S_OK; }
  virtual HRESULT OnStop() { return S_OK; }
  // The result of GetState once the state is reached (VFW_S_CANT_CUE for a
  // live source that is paused). Waits up to `milliseconds` for a cue.
  virtual HRESULT StateResult(DWORD /*milliseconds*/) { return S_OK; }

  ULONG References() const { return m_refs.Value(); }

 private:
  const CLSID m_clsid;
  RefCount m_refs;
  std::mutex m_stateMutex;  // one state change at a time
  std::atomic<FILTER_STATE> m_state{State_Stopped};
  IFilterGraph* m_graph = nullptr;  // uncounted: the graph holds the filter
  std::atomic<IMediaEventSink*> m_eventSink{nullptr};
  std::u16string m_name;
};

// Declares the IUnknown methods of a filter that adds interfaces of its
// own, so that one count and one QueryInterface serve them all; extra
// interfaces are answered in QueryFilterInterface.
#define VEXMIRA_FILTER_UNKNOWN                                                                             \
  HRESULT QueryInterface(REFIID iid, void** object) override { return FilterBase::QueryInterface(iid, object); } \
  ULONG AddRef() override { return FilterBase::AddRef(); }                                                 \
  ULONG Release() override { return FilterBase::Release(); }

}  // namespace vexmira::media
