/*
 * Tests the V4L2 backend against FakeV4l2. Each test describes nodes as FakeNode values, adds them
 * to the fake, lists them with a new V4l2DeviceSource and opens a VideoDevice. It then checks
 * listing, how driver sizes, size ranges and intervals become capabilities, format setting and
 * acquisition, controls, input switching, streaming, and joining multi-planar frames. Afterwards
 * the test inspects the node through WithNode, including the ioctl calls it recorded in order.
 * Streaming needs Acquire before StartStreaming, and destroying the stream stops it and frees the
 * buffers.
 */
#include <algorithm>
#include <functional>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "fake_v4l2.h"
#include "platform/devices/convert/frame_encoder.h"
#include "platform/devices/v4l2/v4l2_device_source.h"
#include "platform/devices/v4l2/v4l2_frame_stream.h"

namespace vexmira::devices::testing {
namespace {

// m_fake is shared by the test and every source built over it, so changes made through WithNode
// are what the device sees. The case-table tests replace it for each case.
class V4l2DeviceTest : public ::testing::Test {
 protected:
  // A new source over the current fake each time; the node table must hold exactly one video
  // input.
  std::unique_ptr<VideoDevice> OpenOnly() {
    auto entries = V4l2DeviceSource(m_fake).List(DeviceKind::kVideoInput);
    EXPECT_EQ(entries.size(), 1u);
    std::unique_ptr<VideoDevice> device;
    EXPECT_EQ(entries.at(0).openVideo(&device), S_OK);
    return device;
  }

  std::shared_ptr<FakeV4l2> m_fake = std::make_shared<FakeV4l2>();
};

// A metadata node with the same card and an output-only loopback sit beside the real camera. Only
// the camera and the loopback are listed as video inputs.
TEST_F(V4l2DeviceTest, CaptureNodesAreListedByCardAndTheLoopbackAsTheVirtualCamera) {
  FakeNode camera;
  camera.card = "HD Webcam C270";
  m_fake->AddNode(camera);
  FakeNode metadata;
  metadata.card = "HD Webcam C270";
  metadata.caps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
  m_fake->AddNode(metadata);
  FakeNode loopback;
  loopback.card = "VexmiraBeta";
  loopback.caps = V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_STREAMING;
  m_fake->AddNode(loopback);

  const auto entries = V4l2DeviceSource(m_fake).List(DeviceKind::kVideoInput);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].description, "HD Webcam C270");
  // The friendly name adds the node path to the card label, which keeps two identical cameras
  // apart.
  EXPECT_EQ(entries[0].friendlyName, "HD Webcam C270 (/dev/video0)");
  EXPECT_FALSE(entries[0].virtualCamera);
  EXPECT_EQ(entries[1].description, "VexmiraBeta");
  // The loopback is the node carrying the card label "VexmiraBeta" and output caps. It is flagged
  // as the virtual camera and opens with no pins.
  EXPECT_TRUE(entries[1].virtualCamera);
  std::unique_ptr<VideoDevice> virtualCamera;
  ASSERT_EQ(entries[1].openVideo(&virtualCamera), S_OK);
  EXPECT_TRUE(virtualCamera->Pins().empty());
  EXPECT_EQ(m_fake->OpenDescriptors(), 0);  // listing leaves nothing open
  // Video nodes never appear when audio inputs are asked for.
  EXPECT_TRUE(V4l2DeviceSource(m_fake).List(DeviceKind::kAudioInput).empty());
}

