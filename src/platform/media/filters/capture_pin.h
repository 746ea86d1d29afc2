#pragma once
// An output pin of a video capture filter: a category (capture or preview),
// a major type (video, interleaved or stream), the device's formats as its
// stream configuration, and its category answered through IKsPropertySet.

#include "platform/devices/video_device.h"
#include "platform/media/core/pin.h"
#include "platform/media/pin_category.h"
#include "platform/media/stream_config.h"

namespace vexmira::media {

class VideoCaptureFilter;

class CapturePin final : public OutputPin, public IAMStreamConfig, public IKsPropertySet {
 public:
  CapturePin(VideoCaptureFilter& owner, const devices::PinLayout& layout);

  HRESULT QueryInterface(REFIID iid, void** object) override { return OutputPin::QueryInterface(iid, object); }
  ULONG AddRef() override { return OutputPin::AddRef(); }
  ULONG Release() override { return OutputPin::Release(); }

  std::vector<MediaType> ProposedTypes() override;
  HRESULT CheckMediaType(const MediaType& type) override;

  HRESULT SetFormat(AM_MEDIA_TYPE* type) override;
  HRESULT GetFormat(AM_MEDIA_TYPE** type) override;
  HRESULT GetNumberOfCapabilities(int* count, int* size) override;
  HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) override;

  HRESULT Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) override { return E_PROP_ID_UNSUPPORTED; }
  HRESULT Get(REFGUID propertySet, DWORD id, void* instance, DWORD instanceLength, void* data, DWORD dataLength,
              DWORD* returned) override;
  HRESULT QuerySupported(REFGUID propertySet, DWORD id, DWORD* support) override;

  const GUID& Category() const { return m_category; }
  const GUID& Major() const { return m_major; }

  // Streaming thread: the pin asked to be sent nothing more until the next start.
  bool Muted() const { return m_muted; }
  void SetMuted(bool muted) { m_muted = muted; }

 protected:
  HRESULT QueryPinInterface(REFIID iid, void** object) override;
  HRESULT CompleteConnect(const MediaType& type) override;
  void BreakConnect() override;

 private:
  VideoCaptureFilter& m_owner;
  GUID m_category;
  GUID m_major;
  bool m_muted = false;
};

// The major type of a stream kind.
const GUID& MajorTypeOf(devices::StreamKind kind);

}  // namespace vexmira::media
