#pragma once
// One frame the virtual camera received, and the YUV pictures made from it
// for its sinks: each picture (layout and size) is converted at most once
// per frame, however many sinks want it.
//
// Pictures are handed out as shared, read-only buffers so that a sink may
// keep one beyond the call (the PipeWire sink passes the latest to its own
// thread); a buffer still held elsewhere is never reused for a later frame.
//
// Threads: the device's streaming call (one at a time) converts; a kept
// buffer may be read on any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/devices/vcam/bgr_to_yuv.h"
#include "platform/devices/vcam/camera_frame_format.h"

using PictureBuffer = std::vector<std::uint8_t>;

// The converters and buffers that outlive single frames.
class YuvConversions {
 public:
  YuvConversions();
  ~YuvConversions();
  YuvConversions(const YuvConversions&) = delete;
  YuvConversions& operator=(const YuvConversions&) = delete;

  // Starts a new frame: pictures made for the previous one are forgotten.
  void NextFrame() { ++m_frame; }
  // `picture` of the current frame, converted now or earlier in this frame;
  // null when it cannot be made.
  std::shared_ptr<const PictureBuffer> Picture(const CameraFrameFormat& format, const std::uint8_t* frame,
                                               const YuvPicture& picture);

 private:
  struct Slot;
  std::vector<std::unique_ptr<Slot>> m_slots;
  std::uint64_t m_frame = 1;
};

class ReceivedFrame {
 public:
  ReceivedFrame(const CameraFrameFormat& format, const std::uint8_t* bytes, std::size_t size,
                YuvConversions& conversions)
      : m_format(format), m_bytes(bytes), m_size(size), m_conversions(conversions) {
    m_conversions.NextFrame();
  }

  const CameraFrameFormat& Format() const { return m_format; }
  const std::uint8_t* Bytes() const { return m_bytes; }
  std::size_t Size() const { return m_size; }
  // The frame as `picture` (the right way up, scaled when its size differs).
  std::shared_ptr<const PictureBuffer> Picture(const YuvPicture& picture) {
    return m_conversions.Picture(m_format, m_bytes, picture);
  }

 private:
  const CameraFrameFormat& m_format;
  const std::uint8_t* m_bytes;
  std::size_t m_size;
  YuvConversions& m_conversions;
};
