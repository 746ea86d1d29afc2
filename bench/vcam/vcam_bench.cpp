// Benchmarks of the virtual camera and the capture path's conversions, at
// 1920x1080, side by side in one run:
//
//   BM_MjpegToBgr/turbojpeg|libavcodec: one camera MJPEG frame to the
//     grabber's BGR24 rows, by the path in use and by the previous one.
//   BM_YuyvToBgr/0|1|2|3|4|5: a packed YUYV frame to BGR24 rows bottom-up by
//     the AVX-512 single pass, the AVX2 single pass (each skipped where the
//     processor lacks it), the scalar single pass, libswscale, the pass
//     packed_yuv.h's conversions take (the fastest the processor has; the
//     scalar one with VEXMIRA_SCALAR_CONVERSIONS=1, where the frame paths
//     take libswscale instead), and libswscale set up as on a processor
//     without AVX-512; BM_BgrToYuyv/0|1|2|3|4|5 the other way;
//     BM_CopyBgrFrame: a plain copy of the BGR24 frame, the yardstick.
//   BM_VirtualCameraFrame: a frame through the camera device to a sink that
//     takes YUYV (what the loopback and a PipeWire reader cost beyond it).

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/devices/convert/frame_converter.h"
#include "platform/devices/convert/frame_encoder.h"
#include "platform/devices/convert/packed_yuv.h"
#include "platform/devices/convert/packed_yuv_wide.h"
#include "platform/devices/vcam/virtual_camera_device.h"
#include "platform/ks/ks_property.h"

