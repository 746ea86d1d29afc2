#pragma once
// Pins of this platform's filters. A pin lives inside its filter and counts
// references on the filter's behalf. Connections are made and broken on the
// application's thread while the filter is stopped; samples flow on the
// upstream streaming thread.

#include <atomic>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/media/core/media_type_value.h"
#include "platform/media/filter_interfaces.h"

namespace vexmira::media {

class FilterBase;

class Pin : public IPin {
 public:
  Pin(FilterBase& filter, PIN_DIRECTION direction, std::u16string name);
  virtual ~Pin();
  Pin(const Pin&) = delete;
  Pin& operator=(const Pin&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT ConnectedTo(IPin** pin) override;
  HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT QueryPinInfo(PIN_INFO* info) override;
  HRESULT QueryDirection(PIN_DIRECTION* direction) override;
  HRESULT QueryId(LPWSTR* id) override;
  HRESULT QueryAccept(const AM_MEDIA_TYPE* type) override;
  HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;
  HRESULT QueryInternalConnections(IPin** pins, ULONG* count) override;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  bool IsConnected() const { return static_cast<bool>(m_peer); }
  IPin* Peer() const { return m_peer.Get(); }
  const MediaType& ConnectionType() const { return m_type; }
  const std::u16string& Name() const { return m_name; }
  PIN_DIRECTION Direction() const { return m_direction; }
  FilterBase& Filter() const { return m_filter; }

  // The types this pin proposes for a connection, best first.
  virtual std::vector<MediaType> ProposedTypes() { return {}; }
  // S_OK when the pin can take `type`.
  virtual HRESULT CheckMediaType(const MediaType& type) = 0;

 protected:
  // Extra interfaces of the pin (stream configuration, category...).
  virtual HRESULT QueryPinInterface(REFIID iid, void** object);
  // Called when a connection with `type` is being made; a failure refuses it.
  virtual HRESULT CompleteConnect(const MediaType& /*type*/) { return S_OK; }
  // Called after the connection is gone.
  virtual void BreakConnect() {}

  void SetConnection(IPin* peer, const MediaType& type);
  void ClearConnection();
  // Connections change only while the filter is stopped.
  bool FilterStopped() const;

  FilterBase& m_filter;

 private:
  const PIN_DIRECTION m_direction;
  const std::u16string m_name;
  ComPtr<IPin> m_peer;
  MediaType m_type;
};

class OutputPin : public Pin {
 public:
  OutputPin(FilterBase& filter, std::u16string name) : Pin(filter, PINDIR_OUTPUT, std::move(name)) {}

  HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
  HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  HRESULT Disconnect() override;
  HRESULT EndOfStream() override { return E_UNEXPECTED; }
  HRESULT BeginFlush() override { return E_UNEXPECTED; }
  HRESULT EndFlush() override { return E_UNEXPECTED; }

  // Streaming thread: hand a sample, the end of the stream or a flush downstream.
  HRESULT Deliver(IMediaSample* sample);
  HRESULT DeliverEndOfStream();
  HRESULT DeliverBeginFlush();
  HRESULT DeliverEndFlush();

 private:
  HRESULT AttemptConnection(IPin* receivePin, const MediaType& type);

  ComPtr<IMemInputPin> m_input;
};

class InputPin : public Pin, public IMemInputPin {
 public:
  InputPin(FilterBase& filter, std::u16string name) : Pin(filter, PINDIR_INPUT, std::move(name)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return Pin::AddRef(); }
  ULONG Release() override { return Pin::Release(); }

  HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
  HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  HRESULT Disconnect() override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;

  // Streaming thread. Refused while the filter is stopped or flushing.
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT ReceiveCanBlock() override { return S_OK; }

 protected:
  virtual HRESULT OnReceive(IMediaSample* sample) = 0;
  virtual HRESULT OnEndOfStream() = 0;
  virtual void OnBeginFlush() {}
  virtual void OnEndFlush() {}

 private:
  std::atomic<bool> m_flushing{false};
};

}  // namespace vexmira::media
