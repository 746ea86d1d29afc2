#pragma once
// Reading what a V4L2 device offers: its identity, its formats with sizes
// and frame intervals, its controls and its inputs, as the devices layer
// describes them.

#include <linux/videodev2.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/devices/device_controls.h"
#include "platform/devices/v4l2/v4l2_handle.h"
#include "platform/devices/video_format.h"

namespace vexmira::devices {

struct V4l2Identity {
  std::string card;
  std::string busInfo;
  std::uint32_t capabilities = 0;  // the node's own (device_caps when given)
  // Captures video through the single-planar or the multi-planar API.
  bool Captures() const;
  bool Streams() const;
  bool Reads() const;
  // The buffer type to capture with: the single-planar one whenever the
  // device has it, else the multi-planar one.
  v4l2_buf_type CaptureType() const;
};

// One pixel format the device offers, as the media layer sees it, with the
// V4L2 pixel format that gives it.
struct V4l2Offer {
  VideoCapability capability;
  std::uint32_t fourcc = 0;
};

std::optional<V4l2Identity> QueryIdentity(const V4l2Handle& device);

// The layout of a V4L2 pixel format, or nothing for layouts the converters
// don't read. V4L2 RGB rows always run from the top. The formats that keep
// their planes in separate buffers (NV12M, YUV420M, YVU420M) give the layout
// of their one-buffer equivalent, which their frames are joined into.
std::optional<VideoFormat> LayoutOfFourCC(std::uint32_t fourcc);
// The V4L2 pixel format of a layout (the one-buffer form).
std::uint32_t FourCCOfLayout(const VideoFormat& format);
// How many buffers (memory planes) a frame of a V4L2 pixel format takes in
// the multi-planar API: 1 for the one-buffer formats.
std::uint32_t MemoryPlanesOf(std::uint32_t fourcc);

// The pixel format and size the driver is set to now.
struct V4l2CurrentFormat {
  std::uint32_t fourcc = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
std::optional<V4l2CurrentFormat> QueryCurrentFormat(const V4l2Handle& device, v4l2_buf_type type);

// Every format the device offers through buffers of `type` that can be
// converted: its own layouts, or the ones libv4l2 emulates when none of its
// own can be. A layout offered both in one buffer and in several is offered
// once, in one buffer.
std::vector<V4l2Offer> ProbeFormats(const V4l2Handle& device, v4l2_buf_type type);

// The device's user controls; the picture controls carry their amplifier property.
std::vector<DeviceControl> ProbeControls(const V4l2Handle& device);

// The inputs as a crossbar, when there are several to choose from.
std::optional<CrossbarLayout> ProbeInputs(const V4l2Handle& device);

}  // namespace vexmira::devices
