#pragma once
// Converts a device's own video layout (YUY2, UYVY, I420, YV12, NV12,
// MJPG, RGB32, RGB565, RGB555, RGB24 of either row order) into RGB24 with
// rows bottom-up, the layout the sample grabber is restricted to. The graph
// puts it between a capture pin and a filter that wants RGB24.

#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/devices/convert/frame_converter.h"
#include "platform/media/core/media_sample.h"
#include "platform/media/filters/transform_filter.h"

namespace vexmira::media {

class ColorConverter final : public TransformFilter {
 public:
  ColorConverter();

 protected:
  HRESULT CheckInputType(const MediaType& type) override;
  MediaType OutputTypeFor(const MediaType& input) override;
  HRESULT OnInputConnected(const MediaType& type) override;
  HRESULT ProcessSample(IMediaSample* sample) override;

 private:
  std::unique_ptr<devices::FrameConverter> m_converter;  // streaming thread only, while running
  ComPtr<MediaSample> m_output;
};

}  // namespace vexmira::media
