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
  bool Captures() const;
  bool Streams() const;
  bool Reads() const;
};

std::optional<V4l2Identity> QueryIdentity(const V4l2Handle& device);

// The layout of a V4L2 pixel format, or nothing for layouts the converters
// don't read. V4L2 RGB rows always run from the top.
std::optional<VideoFormat> LayoutOfFourCC(std::uint32_t fourcc);
// The V4L2 pixel format of a layout.
std::uint32_t FourCCOfLayout(const VideoFormat& format);

// Every format the device offers that can be converted: its own layouts,
// or the ones libv4l2 emulates when none of its own can be.
std::vector<VideoCapability> ProbeCapabilities(const V4l2Handle& device);

// The device's user controls; the picture controls carry their amplifier property.
std::vector<DeviceControl> ProbeControls(const V4l2Handle& device);

// The inputs as a crossbar, when there are several to choose from.
std::optional<CrossbarLayout> ProbeInputs(const V4l2Handle& device);

}  // namespace vexmira::devices