extern "C" {
#include <libavutil/cpu.h>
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

// The ways a frame is converted, side by side with the frame copy.
enum class Way { kAvx512, kAvx2, kScalar, kSwscale, kInUse, kSwscaleWithoutAvx512 };

// libswscale picks its loops when a context is made: while one of these
// lives, it takes the processor for one without AVX-512 (as most desktops),
// so the AVX2 pass can be set against what such a machine would get.
class SwscaleWithoutAvx512 {
 public:
  explicit SwscaleWithoutAvx512(bool active) : m_active(active) {
    if (m_active) av_force_cpu_flags(av_get_cpu_flags() & ~(AV_CPU_FLAG_AVX512 | AV_CPU_FLAG_AVX512ICL));
  }
  ~SwscaleWithoutAvx512() {
    if (m_active) av_force_cpu_flags(-1);
  }
  SwscaleWithoutAvx512(const SwscaleWithoutAvx512&) = delete;
  SwscaleWithoutAvx512& operator=(const SwscaleWithoutAvx512&) = delete;

 private:
  bool m_active;
};

const char* PathName(devices::YuvConversionPath path) {
  switch (path) {
    case devices::YuvConversionPath::Avx512: return "AVX-512 single-pass";
    case devices::YuvConversionPath::Avx2: return "AVX2 single-pass";
    case devices::YuvConversionPath::Scalar: return "scalar single-pass";
  }
  return "";
}

// The single pass a way runs through, if any.
bool SinglePassOf(Way way, devices::YuvConversionPath* path) {
  switch (way) {
    case Way::kAvx512: *path = devices::YuvConversionPath::Avx512; return true;
    case Way::kAvx2: *path = devices::YuvConversionPath::Avx2; return true;
    case Way::kScalar: *path = devices::YuvConversionPath::Scalar; return true;
    case Way::kInUse: *path = devices::ChosenYuvConversionPath(); return true;
    case Way::kSwscale:
    case Way::kSwscaleWithoutAvx512: return false;
  }
  return false;
}

// Labels the run; false (the run skipped) where the processor lacks the way.
bool StartWay(benchmark::State& state, Way way) {
  devices::YuvConversionPath path{};
  if (!SinglePassOf(way, &path)) {
    state.SetLabel(way == Way::kSwscale ? "swscale" : "swscale without AVX-512");
    return true;
  }
  if (!devices::YuvConversionPathAvailable(path)) {
    state.SkipWithError("the processor lacks this single pass");
    return false;
  }
  state.SetLabel(std::string(PathName(path)) + (way == Way::kInUse ? " (in use)" : ""));
  return true;
}

void BM_YuyvToBgr(benchmark::State& state) {
  const auto way = static_cast<Way>(state.range(0));
  std::vector<BYTE> yuyv(static_cast<std::size_t>(kWidth) * kHeight * 2);
  devices::BgrToYuyvScalar({Picture().data(), kWidth * 3}, kWidth, kHeight, yuyv.data(), kWidth * 2);
  std::vector<BYTE> bgr(static_cast<std::size_t>(kWidth) * kHeight * 3);
  const devices::MutableBgrRows bottomUp{bgr.data() + static_cast<std::size_t>(kHeight - 1) * kWidth * 3, -kWidth * 3};
  // libswscale's fastest way, as the converter took it: to planar 4:2:2, then to BGR24.
  const SwscaleWithoutAvx512 setup(way == Way::kSwscaleWithoutAvx512);
  SwsContext* unpack = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUYV422, kWidth, kHeight, AV_PIX_FMT_YUV422P,
                                      SWS_POINT, nullptr, nullptr, nullptr);
  SwsContext* toBgr = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV422P, kWidth, kHeight, AV_PIX_FMT_BGR24,
                                     SWS_POINT, nullptr, nullptr, nullptr);
  std::vector<BYTE> planar(static_cast<std::size_t>(kWidth) * kHeight * 2);
  BYTE* planes[4] = {planar.data(), planar.data() + kWidth * kHeight, planar.data() + kWidth * kHeight * 3 / 2,
                     nullptr};
  const int planeStrides[4] = {kWidth, kWidth / 2, kWidth / 2, 0};
  const std::uint8_t* source[4] = {yuyv.data(), nullptr, nullptr, nullptr};
  const int sourceStride[4] = {kWidth * 2, 0, 0, 0};
  std::uint8_t* target[4] = {bottomUp.first, nullptr, nullptr, nullptr};
  const int targetStride[4] = {static_cast<int>(bottomUp.stride), 0, 0, 0};
  devices::YuvConversionPath path{};
  const bool singlePass = SinglePassOf(way, &path);
  if (StartWay(state, way)) {
    for (auto _ : state) {
      if (way == Way::kInUse) {
        devices::PackedYuvToBgr(devices::PackedYuvOrder::Yuyv, yuyv.data(), kWidth * 2, kWidth, kHeight, bottomUp);
      } else if (singlePass) {
        devices::PackedYuvToBgrOn(path, devices::PackedYuvOrder::Yuyv, yuyv.data(), kWidth * 2, kWidth, kHeight,
                                  bottomUp);
      } else {
        sws_scale(unpack, source, sourceStride, 0, kHeight, planes, planeStrides);
        sws_scale(toBgr, planes, planeStrides, 0, kHeight, target, targetStride);
      }
      benchmark::DoNotOptimize(bgr.data());
    }
  }
  sws_freeContext(unpack);
  sws_freeContext(toBgr);
}
BENCHMARK(BM_YuyvToBgr)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_BgrToYuyv(benchmark::State& state) {
  const auto way = static_cast<Way>(state.range(0));
  const std::vector<BYTE> bgr = Picture();
  std::vector<BYTE> yuyv(static_cast<std::size_t>(kWidth) * kHeight * 2);
  // As the virtual camera's converter sets libswscale up.
  const SwscaleWithoutAvx512 setup(way == Way::kSwscaleWithoutAvx512);
  SwsContext* scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR24, kWidth, kHeight, AV_PIX_FMT_YUYV422,
                                      SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
  const std::uint8_t* source[4] = {bgr.data(), nullptr, nullptr, nullptr};
  const int sourceStride[4] = {kWidth * 3, 0, 0, 0};
  std::uint8_t* target[4] = {yuyv.data(), nullptr, nullptr, nullptr};
  const int targetStride[4] = {kWidth * 2, 0, 0, 0};
  devices::YuvConversionPath path{};
  const bool singlePass = SinglePassOf(way, &path);
  if (StartWay(state, way)) {
    for (auto _ : state) {
      if (way == Way::kInUse) {
        devices::BgrToYuyv({bgr.data(), kWidth * 3}, kWidth, kHeight, yuyv.data(), kWidth * 2);
      } else if (singlePass) {
        devices::BgrToYuyvOn(path, {bgr.data(), kWidth * 3}, kWidth, kHeight, yuyv.data(), kWidth * 2);
      } else {
        sws_scale(scaler, source, sourceStride, 0, kHeight, target, targetStride);
      }
      benchmark::DoNotOptimize(yuyv.data());
    }
  }
  sws_freeContext(scaler);
}
BENCHMARK(BM_BgrToYuyv)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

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
