// Benchmarks of the virtual camera and the capture path's conversions, at
// 1920x1080, side by side in one run:
//
//   BM_MjpegToBgr/turbojpeg|libavcodec: one camera MJPEG frame to the
//     grabber's BGR24 rows, by the path in use and by the previous one.
//   BM_YuyvToBgr/single-pass|swscale: a packed YUYV frame to BGR24 rows
//     bottom-up; BM_BgrToYuyv/single-pass|swscale the other way;
//     BM_CopyBgrFrame: a plain copy of the BGR24 frame, the yardstick.
//   BM_VirtualCameraFrame: a frame through the camera device to a sink that
//     takes YUYV (what the loopback and a PipeWire reader cost beyond it).

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/devices/convert/frame_converter.h"
#include "platform/devices/convert/frame_encoder.h"
#include "platform/devices/convert/packed_yuv.h"
#include "platform/devices/vcam/virtual_camera_device.h"
#include "platform/ks/ks_property.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

using namespace vexmira;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A picture with smooth areas and edges, as a camera sees (not noise, which
// no JPEG encoder meets in practice).
std::vector<BYTE> Picture() {
  std::vector<BYTE> picture(static_cast<std::size_t>(kWidth) * kHeight * 3);
  std::mt19937 random(7);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      BYTE* p = &picture[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      p[0] = static_cast<BYTE>((x / 4 + y / 8) & 0xff);
      p[1] = static_cast<BYTE>(((x * y) >> 10) & 0xff);
      p[2] = static_cast<BYTE>((((x / 64) ^ (y / 64)) * 40 + random() % 8) & 0xff);
    }
  }
  return picture;
}

void BM_MjpegToBgr(benchmark::State& state) {
  const bool turbo = state.range(0) == 0;
  const devices::VideoFormat format{devices::PixelFormat::kMjpg, GUID_NULL, kWidth, kHeight, false,
                                    devices::IntervalFromFps(30)};
  std::unique_ptr<devices::FrameEncoder> encoder;
  std::unique_ptr<devices::FrameConverter> converter;
  if (FAILED(devices::FrameEncoder::Create(format, &encoder)) ||
      FAILED(devices::FrameConverter::Create(format, &converter))) {
    state.SkipWithError("MJPG not available");
    return;
  }
  if (!turbo) converter->UseLibavcodecForJpeg();
  std::vector<BYTE> jpeg;
  encoder->Encode(Picture(), &jpeg);
  std::vector<BYTE> bgr(devices::FrameBytes(devices::PixelFormat::kRgb24, kWidth, kHeight));
  for (auto _ : state) {
    if (FAILED(converter->Convert(jpeg, bgr))) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(bgr.data());
  }
  state.SetLabel(turbo ? "turbojpeg" : "libavcodec+swscale");
}
BENCHMARK(BM_MjpegToBgr)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_YuyvToBgr(benchmark::State& state) {
  const bool single = state.range(0) == 0;
  std::vector<BYTE> yuyv(static_cast<std::size_t>(kWidth) * kHeight * 2);
  devices::BgrToYuyv({Picture().data(), kWidth * 3}, kWidth, kHeight, yuyv.data(), kWidth * 2);
  std::vector<BYTE> bgr(static_cast<std::size_t>(kWidth) * kHeight * 3);
  const devices::VideoFormat format{devices::PixelFormat::kYuy2, GUID_NULL, kWidth, kHeight, false,
                                    devices::IntervalFromFps(30)};
  std::unique_ptr<devices::FrameConverter> converter;
  devices::FrameConverter::Create(format, &converter);
  for (auto _ : state) {
    if (single) {
      devices::PackedYuvToBgr(devices::PackedYuvOrder::Yuyv, yuyv.data(), kWidth * 2, kWidth, kHeight,
                              {bgr.data() + static_cast<std::size_t>(kHeight - 1) * kWidth * 3, -kWidth * 3});
    } else {
      converter->Convert(yuyv, bgr);  // libswscale: to planar 4:2:2, then to BGR24
    }
    benchmark::DoNotOptimize(bgr.data());
  }
  state.SetLabel(single ? "single-pass" : "swscale (in use)");
}
BENCHMARK(BM_YuyvToBgr)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BgrToYuyv(benchmark::State& state) {
  const bool single = state.range(0) == 0;
  const std::vector<BYTE> bgr = Picture();
  std::vector<BYTE> yuyv(static_cast<std::size_t>(kWidth) * kHeight * 2);
  SwsContext* scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR24, kWidth, kHeight, AV_PIX_FMT_YUYV422,
                                      SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
  for (auto _ : state) {
    if (single) {
      devices::BgrToYuyv({bgr.data(), kWidth * 3}, kWidth, kHeight, yuyv.data(), kWidth * 2);
    } else {
      const std::uint8_t* source[4] = {bgr.data(), nullptr, nullptr, nullptr};
      const int sourceStride[4] = {kWidth * 3, 0, 0, 0};
      std::uint8_t* target[4] = {yuyv.data(), nullptr, nullptr, nullptr};
      const int targetStride[4] = {kWidth * 2, 0, 0, 0};
      sws_scale(scaler, source, sourceStride, 0, kHeight, target, targetStride);
    }
    benchmark::DoNotOptimize(yuyv.data());
  }
  sws_freeContext(scaler);
  state.SetLabel(single ? "single-pass (in use)" : "swscale (previous)");
}
BENCHMARK(BM_BgrToYuyv)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CopyBgrFrame(benchmark::State& state) {
  const std::vector<BYTE> bgr = Picture();
  std::vector<BYTE> copy(bgr.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bgr.data(), bgr.size());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyBgrFrame)->Unit(benchmark::kMillisecond);

class YuyvSink final : public FrameSink {
 public:
  HRESULT Configure(const CameraFrameFormat& format) override {
    m_picture = TightYuvPicture(YuvLayout::Yuyv, format.width, format.height);
    return S_OK;
  }
  HRESULT Write(ReceivedFrame& frame) override { return frame.Picture(m_picture) ? S_OK : E_FAIL; }

 private:
  YuvPicture m_picture;
};

void BM_VirtualCameraFrame(benchmark::State& state) {
  const int sinks = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<FrameSink>> list;
  for (int i = 0; i < sinks; ++i) list.push_back(std::make_unique<YuyvSink>());
  VirtualCameraDevice device(std::move(list));
  std::vector<BYTE> frame = Picture();
  std::int32_t block[3] = {kWidth, kHeight, static_cast<std::int32_t>(frame.size())};
  KSPROPERTY format{PROPSETID_VIDCAP_VIDEOPROCAMP, 3, KSPROPERTY_TYPE_SET};
  KSPROPERTY push{PROPSETID_VIDCAP_VIDEOPROCAMP, 6, KSPROPERTY_TYPE_SET};
  ULONG returned = 0;
  device.DeviceControl(IOCTL_KS_PROPERTY, &format, sizeof(format), block, sizeof(block), &returned);
  for (auto _ : state) {
    device.DeviceControl(IOCTL_KS_PROPERTY, &push, sizeof(push), frame.data(), static_cast<ULONG>(frame.size()),
                         &returned);
  }
  state.SetLabel(std::to_string(sinks) + " YUYV sink(s), one conversion");
}
BENCHMARK(BM_VirtualCameraFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