TEST_F(V4l2DeviceTest, SizesAndIntervalsBecomeCapabilities) {
  FakeNode camera;
  // Each size of a format becomes one capability in listing order. minInterval comes from the
  // fastest rate (30 fps) and maxInterval from the slowest (5 fps).
  camera.formats = {FakeFormat{V4L2_PIX_FMT_YUYV, false, {{640, 480}, {320, 240}}, {30, 5}},
                    FakeFormat{V4L2_PIX_FMT_MJPEG, false, {{1280, 720}}, {30}},
                    FakeFormat{V4L2_PIX_FMT_BGR24, true, {{640, 480}}, {30}}};
  m_fake->AddNode(camera);
  auto device = OpenOnly();
  const auto caps = device->Capabilities();
  ASSERT_EQ(caps.size(), 3u);  // the emulated BGR24 is left out: the camera's own formats convert
  EXPECT_EQ(caps[0].format.pixelFormat, PixelFormat::kYuy2);
  EXPECT_EQ(caps[0].format.width, 640);
  EXPECT_EQ(caps[0].minInterval, IntervalFromFps(30));
  EXPECT_EQ(caps[0].maxInterval, IntervalFromFps(5));
  EXPECT_EQ(caps[1].format.width, 320);
  EXPECT_EQ(caps[2].format.pixelFormat, PixelFormat::kMjpg);
  EXPECT_EQ(device->Format().width, 640);  // where the driver was
}

