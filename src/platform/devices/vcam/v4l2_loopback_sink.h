#pragma once
// Serves the virtual camera's picture through a v4l2loopback output
// device, so that any V4L2 reader (browsers, video calls, ffmpeg) sees it
// as a camera. The device is the one given by path, or else the first node
// whose card label matches, looked up again for every new graph while none
// is open (never chosen by number).
//
// For each graph the sink asks the device for YUYV at the camera's size
// (VIDIOC_S_FMT on the output), reads back the format the driver actually
// keeps (VIDIOC_G_FMT) and writes every frame in that format with write(),
// the right way up; when the driver keeps another size (a reader is still
// attached to an earlier one), frames are scaled to it. YUYV is what
// Chromium, Zoom and the other common readers take. With exclusive_caps=1
// readers see the device only while frames are written.

#include <memory>
#include <string>
#include <vector>

#include "platform/devices/vcam/bgr_to_yuv.h"
#include "platform/devices/vcam/frame_sink.h"
#include "platform/devices/vcam/v4l2_node.h"

class V4l2LoopbackSink final : public FrameSink {
 public:
  // An empty `path` finds the device by `label`.
  V4l2LoopbackSink(std::unique_ptr<V4l2Nodes> nodes, std::string path, std::string label);

  // Fails only when a device given by path cannot be opened or refuses the
  // format; with no labelled device present, frames are dropped.
  HRESULT Configure(const CameraFrameFormat& format) override;
  // S_FALSE when there is no device to write to.
  HRESULT Write(ReceivedFrame& frame) override;

  // Whether a V4L2 output node with this card label is present now.
  static bool LabelledOutputPresent(V4l2Nodes& nodes, const std::string& label);

  // The node in use, empty when none is open.
  const std::string& NodePath() const { return m_nodePath; }
  // What the driver keeps, once configured.
  const YuvPicture& OutputPicture() const { return m_picture; }

 private:
  HRESULT OpenNode();
  HRESULT OpenByPath(const std::string& path);
  HRESULT NegotiateFormat();
  void CloseNode();

  std::unique_ptr<V4l2Nodes> m_nodes;
  std::string m_path;
  std::string m_label;
  std::unique_ptr<V4l2Node> m_node;
  std::string m_nodePath;
  CameraFrameFormat m_format;
  YuvPicture m_picture;
  std::size_t m_imageBytes = 0;
  bool m_ready = false;
  std::vector<std::uint8_t> m_padding;  // what the driver wants beyond the picture
  std::vector<std::uint8_t> m_whole;
};
