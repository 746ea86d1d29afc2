#pragma once
// Filters, pins and samples: the building blocks of a media graph.
//
// A filter owns its pins; a pin counts references on its filter's behalf,
// so a pin reference keeps the filter alive. Connected pins hold references
// to each other until the graph disconnects them (removing a filter from its
// graph, or the graph's end, does that). Samples travel downstream through
// IMemInputPin::Receive on the source's streaming thread.

#include "platform/com/unknown.h"
#include "platform/media/media_guid.h"
#include "platform/media/media_type.h"
#include "platform/media/variant.h"

struct IBaseFilter;
struct IFilterGraph;
struct IEnumMediaTypes;
struct IReferenceClock;

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

inline constexpr int MAX_PIN_NAME = 128;
inline constexpr int MAX_FILTER_NAME = 128;

struct PIN_INFO {
  IBaseFilter* pFilter;  // counted: the receiver releases it
  PIN_DIRECTION dir;
  WCHAR achName[MAX_PIN_NAME];
};

struct FILTER_INFO {
  WCHAR achName[MAX_FILTER_NAME];
  IFilterGraph* pGraph;  // counted: the receiver releases it (null outside a graph)
};

struct IMediaSample : IUnknown {
  virtual HRESULT GetPointer(BYTE** buffer) = 0;
  virtual LONG GetSize() = 0;
  virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
  virtual HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
  virtual HRESULT IsSyncPoint() = 0;
  virtual HRESULT SetSyncPoint(BOOL syncPoint) = 0;
  virtual HRESULT IsPreroll() = 0;
  virtual HRESULT SetPreroll(BOOL preroll) = 0;
  virtual LONG GetActualDataLength() = 0;
  virtual HRESULT SetActualDataLength(LONG length) = 0;
  // A new type announced with this sample (a task-allocated copy), or S_FALSE and null.
  virtual HRESULT GetMediaType(AM_MEDIA_TYPE** type) = 0;
  virtual HRESULT SetMediaType(AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT IsDiscontinuity() = 0;
  virtual HRESULT SetDiscontinuity(BOOL discontinuity) = 0;
  virtual HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) = 0;
  virtual HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) = 0;

 protected:
  ~IMediaSample() = default;
};

struct IPin : IUnknown {
  // Output pins: connects to `receivePin`, with `type` when given (fields may be
  // GUID_NULL as wildcards), else with the first type both sides accept.
  virtual HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) = 0;
  // Input pins: accepts a connection from `connector` with `type`.
  virtual HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT Disconnect() = 0;
  virtual HRESULT ConnectedTo(IPin** pin) = 0;
  virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
  virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;
  virtual HRESULT QueryId(LPWSTR* id) = 0;  // task-allocated
  virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT EnumMediaTypes(IEnumMediaTypes** types) = 0;
  virtual HRESULT QueryInternalConnections(IPin** pins, ULONG* count) = 0;
  virtual HRESULT EndOfStream() = 0;
  virtual HRESULT BeginFlush() = 0;
  virtual HRESULT EndFlush() = 0;
  virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;

 protected:
  ~IPin() = default;
};

// The sample-receiving side of an input pin. Receive runs on the upstream
// filter's streaming thread and returns when the sample has been handled:
// S_OK to go on, S_FALSE to ask the sender to stop sending, a failure on error.
struct IMemInputPin : IUnknown {
  virtual HRESULT Receive(IMediaSample* sample) = 0;
  virtual HRESULT ReceiveCanBlock() = 0;

 protected:
  ~IMemInputPin() = default;
};

struct IEnumPins : IUnknown {
  virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumPins** copy) = 0;

 protected:
  ~IEnumPins() = default;
};

// Each type handed out is task-allocated; the receiver frees it with DeleteMediaType.
struct IEnumMediaTypes : IUnknown {
  virtual HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumMediaTypes** copy) = 0;

 protected:
  ~IEnumMediaTypes() = default;
};

struct IPersist : IUnknown {
  virtual HRESULT GetClassID(CLSID* clsid) = 0;

 protected:
  ~IPersist() = default;
};

struct IMediaFilter : IPersist {
  virtual HRESULT Stop() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Run(REFERENCE_TIME start) = 0;
  // VFW_S_STATE_INTERMEDIATE while a transition is still under way,
  // VFW_S_CANT_CUE for a live source that delivers nothing while paused.
  virtual HRESULT GetState(DWORD milliseconds, FILTER_STATE* state) = 0;
  virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;
  virtual HRESULT GetSyncSource(IReferenceClock** clock) = 0;

 protected:
  ~IMediaFilter() = default;
};

struct IBaseFilter : IMediaFilter {
  virtual HRESULT EnumPins(IEnumPins** pins) = 0;
  virtual HRESULT FindPin(LPCWSTR id, IPin** pin) = 0;
  virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
  // The graph calls this when it adds (graph set) or removes (null) the filter.
  // The filter keeps the graph pointer uncounted.
  virtual HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) = 0;
  virtual HRESULT QueryVendorInfo(LPWSTR* info) = 0;

 protected:
  ~IBaseFilter() = default;
};

struct IEnumFilters : IUnknown {
  virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFilters** copy) = 0;

 protected:
  ~IEnumFilters() = default;
};

inline constexpr IID IID_IPersist{0x0000010c, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IMediaFilter = MediaFrameworkGuid(0x56a86899);
inline constexpr IID IID_IBaseFilter = MediaFrameworkGuid(0x56a86895);
inline constexpr IID IID_IPin = MediaFrameworkGuid(0x56a86891);
inline constexpr IID IID_IEnumPins = MediaFrameworkGuid(0x56a86892);
inline constexpr IID IID_IEnumFilters = MediaFrameworkGuid(0x56a86893);
inline constexpr IID IID_IMemInputPin = MediaFrameworkGuid(0x56a8689d);
inline constexpr IID IID_IMediaSample = MediaFrameworkGuid(0x56a8689a);
inline constexpr IID IID_IEnumMediaTypes{0x89c31040, 0x846b, 0x11ce, {0x97, 0xd3, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a}};

VEXMIRA_DECLARE_IID(IMediaSample, IID_IMediaSample);
VEXMIRA_DECLARE_IID(IPin, IID_IPin);
VEXMIRA_DECLARE_IID(IMemInputPin, IID_IMemInputPin);
VEXMIRA_DECLARE_IID(IEnumPins, IID_IEnumPins);
VEXMIRA_DECLARE_IID(IEnumMediaTypes, IID_IEnumMediaTypes);
VEXMIRA_DECLARE_IID(IPersist, IID_IPersist);
VEXMIRA_DECLARE_IID(IMediaFilter, IID_IMediaFilter);
VEXMIRA_DECLARE_IID(IBaseFilter, IID_IBaseFilter);
VEXMIRA_DECLARE_IID(IEnumFilters, IID_IEnumFilters);