// A camera that gives its sizes as a range offers its largest, then the
// common sizes inside the range (on its steps), largest first.
TEST_F(V4l2DeviceTest, SizeRangesOfferTheCommonSizesInside) {
  struct RangeCase {
    const char* name;
    v4l2_frmsize_stepwise range;
    std::vector<std::pair<int, int>> sizes;
  };
  // Each case gives min width, max width and step, then min height, max height and step, followed
  // by the sizes expected in the order they are offered.
  const RangeCase cases[] = {
      // 1024 x 768 is taller than the range.
      {"Continuous", {160, 1280, 1, 120, 720, 1},
       {{1280, 720}, {960, 540}, {800, 600}, {640, 480}, {640, 360}, {352, 288}, {320, 240},
        {176, 144}, {160, 120}}},
      // Steps of 64 x 48 from 320 x 240: 176 x 144 and 352 x 288 are off the steps.
      {"StepWise", {320, 1280, 64, 240, 960, 48}, {{1280, 960}, {1280, 720}, {1024, 768}, {640, 480}, {320, 240}}},
      {"TooSmallForAnyOther", {64, 150, 2, 48, 100, 2}, {{150, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fake for each case, so OpenOnly finds only this case's camera.
    m_fake = std::make_shared<FakeV4l2>();
    FakeNode camera;
    FakeFormat format;
    format.fps = {30};
    camera.formats = {format};
    camera.sizeRange = c.range;
    m_fake->AddNode(camera);
    auto device = OpenOnly();
    std::vector<std::pair<int, int>> offered;
    for (const auto& cap : device->Capabilities()) offered.emplace_back(cap.format.width, cap.format.height);
    EXPECT_EQ(offered, c.sizes);
    const auto caps = device->Capabilities();
    ASSERT_FALSE(caps.empty());
    // Only the first, largest capability has to report the driver's range, here its minimum width.
    EXPECT_EQ(caps[0].minWidth, static_cast<int>(c.range.min_width));  // the largest carries the range
  }
}

TEST_F(V4l2DeviceTest, EmulatedFormatsStandInForLayoutsNoConverterReads) {
  FakeNode camera;
  // The first format has no converter, so the emulated BGR24 is the only way to offer this camera,
  // unlike the earlier test where emulated formats are dropped.
  camera.formats = {FakeFormat{v4l2_fourcc('S', '9', '1', '0'), false, {{352, 288}}, {15}},
                    FakeFormat{V4L2_PIX_FMT_BGR24, true, {{352, 288}}, {15}}};
  m_fake->AddNode(camera);
  const auto caps = OpenOnly()->Capabilities();
  ASSERT_EQ(caps.size(), 1u);
  EXPECT_EQ(caps[0].format.pixelFormat, PixelFormat::kRgb24);
  // The emulated BGR24 is offered as kRgb24 and marked top-down.
  EXPECT_TRUE(caps[0].format.topDown);
}

TEST_F(V4l2DeviceTest, AcquireSetsFormatAndRateAndFailsWhileAnotherProgramStreams) {
  FakeNode camera;
  const std::string path = m_fake->AddNode(camera);
  auto device = OpenOnly();
  VideoFormat format = device->Format();
  format.width = 320;
  format.height = 240;
  format.frameInterval = IntervalFromFps(5);
  // SetFormat only records the choice. The driver sees nothing until Acquire, as the calls checked
  // below show.
  ASSERT_EQ(device->SetFormat(format), S_OK);
  format.width = 300;
  // 300 is not one of the offered widths, so the whole format is refused.
  EXPECT_EQ(device->SetFormat(format), E_INVALIDARG);
  ASSERT_EQ(device->Acquire(), S_OK);
  m_fake->WithNode(path, [](FakeNode& node) {
    // Acquire sets the size first and the frame rate second. 5 fps is sent as the interval 1/5.
    EXPECT_EQ(node.calls, (std::vector<std::string>{"S_FMT 320x240", "S_PARM 1/5"}));
    node.heldElsewhere = true;
  });
  // heldElsewhere makes the next Acquire fail with kDeviceBusy, as when another program owns the
  // node.
  device->Unacquire();
  EXPECT_EQ(device->Acquire(), kDeviceBusy);
}

TEST_F(V4l2DeviceTest, ControlsShowTheAmplifierAndChangeTheDevice) {
  FakeNode camera;
  // Controls keep the driver's order. Brightness and saturation map to picture controls, while the
  // menu control maps to none but carries its labels.
  camera.controls = {IntegerControl(V4L2_CID_BRIGHTNESS, "Brightness", 0, 255, 128),
                     IntegerControl(V4L2_CID_SATURATION, "Saturation", 0, 100, 50)};
  FakeControl powerLine = IntegerControl(V4L2_CID_POWER_LINE_FREQUENCY, "Power Line Frequency", 0, 2, 1);
  powerLine.query.type = V4L2_CTRL_TYPE_MENU;
  powerLine.menu = {"Disabled", "50 Hz", "60 Hz"};
  camera.controls.push_back(powerLine);
  const std::string path = m_fake->AddNode(camera);
  auto device = OpenOnly();
  const auto controls = device->Controls();
  ASSERT_EQ(controls.size(), 3u);
  EXPECT_EQ(controls[0].picture, PictureControl::kBrightness);
  EXPECT_EQ(controls[1].picture, PictureControl::kSaturation);
  EXPECT_FALSE(controls[2].picture.has_value());
  ASSERT_EQ(controls[2].menu.size(), 3u);
  EXPECT_EQ(controls[2].menu[1].label, "50 Hz");
  EXPECT_TRUE(device->HasProcAmp());
  EXPECT_TRUE(device->HasPropertyPages());
  EXPECT_EQ(device->SetControl(V4L2_CID_BRIGHTNESS, 200), S_OK);
  // 256 is one above the reported maximum of 255. The last recorded call is still the earlier
  // S_CTRL 200, so the refused value never reaches the driver.
  EXPECT_EQ(device->SetControl(V4L2_CID_BRIGHTNESS, 256), E_INVALIDARG);
  LONG value = 0;
  ASSERT_EQ(device->GetControl(V4L2_CID_BRIGHTNESS, &value), S_OK);
  EXPECT_EQ(value, 200);
  m_fake->WithNode(path, [](FakeNode& node) {
    EXPECT_EQ(node.calls.back(), "S_CTRL " + std::to_string(V4L2_CID_BRIGHTNESS) + "=200");
  });
}

TEST_F(V4l2DeviceTest, SeveralInputsMakeACrossbarThatSwitchesThem) {
  FakeNode card;
  card.inputs = {{"Television", V4L2_INPUT_TYPE_TUNER}, {"Composite1", V4L2_INPUT_TYPE_CAMERA},
                 {"S-Video", V4L2_INPUT_TYPE_CAMERA}};
  m_fake->AddNode(card);
  auto device = OpenOnly();
  // A node with more than one input gets a crossbar listing each input with its physical type.
  const auto crossbar = device->Crossbar();
  ASSERT_TRUE(crossbar.has_value());
  ASSERT_EQ(crossbar->inputs.size(), 3u);
  EXPECT_EQ(crossbar->inputs[0].physicalType, 1);
  EXPECT_EQ(crossbar->inputs[1].physicalType, 2);
  EXPECT_EQ(crossbar->inputs[2].physicalType, 3);
  // Route sends input 2 to output 0, and RoutedTo reads the same choice back.
  ASSERT_EQ(device->Route(0, 2), S_OK);
  LONG routed = -1;
  ASSERT_EQ(device->RoutedTo(0, &routed), S_OK);
  EXPECT_EQ(routed, 2);

  // A separate fake holding one default node, so the fixture's three-input card is not listed with
  // it.
  auto webcam = std::make_shared<FakeV4l2>();
  webcam->AddNode(FakeNode{});
  std::unique_ptr<VideoDevice> single;
  ASSERT_EQ(V4l2DeviceSource(webcam).List(DeviceKind::kVideoInput).at(0).openVideo(&single), S_OK);
  EXPECT_FALSE(single->Crossbar().has_value());  // one input: nothing to switch
}

TEST_F(V4l2DeviceTest, StreamedRowsArePackedWhateverTheDriversPadding) {
  FakeNode camera;
  camera.formats = {FakeFormat{V4L2_PIX_FMT_YUYV, false, {{6, 4}}, {30}}};
  // The fake pads each driver row by 4 bytes. The stream must copy only the picture bytes of each
  // row.
  camera.rowPadding = 4;
  const std::string path = m_fake->AddNode(camera);
  auto device = OpenOnly();
  ASSERT_EQ(device->Acquire(), S_OK);
  std::unique_ptr<FrameStream> stream;
  ASSERT_EQ(device->StartStreaming(0, &stream), S_OK);
  std::vector<BYTE> frame(device->Format().Bytes());
  std::size_t length = 0;
  ASSERT_EQ(stream->NextFrame(frame, &length), S_OK);
  // 6 pixels at 2 bytes for YUYV over 4 rows gives 48 packed bytes.
  EXPECT_EQ(length, 6u * 2 * 4);
  // A byte of 0xEE is reported as padding, so any 0xEE found in the frame fails the test.
  for (std::size_t i = 0; i < length; ++i) EXPECT_NE(frame[i], 0xEE) << "padding at " << i;
  stream.reset();
  m_fake->WithNode(path, [](FakeNode& node) {
    EXPECT_FALSE(node.streaming);
    // Destroying the stream turns streaming off and ends with REQBUFS 0, which releases the
    // driver's buffers.
    EXPECT_EQ(node.calls.back(), "REQBUFS 0");
  });
}

TEST_F(V4l2DeviceTest, InterruptAndUnplugEndTheStream) {
  FakeNode camera;
  const std::string path = m_fake->AddNode(camera);
  auto device = OpenOnly();
  ASSERT_EQ(device->Acquire(), S_OK);
  std::unique_ptr<FrameStream> stream;
  ASSERT_EQ(device->StartStreaming(0, &stream), S_OK);
  std::vector<BYTE> frame(device->Format().Bytes());
  std::size_t length = 0;
  ASSERT_EQ(stream->NextFrame(frame, &length), S_OK);
  stream->Interrupt();
  // After Interrupt, NextFrame returns kStreamInterrupted rather than waiting for the camera.
  EXPECT_EQ(stream->NextFrame(frame, &length), kStreamInterrupted);
  stream.reset();

  // A second stream on the same acquired device; it works because the first was destroyed.
  ASSERT_EQ(device->StartStreaming(0, &stream), S_OK);
  m_fake->WithNode(path, [](FakeNode& node) { node.unplugged = true; });
  // Marking the node unplugged makes the next read report kDeviceGone.
  EXPECT_EQ(stream->NextFrame(frame, &length), kDeviceGone);
}

TEST_F(V4l2DeviceTest, CompressedFramesArePassedWhole) {
  FakeNode camera;
  camera.formats = {FakeFormat{V4L2_PIX_FMT_MJPEG, false, {{32, 16}}, {30}}};
  std::unique_ptr<FrameEncoder> encoder;
  // A real JPEG is encoded from a grey 32x16 picture so the camera has a well-formed compressed
  // frame to deliver.
  ASSERT_EQ(FrameEncoder::Create(VideoFormat{PixelFormat::kMjpg, GUID_NULL, 32, 16, false, 0}, &encoder), S_OK);
  ASSERT_EQ(encoder->Encode(std::vector<BYTE>(32 * 16 * 3, 90), &camera.jpeg), S_OK);
  const std::vector<BYTE> jpeg = camera.jpeg;
  m_fake->AddNode(camera);
  auto device = OpenOnly();
  ASSERT_EQ(device->Acquire(), S_OK);
  std::unique_ptr<FrameStream> stream;
  ASSERT_EQ(device->StartStreaming(0, &stream), S_OK);
  // The buffer is sized for an uncompressed 32x16 RGB picture, enough room for the small JPEG.
  std::vector<BYTE> frame(32 * 16 * 3);
  std::size_t length = 0;
  ASSERT_EQ(stream->NextFrame(frame, &length), S_OK);
  ASSERT_EQ(length, jpeg.size());
  // The compressed frame is copied byte for byte and not decoded. Its length is the JPEG's own
  // size, not the buffer's.
  EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), frame.begin()));
}

