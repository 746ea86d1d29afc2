#pragma once
// The frames of one run of a synthetic video device: its test picture in
// the device's layout, one per frame interval.

#include <memory>
#include <optional>
#include <vector>

#include "platform/devices/convert/frame_encoder.h"
#include "platform/devices/synthetic/pacer.h"
#include "platform/devices/synthetic/test_picture.h"
#include "platform/devices/video_device.h"

namespace vexmira::devices {

class SyntheticFrameStream final : public FrameStream {
 public:
  // Fails when the picture can't be drawn in the format's layout.
  static HRESULT Create(const SyntheticPicture& picture, const VideoFormat& format, std::int64_t firstFrame,
                        std::optional<std::int64_t> frameCount, std::unique_ptr<FrameStream>* stream);

  HRESULT NextFrame(std::span<BYTE> out, std::size_t* length) override;
  void Interrupt() override { m_pacer.Interrupt(); }

 private:
  SyntheticFrameStream(const VideoFormat& format, std::int64_t firstFrame, std::optional<std::int64_t> frameCount);
  HRESULT Render(std::int64_t index);

  VideoFormat m_format;
  std::int64_t m_next;
  std::optional<std::int64_t> m_frameCount;
  Pacer m_pacer;
  std::unique_ptr<TestPicture> m_picture;
  std::unique_ptr<FrameEncoder> m_encoder;
  std::vector<BYTE> m_drawn;    // the picture, RGB24 from the top
  std::vector<BYTE> m_encoded;  // the picture in the device's layout
  bool m_encodedValid = false;
};

}  // namespace vexmira::devices
