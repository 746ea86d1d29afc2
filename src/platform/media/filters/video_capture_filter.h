#pragma once
// The capture filter of a video device. Its output pins are the device's
// (capture, preview; video, interleaved or stream); all of them carry the
// device's one current format. A streaming thread, started when the filter
// pauses or runs with a pin connected, reads frames from the device and
// delivers each to every connected pin. Stop ends and joins that thread.
//
// Live devices deliver nothing while paused (GetState gives
// VFW_S_CANT_CUE). Finite devices (synthetic ones with a frame count)
// deliver their first frame when paused, report the end of the stream, and
// can seek through IMediaSeeking.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/devices/video_device.h"
#include "platform/media/core/filter_base.h"
#include "platform/media/core/media_sample.h"
#include "platform/media/device_controls_access.h"
#include "platform/media/filters/capture_pin.h"
#include "platform/media/filters/crossbar_filter.h"
#include "platform/media/filters/media_time_seeking.h"
#include "platform/media/property_pages.h"
#include "platform/media/video_proc_amp.h"

namespace vexmira::media {

struct CaptureFilterOptions {
  // Makes the object the filter hands out as IKsObject (the virtual camera); may be empty.
  std::function<HRESULT(IUnknown** object)> makeKsObject;
};

class VideoCaptureFilter final : public FilterBase,
                                 public IAMVideoProcAmp,
                                 public ISpecifyPropertyPages,
                                 public IDeviceControls,
                                 public MediaTimeSeeking {
 public:
  VideoCaptureFilter(std::shared_ptr<devices::VideoDevice> device, CaptureFilterOptions options);
  ~VideoCaptureFilter() override;
  VEXMIRA_FILTER_UNKNOWN

  int PinCount() override;
  Pin* PinAt(int index) override;

  // For the pins.
  devices::VideoDevice& Device() { return *m_device; }
  bool FormatChosen() const { return m_formatChosen; }
  bool Accepts(const devices::VideoFormat& format) const;
  HRESULT PinConnecting(CapturePin& pin, const devices::VideoFormat& format);
  void PinDisconnected(CapturePin& pin);
  HRESULT ChangeFormat(const devices::VideoFormat& format);

  // IAMVideoProcAmp
  HRESULT GetRange(LONG property, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue,
                   LONG* capsFlags) override;
  HRESULT Set(LONG property, LONG value, LONG flags) override;
  HRESULT Get(LONG property, LONG* value, LONG* flags) override;

  // ISpecifyPropertyPages
  HRESULT GetPages(CAUUID* pages) override;

  // IDeviceControls
  HRESULT GetControls(std::vector<devices::DeviceControl>* controls) override;
  HRESULT GetControlValue(ULONG id, LONG* value) override;
  HRESULT SetControlValue(ULONG id, LONG value) override;

  // IMediaSeeking (finite devices only)
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetCurrentPosition(LONGLONG* current) override;
  HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;

 protected:
  HRESULT QueryFilterInterface(REFIID iid, void** object) override;
  HRESULT OnPause(FILTER_STATE from) override;
  HRESULT OnRun(REFERENCE_TIME start) override;
  HRESULT OnStop() override;
  HRESULT StateResult(DWORD milliseconds) override;

 private:
  bool Finite() const { return m_device->FrameCount().has_value(); }
  std::int64_t FrameInterval() const;
  const devices::DeviceControl* FindPictureControl(LONG property, std::vector<devices::DeviceControl>& controls);

  HRESULT StartStreaming();
  void StopStreaming();
  void StreamLoop(std::unique_ptr<devices::FrameStream> stream);
  void DeliverToPins(MediaSample& sample);
  void DeliverEndOfStream();
  // Streaming thread: waits while paused; false when the stream must end.
  bool WaitWhilePaused();

  std::shared_ptr<devices::VideoDevice> m_device;
  CaptureFilterOptions m_options;
  std::vector<std::unique_ptr<CapturePin>> m_pins;
  std::unique_ptr<FixedLinkPin> m_analogInput;
  ComPtr<CrossbarFilter> m_crossbar;
  ComPtr<IUnknown> m_ksObject;

  int m_connectedPins = 0;
  bool m_formatChosen = false;

  // Streaming.
  std::thread m_thread;
  std::mutex m_streamMutex;
  std::condition_variable m_streamSignal;
  devices::FrameStream* m_stream = nullptr;  // the running stream, for Interrupt
  bool m_stopRequested = false;
  bool m_runRequested = false;
  bool m_cued = false;       // a paused finite source has delivered its first frame
  bool m_streamDone = false; // the stream ended or failed
  std::int64_t m_startFrame = 0;
  std::atomic<std::int64_t> m_position{0};
};

}  // namespace vexmira::media