// A camera on its own fake device layer: the first frame it streams in the
// format it starts in, with that format and the node as it was left.
struct Streamed {
  VideoFormat format;
  // E_FAIL until a frame is read, so an early return below reads as a failed stream.
  HRESULT result = E_FAIL;
  std::vector<BYTE> frame;
  FakeNode node;
};

// Uses its own fake so the reference and joined runs in a case share nothing. Each early return
// comes after a failed EXPECT and leaves result at E_FAIL.
Streamed StreamFirstFrame(FakeNode camera) {
  auto fake = std::make_shared<FakeV4l2>();
  const std::string path = fake->AddNode(std::move(camera));
  Streamed streamed;
  auto entries = V4l2DeviceSource(fake).List(DeviceKind::kVideoInput);
  EXPECT_EQ(entries.size(), 1u);
  if (entries.size() != 1) return streamed;
  std::unique_ptr<VideoDevice> device;
  EXPECT_EQ(entries[0].openVideo(&device), S_OK);
  if (!device) return streamed;
  streamed.format = device->Format();
  EXPECT_EQ(device->Acquire(), S_OK);
  std::unique_ptr<FrameStream> stream;
  EXPECT_EQ(device->StartStreaming(0, &stream), S_OK);
  if (stream) {
    // At least 64 KiB, so a compressed frame larger than the format's Bytes() still fits.
    std::vector<BYTE> frame(std::max<std::size_t>(streamed.format.Bytes(), 64 * 1024));
    std::size_t length = 0;
    streamed.result = stream->NextFrame(frame, &length);
    // Trimmed to the bytes written, so comparisons between runs cover only the frame.
    frame.resize(length);
    streamed.frame = std::move(frame);
    // The stream is destroyed before the node is copied, so the snapshot shows the stopped stream
    // and the final counters.
    stream.reset();
  }
  fake->WithNode(path, [&](FakeNode& node) { streamed.node = node; });
  return streamed;
}

