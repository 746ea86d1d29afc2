/*
 * Declares an audio capture filter that owns its device and its single output pin. The streaming
 * thread is started on pause and joined on stop or destruction. The pin reports its capture
 * category through IKsPropertySet and reads the device format through its owner.
 */
#pragma once
// The capture filter of an audio device: one capture pin delivering 16-bit
// PCM blocks from a streaming thread while the filter runs.

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/devices/audio_device.h"
#include "platform/media/core/filter_base.h"
#include "platform/media/pin_category.h"

namespace vexmira::media {

class AudioCaptureFilter;

class AudioCapturePin final : public OutputPin, public IKsPropertySet {
 public:
  explicit AudioCapturePin(AudioCaptureFilter& owner);
  // These forward to the output pin, so both base classes share one COM identity and one reference
  // count.
  HRESULT QueryInterface(REFIID iid, void** object) override { return OutputPin::QueryInterface(iid, object); }
  ULONG AddRef() override { return OutputPin::AddRef(); }
  ULONG Release() override { return OutputPin::Release(); }

  std::vector<MediaType> ProposedTypes() override;
  HRESULT CheckMediaType(const MediaType& type) override;

  HRESULT Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) override { return E_PROP_ID_UNSUPPORTED; }
  HRESULT Get(REFGUID propertySet, DWORD id, void* instance, DWORD instanceLength, void* data, DWORD dataLength,
              DWORD* returned) override;
  HRESULT QuerySupported(REFGUID propertySet, DWORD id, DWORD* support) override;

 protected:
  HRESULT QueryPinInterface(REFIID iid, void** object) override;
  HRESULT CompleteConnect(const MediaType& type) override;
  void BreakConnect() override;

 private:
  AudioCaptureFilter& m_owner;
};

class AudioCaptureFilter final : public FilterBase {
 public:
  explicit AudioCaptureFilter(std::unique_ptr<devices::AudioDevice> device);
  ~AudioCaptureFilter() override;

  int PinCount() override { return 1; }
  // Index 0 is the only pin; any other index gives null.
  Pin* PinAt(int index) override { return index == 0 ? &m_pin : nullptr; }
  devices::AudioDevice& Device() { return *m_device; }

 protected:
  HRESULT OnPause(FILTER_STATE from) override;
  HRESULT OnRun(REFERENCE_TIME start) override;
  HRESULT OnStop() override;
  // A paused live source sends nothing, so GetState reports VFW_S_CANT_CUE while the filter is
  // paused.
  HRESULT StateResult(DWORD) override { return State() == State_Paused ? VFW_S_CANT_CUE : S_OK; }

 private:
  void StreamLoop(std::unique_ptr<devices::AudioStream> stream);
  void StopStreaming();

  std::unique_ptr<devices::AudioDevice> m_device;
  AudioCapturePin m_pin;
  std::thread m_thread;
  // Guards m_stream between the filter's calling thread and the streaming thread, which clears the
  // pointer when its loop ends.
  std::mutex m_streamMutex;
  // Borrowed from the streaming thread's own stream; null when no stream is active.
  devices::AudioStream* m_stream = nullptr;
  std::atomic<bool> m_running{false};  // what OnRun and OnPause asked for
};

// The PCM type of an audio format.
MediaType AudioTypeOf(const devices::AudioFormat& format);

}  // namespace vexmira::media
