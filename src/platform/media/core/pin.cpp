/*
 * Implements the IPin behaviour shared by this platform's pins and the handshake between an output
 * pin and an input pin. An output pin's Connect tries a complete type on its own, or walks its own
 * proposals and then the receiver's types. AttemptConnection records the connection, asks the
 * receiver to accept it, then fetches IMemInputPin and runs CompleteConnect, undoing everything if
 * any step fails. Both sides refuse to connect or disconnect unless the filter is stopped. Input
 * pins refuse samples and end-of-stream while an atomic flushing flag is set, from BeginFlush
 * until EndFlush.
 */
#include "platform/media/core/pin.h"

#include "platform/media/core/filter_base.h"
#include "platform/media/core/snapshot_enum.h"
#include "platform/media/core/wide_text.h"
#include "platform/media/graph/pin_walk.h"

namespace vexmira::media {
namespace {

using MediaTypeEnum = SnapshotEnum<IEnumMediaTypes, AM_MEDIA_TYPE*, MediaType, HandOutType>;

// A type is "complete" when it names a major type, a subtype and a format.
bool Complete(const AM_MEDIA_TYPE& type) {
  // A partial type, such as a video major type with a GUID_NULL subtype, is not complete, so
  // Connect treats it as a filter over candidate types.
  return type.majortype != GUID_NULL && type.subtype != GUID_NULL && type.formattype != GUID_NULL;
}

}  // namespace

Pin::Pin(FilterBase& filter, PIN_DIRECTION direction, std::u16string name)
    : m_filter(filter), m_direction(direction), m_name(std::move(name)) {}

Pin::~Pin() = default;

HRESULT Pin::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPin) {
    *object = static_cast<IPin*>(this);
    AddRef();
    return S_OK;
  }
  // Derived pins add interfaces through QueryPinInterface; the base version nulls the out pointer
  // and answers E_NOINTERFACE.
  return QueryPinInterface(iid, object);
}

HRESULT Pin::QueryPinInterface(REFIID, void** object) {
  *object = nullptr;
  return E_NOINTERFACE;
}

// The pin keeps no count of its own, so any reference handed out for a pin keeps the whole filter
// alive.
ULONG Pin::AddRef() { return m_filter.AddRef(); }
ULONG Pin::Release() { return m_filter.Release(); }

HRESULT Pin::ConnectedTo(IPin** pin) {
  if (pin == nullptr) return E_POINTER;
  *pin = m_peer.Get();
  // When unconnected, the caller gets a null pointer along with VFW_E_NOT_CONNECTED.
  if (*pin == nullptr) return VFW_E_NOT_CONNECTED;
  (*pin)->AddRef();
  return S_OK;
}

HRESULT Pin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  if (type == nullptr) return E_POINTER;
  // Unconnected, the caller's record is filled from a default MediaType with a zero sample size
  // instead of being left untouched.
  if (!m_peer) {
    *type = MediaType().Get();
    type->lSampleSize = 0;
    return VFW_E_NOT_CONNECTED;
  }
  // CopyTo makes a deep copy, so the caller owns the format block it receives.
  return m_type.CopyTo(type);
}

HRESULT Pin::QueryPinInfo(PIN_INFO* info) {
  if (info == nullptr) return E_POINTER;
  // The filter pointer carries a reference that the caller must release.
  info->pFilter = &m_filter;
  m_filter.AddRef();
  info->dir = m_direction;
  CopyToArray(m_name, info->achName);
  return S_OK;
}

HRESULT Pin::QueryDirection(PIN_DIRECTION* direction) {
  if (direction == nullptr) return E_POINTER;
  *direction = m_direction;
  return S_OK;
}

HRESULT Pin::QueryId(LPWSTR* id) {
  if (id == nullptr) return E_POINTER;
  *id = TaskString(m_name);
  return *id != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT Pin::QueryAccept(const AM_MEDIA_TYPE* type) {
  if (type == nullptr) return E_POINTER;
  // Any result other than S_OK, errors included, becomes S_FALSE.
  return CheckMediaType(MediaType(*type)) == S_OK ? S_OK : S_FALSE;
}

HRESULT Pin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (types == nullptr) return E_POINTER;
  *types = MediaTypeEnum::Create(ProposedTypes()).Detach();
  return S_OK;
}

HRESULT Pin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }

HRESULT Pin::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return S_OK; }

void Pin::SetConnection(IPin* peer, const MediaType& type) {
  m_peer = ComPtr<IPin>(peer);
  m_type = type;
}

void Pin::ClearConnection() {
  m_peer.Reset();
  m_type = MediaType();
}

// Only State_Stopped counts; a paused filter is treated like a running one.
bool Pin::FilterStopped() const { return m_filter.State() == State_Stopped; }

// --- output pins ---