// Encodes a grey picture of value 90. Returns an empty vector if the encoder could not be created.
std::vector<BYTE> TestJpeg(int width, int height) {
  std::unique_ptr<FrameEncoder> encoder;
  std::vector<BYTE> jpeg;
  EXPECT_EQ(FrameEncoder::Create(VideoFormat{PixelFormat::kMjpg, GUID_NULL, width, height, false, 0}, &encoder), S_OK);
  if (encoder) {
    EXPECT_EQ(encoder->Encode(std::vector<BYTE>(static_cast<std::size_t>(width * height * 3), 90), &jpeg), S_OK);
  }
  return jpeg;
}

// A camera's node answers the single-planar API, the multi-planar one or
// both; the backend lists it, reads its formats, sets it and streams from it
// through the single-planar API whenever it can. Formats split over buffers
// are offered as their one-buffer layout; those that can't be joined aren't.
TEST_F(V4l2DeviceTest, CamerasAreDrivenThroughTheCaptureApiTheyHave) {
  using Offered = std::tuple<PixelFormat, int, int, std::int64_t, std::int64_t>;
  struct ApiCase {
    const char* name;
    bool multiPlanar;
    std::uint32_t caps;
    std::uint32_t expectedType;
    std::vector<Offered> offered;
  };
  const std::uint32_t streaming = V4L2_CAP_STREAMING;
  const Offered yuy2Large{PixelFormat::kYuy2, 640, 480, IntervalFromFps(30), IntervalFromFps(5)};
  const Offered yuy2Small{PixelFormat::kYuy2, 320, 240, IntervalFromFps(30), IntervalFromFps(5)};
  // The only offered rate of 15 fps becomes both the minimum and the maximum interval.
  const Offered i420{PixelFormat::kI420, 320, 240, IntervalFromFps(15), IntervalFromFps(15)};
  const Offered nv12{PixelFormat::kNv12, 160, 120, IntervalFromFps(10), IntervalFromFps(10)};
  // Through the multi-planar API the split YUV420M joins into I420. With only single-planar
  // capture the split formats are not offered at all. NV21M never is, and NV12M is dropped when
  // one-buffer NV12 exists.
  const ApiCase cases[] = {
      {"MultiPlanarOnly", true, V4L2_CAP_VIDEO_CAPTURE | streaming, V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE,
       {yuy2Large, yuy2Small, i420, nv12}},
      {"BothPrefersSinglePlanar", false, V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE | streaming,
       V4L2_BUF_TYPE_VIDEO_CAPTURE, {yuy2Large, yuy2Small, nv12}},
      {"SinglePlanarOnly", false, V4L2_CAP_VIDEO_CAPTURE | streaming, V4L2_BUF_TYPE_VIDEO_CAPTURE,
       {yuy2Large, yuy2Small, nv12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_fake = std::make_shared<FakeV4l2>();
    FakeNode camera;
    camera.multiPlanar = c.multiPlanar;
    camera.caps = c.caps;
    camera.formats = {FakeFormat{V4L2_PIX_FMT_YUYV, false, {{640, 480}, {320, 240}}, {30, 5}},
                      FakeFormat{V4L2_PIX_FMT_NV21M, false, {{320, 240}}, {30}},  // no NV21 converter
                      FakeFormat{V4L2_PIX_FMT_YUV420M, false, {{320, 240}}, {15}},
                      FakeFormat{V4L2_PIX_FMT_NV12M, false, {{1280, 720}}, {30}},  // NV12 in one buffer wins
                      FakeFormat{V4L2_PIX_FMT_NV12, false, {{160, 120}}, {10}}};
    const std::string path = m_fake->AddNode(camera);
    auto device = OpenOnly();
    ASSERT_NE(device, nullptr);
    std::vector<Offered> offered;
    for (const auto& cap : device->Capabilities()) {
      offered.emplace_back(cap.format.pixelFormat, cap.format.width, cap.format.height, cap.minInterval,
                           cap.maxInterval);
    }
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(device->Format().width, 640);  // where the driver was

    VideoFormat format = device->Format();
    format.pixelFormat = PixelFormat::kNv12;
    format.width = 160;
    format.height = 120;
    // Interval 0 leaves the rate to the device, which picks NV12's only rate, sent as S_PARM 1/10.
    format.frameInterval = 0;
    ASSERT_EQ(device->SetFormat(format), S_OK);
    ASSERT_EQ(device->Acquire(), S_OK);
    std::unique_ptr<FrameStream> stream;
    ASSERT_EQ(device->StartStreaming(0, &stream), S_OK);
    std::vector<BYTE> frame(format.Bytes());
    std::size_t length = 0;
    ASSERT_EQ(stream->NextFrame(frame, &length), S_OK);
    EXPECT_EQ(length, format.Bytes());
    stream.reset();
    m_fake->WithNode(path, [&](FakeNode& node) {
      EXPECT_EQ(node.fourcc, V4L2_PIX_FMT_NV12);
      // The full sequence for a stream: set size and rate, four buffers, on, off, and release.
      EXPECT_EQ(node.calls, (std::vector<std::string>{"S_FMT 160x120", "S_PARM 1/10", "REQBUFS 4", "STREAMON",
                                                      "STREAMOFF", "REQBUFS 0"}));
      ASSERT_FALSE(node.bufferTypes.empty());
      // Every buffer operation used one type. Where both APIs exist, the single-planar type is the
      // one used.
      for (const std::uint32_t type : node.bufferTypes) EXPECT_EQ(type, c.expectedType);
    });
  }
}

// The same picture from a camera on the multi-planar API as from one on the
// single-planar API: formats in one buffer come as they are, formats whose
// planes come in separate buffers are joined, each plane's own row length
// and data offset honoured.
TEST_F(V4l2DeviceTest, MultiPlanarFramesMatchTheSinglePlanarOnes) {
  struct FrameCase {
    const char* name;
    std::uint32_t multiPlanarFourcc;
    std::uint32_t singlePlanarFourcc;
    std::uint32_t width, height;
    std::uint32_t rowPadding;
    std::uint32_t dataOffset;
  };
  // Each case gives the multi-planar fourcc, the single-planar fourcc that holds the same picture,
  // the size, the per-row padding and the data offset the multi-planar driver reports.
  const FrameCase cases[] = {
      {"Yuyv", V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_YUYV, 6, 4, 4, 0},
      {"Bgr24WithOffset", V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_BGR24, 5, 3, 3, 12},
      {"Nv12InOneBuffer", V4L2_PIX_FMT_NV12, V4L2_PIX_FMT_NV12, 8, 6, 8, 0},
      {"Mjpeg", V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_MJPEG, 32, 16, 0, 32},
      {"Nv12M", V4L2_PIX_FMT_NV12M, V4L2_PIX_FMT_NV12, 10, 6, 6, 0},
      {"Nv12MWithOffset", V4L2_PIX_FMT_NV12M, V4L2_PIX_FMT_NV12, 10, 6, 0, 20},
      {"Yuv420M", V4L2_PIX_FMT_YUV420M, V4L2_PIX_FMT_YUV420, 12, 8, 5, 16},
      {"Yvu420M", V4L2_PIX_FMT_YVU420M, V4L2_PIX_FMT_YVU420, 8, 4, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeNode camera;
    camera.patterned = true;
    camera.jpeg = TestJpeg(static_cast<int>(c.width), static_cast<int>(c.height));
    camera.formats = {FakeFormat{c.singlePlanarFourcc, false, {{c.width, c.height}}, {30}}};
    // The single-planar run without padding or offset is the reference picture.
    const Streamed reference = StreamFirstFrame(camera);
    ASSERT_EQ(reference.result, S_OK);

    camera.multiPlanar = true;
    camera.rowPadding = c.rowPadding;
    camera.dataOffset = c.dataOffset;
    camera.formats = {FakeFormat{c.multiPlanarFourcc, false, {{c.width, c.height}}, {30}}};
    // The same camera on the multi-planar API with padding and offset must give a frame of
    // identical layout and bytes.
    const Streamed joined = StreamFirstFrame(camera);
    ASSERT_EQ(joined.result, S_OK);
    EXPECT_TRUE(joined.format.SameLayout(reference.format));
    EXPECT_EQ(joined.frame, reference.frame);
    // MJPEG must arrive as the exact encoded bytes, with the data offset skipped. Raw formats must
    // fill Bytes() with no padding left in.
    if (c.multiPlanarFourcc == V4L2_PIX_FMT_MJPEG) {
      EXPECT_EQ(joined.frame, camera.jpeg);
    } else {
      EXPECT_EQ(joined.frame.size(), joined.format.Bytes());
      EXPECT_EQ(std::count(joined.frame.begin(), joined.frame.end(), BYTE{0xEE}), 0) << "padding in the picture";
    }
  }
}

// A driver whose account of a frame's planes doesn't add up: the frame is
// dropped without reading past the planes (AddressSanitizer watches the
// fake's buffers), and the next whole frame comes.
TEST_F(V4l2DeviceTest, FramesWithMisreportedPlanesAreDropped) {
  struct DamageCase {
    const char* name;
    std::uint32_t fourcc;
    std::function<void(v4l2_buffer&)> damage;
  };
  // Each lambda corrupts a dequeued buffer in one way: plane sizes, offsets, plane counts, or the
  // driver's error flag.
  const DamageCase cases[] = {
      {"BytesUsedPastThePlane", V4L2_PIX_FMT_NV12M,
       [](v4l2_buffer& b) { b.m.planes[1].bytesused = b.m.planes[1].length + 4096; }},
      {"DataOffsetPastBytesUsed", V4L2_PIX_FMT_NV12M,
       [](v4l2_buffer& b) { b.m.planes[0].data_offset = b.m.planes[0].bytesused + 1; }},
      {"DataOffsetLeavingAShortPicture", V4L2_PIX_FMT_NV12M,
       [](v4l2_buffer& b) { b.m.planes[1].data_offset = 8; }},
      {"TruncatedPlane", V4L2_PIX_FMT_YUV420M,
       [](v4l2_buffer& b) { b.m.planes[2].bytesused = b.m.planes[2].length / 2; }},
      {"EmptyPlane", V4L2_PIX_FMT_YUV420M, [](v4l2_buffer& b) { b.m.planes[1].bytesused = 0; }},
      {"FewerPlanesThanTheFormat", V4L2_PIX_FMT_NV12M, [](v4l2_buffer& b) { b.length = 1; }},
      {"MorePlanesThanTheFormat", V4L2_PIX_FMT_NV12M, [](v4l2_buffer& b) { b.length = 3; }},
      {"OnePlaneOfTwoForAOneBufferFormat", V4L2_PIX_FMT_YUYV, [](v4l2_buffer& b) { b.length = 2; }},
      {"FlaggedAsDamaged", V4L2_PIX_FMT_NV12M, [](v4l2_buffer& b) { b.flags |= V4L2_BUF_FLAG_ERROR; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeNode camera;
    camera.multiPlanar = true;
    camera.rowPadding = 2;
    camera.formats = {FakeFormat{c.fourcc, false, {{16, 8}}, {30}}};
    camera.damage = c.damage;
    // The first two frames are damaged, so the frame returned must be the third, the first whole
    // one.
    camera.damagedFrames = 2;
    const Streamed streamed = StreamFirstFrame(camera);
    ASSERT_EQ(streamed.result, S_OK);
    EXPECT_EQ(streamed.node.frames, 3u);  // the two damaged ones were dropped
    // The fake counts damaged frames down, so 0 shows that both were handed out before the frame
    // that was kept.
    EXPECT_EQ(streamed.node.damagedFrames, 0u);
    // The kept frame is full size and has no padding bytes, so nothing from the damaged frames
    // leaked into it.
    EXPECT_EQ(streamed.frame.size(), streamed.format.Bytes());
    EXPECT_EQ(std::count(streamed.frame.begin(), streamed.frame.end(), BYTE{0xEE}), 0);
  }
}

}  // namespace
}  // namespace vexmira::devices::testing
