#pragma once
// A video source opened by the media layer: a camera, a synthetic device or
// (later) a media file. The capture filter owns one and drives it from the
// window thread (formats, controls) and from its streaming thread (frames).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/devices/device_controls.h"
#include "platform/devices/video_format.h"

namespace vexmira::devices {

// Status of a device that another program (or another graph) holds.
inline constexpr HRESULT kDeviceBusy = MakeResult(0x800700AAu);  // ERROR_BUSY as a status
// Status of a stream whose Interrupt was called.
inline constexpr HRESULT kStreamInterrupted = E_ABORT;

// Frames of one run of a device. NextFrame runs on the streaming thread;
// Interrupt may be called from any thread.
class FrameStream {
 public:
  virtual ~FrameStream() = default;
  // Waits for the next frame (the device sets the pace) and copies it into
  // `out`, storing its byte count in `length`. S_OK: a frame. S_FALSE: the
  // source has ended (finite sources). kStreamInterrupted: Interrupt was
  // called. Other failures: the device failed or went away.
  virtual HRESULT NextFrame(std::span<BYTE> out, std::size_t* length) = 0;
  // Makes a waiting and every later NextFrame return kStreamInterrupted.
  virtual void Interrupt() = 0;
};

enum class PinCategory { kCapture, kPreview };
enum class StreamKind { kVideo, kInterleaved, kStream };

// An output pin the device's capture filter shows.
struct PinLayout {
  PinCategory category = PinCategory::kCapture;
  StreamKind kind = StreamKind::kVideo;
  std::string name;
};

class VideoDevice {
 public:
  virtual ~VideoDevice() = default;

  virtual std::vector<PinLayout> Pins() const = 0;
  virtual std::vector<VideoCapability> Capabilities() const = 0;

  // The format the next Acquire takes; starts as the device's default.
  virtual VideoFormat Format() const = 0;
  // Checks `format` against what the device offers and keeps it; it takes
  // effect at the next Acquire, or at once when the device is acquired (and
  // not streaming). Fails with E_INVALIDARG when the device rejects it.
  virtual HRESULT SetFormat(const VideoFormat& format) = 0;

  // Takes the device with the current format, ready to stream; fails with
  // kDeviceBusy when someone else holds it. Unacquire gives it back.
  virtual HRESULT Acquire() = 0;
  virtual void Unacquire() = 0;
  // Starts delivering frames, from frame `firstFrame` for sources that can seek.
  virtual HRESULT StartStreaming(std::int64_t firstFrame, std::unique_ptr<FrameStream>* stream) = 0;
  // Frames in a finite source; empty for live ones.
  virtual std::optional<std::int64_t> FrameCount() const { return std::nullopt; }

  virtual std::vector<DeviceControl> Controls() const = 0;
  virtual HRESULT GetControl(std::uint32_t id, LONG* value) = 0;
  virtual HRESULT SetControl(std::uint32_t id, LONG value) = 0;

  // True when the device has a processing amplifier (picture controls), even
  // one whose controls all fail.
  virtual bool HasProcAmp() const {
    for (const auto& control : Controls()) {
      if (control.picture) return true;
    }
    return false;
  }

  // The inputs the device can switch between, if it has several.
  virtual std::optional<CrossbarLayout> Crossbar() const { return std::nullopt; }
  virtual HRESULT Route(LONG /*output*/, LONG /*input*/) { return E_NOTIMPL; }
  virtual HRESULT RoutedTo(LONG /*output*/, LONG* /*input*/) { return E_NOTIMPL; }

  // True when the device's controls are shown as a property page.
  virtual bool HasPropertyPages() const = 0;
};

}  // namespace vexmira::devices