HRESULT OutputPin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) {
  if (receivePin == nullptr) return E_POINTER;
  if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
  if (!FilterStopped()) return VFW_E_NOT_STOPPED;
  if (DirectionOf(receivePin) != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
  // A complete type is tried alone; if it is refused, Connect does not fall back to enumerating
  // types.
  if (type != nullptr && Complete(*type)) return AttemptConnection(receivePin, MediaType(*type));

  // Our own proposals first, then the receiver's; a partial type restricts both.
  HRESULT lastFailure = VFW_E_NO_ACCEPTABLE_TYPES;
  for (const auto* source : {static_cast<IPin*>(this), receivePin}) {
    for (const MediaType& candidate : source == this ? ProposedTypes() : TypesOf(receivePin)) {
      // Matches ignores GUID_NULL fields, so a pattern naming only a video major type keeps every
      // video candidate.
      if (type != nullptr && !candidate.Matches(*type)) continue;
      const HRESULT hr = AttemptConnection(receivePin, candidate);
      if (SUCCEEDED(hr)) return hr;
      if (hr != VFW_E_TYPE_NOT_ACCEPTED) lastFailure = hr;
    }
  }
  return lastFailure;
}

HRESULT OutputPin::AttemptConnection(IPin* receivePin, const MediaType& type) {
  if (CheckMediaType(type) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  // The connection is recorded first, so this pin already reports its peer and type while the
  // receiver handles ReceiveConnection.
  SetConnection(receivePin, type);
  HRESULT hr = receivePin->ReceiveConnection(this, &type.Get());
  if (FAILED(hr)) {
    ClearConnection();
    // E_FAIL is reported as a refusal, so Connect moves on to the next candidate without recording
    // it as lastFailure.
    return hr == E_FAIL || hr == S_FALSE ? VFW_E_TYPE_NOT_ACCEPTED : hr;
  }
  // Samples are delivered through IMemInputPin, so a receiver that lacks it ends up with the
  // connection undone.
  hr = receivePin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(m_input.ReleaseAndGetAddressOf()));
  if (SUCCEEDED(hr)) hr = CompleteConnect(type);
  if (FAILED(hr)) {
    // The receiver had already accepted, so it is disconnected before this side is cleared.
    receivePin->Disconnect();
    m_input.Reset();
    ClearConnection();
  }
  return hr;
}

HRESULT OutputPin::ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) { return E_UNEXPECTED; }

HRESULT OutputPin::Disconnect() {
  if (!IsConnected()) return S_FALSE;
  if (!FilterStopped()) return VFW_E_NOT_STOPPED;
  // Only this pin's side is cleared; the peer's side is cleared by its own Disconnect.
  m_input.Reset();
  ClearConnection();
  BreakConnect();
  return S_OK;
}

HRESULT OutputPin::Deliver(IMediaSample* sample) {
  // m_input is set only when a connection completes and is reset on disconnect.
  if (!m_input) return VFW_E_NOT_CONNECTED;
  return m_input->Receive(sample);
}

HRESULT OutputPin::DeliverEndOfStream() {
  // Stream notifications go to the peer's IPin, not to its IMemInputPin.
  IPin* peer = Peer();
  return peer != nullptr ? peer->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverBeginFlush() {
  IPin* peer = Peer();
  return peer != nullptr ? peer->BeginFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverEndFlush() {
  IPin* peer = Peer();
  return peer != nullptr ? peer->EndFlush() : VFW_E_NOT_CONNECTED;
}

// --- input pins ---

HRESULT InputPin::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IMemInputPin) {
    *object = static_cast<IMemInputPin*>(this);
    AddRef();
    return S_OK;
  }
  // Pin::QueryInterface answers IUnknown and IPin, so both come back as the IPin base of this
  // object.
  return Pin::QueryInterface(iid, object);
}

// Connections are always started by the output side.
HRESULT InputPin::Connect(IPin*, const AM_MEDIA_TYPE*) { return VFW_E_INVALID_DIRECTION; }

HRESULT InputPin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) {
  if (connector == nullptr || type == nullptr) return E_POINTER;
  if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
  if (!FilterStopped()) return VFW_E_NOT_STOPPED;
  if (DirectionOf(connector) != PINDIR_OUTPUT) return VFW_E_INVALID_DIRECTION;
  const MediaType offered(*type);
  if (CheckMediaType(offered) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  SetConnection(connector, offered);
  const HRESULT hr = CompleteConnect(offered);
  // The error goes back to the output pin, whose AttemptConnection then clears its own side.
  if (FAILED(hr)) ClearConnection();
  return hr;
}

HRESULT InputPin::Disconnect() {
  if (!IsConnected()) return S_FALSE;
  if (!FilterStopped()) return VFW_E_NOT_STOPPED;
  ClearConnection();
  BreakConnect();
  return S_OK;
}

HRESULT InputPin::EndOfStream() {
  // An end of stream that arrives during a flush is dropped with S_FALSE.
  if (m_flushing.load()) return S_FALSE;
  return OnEndOfStream();
}

HRESULT InputPin::BeginFlush() {
  // The flag is set before OnBeginFlush, so samples that arrive while the derived flush runs are
  // refused.
  m_flushing.store(true);
  OnBeginFlush();
  return S_OK;
}

HRESULT InputPin::EndFlush() {
  // OnEndFlush runs while the flag is still set, so no sample gets through before the derived
  // state has been reset.
  OnEndFlush();
  m_flushing.store(false);
  return S_OK;
}

HRESULT InputPin::Receive(IMediaSample* sample) {
  if (sample == nullptr) return E_POINTER;
  // Flushing is checked first, so a flushing pin answers S_FALSE even when the filter is stopped.
  if (m_flushing.load()) return S_FALSE;
  if (FilterStopped()) return VFW_E_WRONG_STATE;
  return OnReceive(sample);
}

}  // namespace vexmira::media
