#pragma once
// The source filter of a media file (platform/devices/media_file). It has a
// "Video" pin offering RGB24 at the file's size, rows bottom-up, when the
// file has pictures, and an "Audio" pin offering 16-bit PCM when it has
// sound. A streaming thread, started when the filter pauses with a pin
// connected, decodes the file in order and hands each picture and block of
// sound downstream when the file's clock reaches its time.
//
// - Paused from stopped, it delivers the picture at the current position
//   (the cue) and waits; GetState reports the pause once that is done.
// - Running, the clock runs; paused again, the clock stops, so playing on
//   continues where it was, without a burst.
// - At the end of the file (or where damage ends it) the end of stream goes
//   downstream once the clock has reached the end of the last unit, and the
//   renderers report EC_COMPLETE.
// - IMediaSeeking moves the position; while paused or running the stream
//   restarts there (a paused filter cues the picture at the new position).
// - A still picture repeats at kStillFrameInterval and never ends.
//
// Threads: states, seeking and connections on the application's thread;
// samples flow on the filter's streaming thread.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/devices/media_file/media_clock.h"
#include "platform/devices/media_file/media_file.h"
#include "platform/media/core/filter_base.h"
#include "platform/media/core/media_sample.h"
#include "platform/media/filters/media_time_seeking.h"

inline constexpr CLSID CLSID_VexmiraFileSource{0x3f1d2a90, 0x6c4e, 0x4b8a, {0x9d, 0x12, 0x7e, 0x05, 0xa1, 0xc3, 0x43, 0x01}};

namespace vexmira::media {

class FileSourcePin final : public OutputPin {
 public:
  FileSourcePin(FilterBase& owner, std::u16string name, MediaType type)
      : OutputPin(owner, std::move(name)), m_type(std::move(type)) {}

  std::vector<MediaType> ProposedTypes() override { return {m_type}; }
  HRESULT CheckMediaType(const MediaType& type) override {
    return type == m_type ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }

  // Streaming thread: the sample refilled for each unit of this pin.
  ComPtr<MediaSample>& Sample() { return m_sample; }

 private:
  MediaType m_type;
  ComPtr<MediaSample> m_sample;
};

class FileSourceFilter final : public FilterBase, public MediaTimeSeeking {
 public:
  // The filter of an opened file; its pins follow the file's streams.
  static ComPtr<FileSourceFilter> Create(std::unique_ptr<devices::MediaFile> file);
  ~FileSourceFilter() override;
  VEXMIRA_FILTER_UNKNOWN

  int PinCount() override;
  Pin* PinAt(int index) override;

  // IMediaSeeking, in media time (100 ns units).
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
  explicit FileSourceFilter(std::unique_ptr<devices::MediaFile> file);

  bool Connected(const std::unique_ptr<FileSourcePin>& pin) const { return pin && pin->IsConnected(); }
  void StartStreaming();
  void StopStreaming();
  void StreamLoop();
  // Streaming thread: hands `unit` to its pin, if that is connected.
  void Deliver(const devices::MediaUnit& unit, bool discontinuity);
  void MarkCued();

  std::unique_ptr<devices::MediaFile> m_file;  // used by the streaming thread while it runs
  std::unique_ptr<FileSourcePin> m_videoPin;
  std::unique_ptr<FileSourcePin> m_audioPin;
  devices::MediaClock m_clock;

  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_cueSignal;
  bool m_cued = false;        // the picture at the start position was delivered (or there is none)
  std::int64_t m_startPosition = 0;         // where the next stream starts
  std::atomic<std::int64_t> m_position{0};  // the time of the last unit played
};

// Opens the media file at `path` (UTF-16) as a source filter: the hook the
// filter graph's RenderFile and AddSourceFilter call.
HRESULT OpenFileSourceFilter(std::u16string_view path, IBaseFilter** source);

}  // namespace vexmira::media
