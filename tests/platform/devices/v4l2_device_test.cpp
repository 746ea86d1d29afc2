#include <thread>

#include <gtest/gtest.h>

#include "fake_v4l2.h"
#include "platform/devices/convert/frame_encoder.h"
#include "platform/devices/v4l2/v4l2_device_source.h"
#include "platform/devices/v4l2/v4l2_frame_stream.h"

namespace vexmira::devices::testing {
namespace {

class V4l2DeviceTest : public ::testing::Test {
 protected:
  std::unique_ptr<VideoDevice> OpenOnly() {
    auto entries = V4l2DeviceSource(m_fake).List(DeviceKind::kVideoInput);
    EXPECT_EQ(entries.size(), 1u);
    std::unique_ptr<VideoDevice> device;
    EXPECT_EQ(entries.at(0).openVideo(&device), S_OK);
    return device;
  }

  std::shared_ptr<FakeV4l2> m_fake = std::make_shared<FakeV4l2>();
};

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
  EXPECT_EQ(entries[0].friendlyName, "HD Webcam C270 (/dev/video0)");
  EXPECT_FALSE(entries[0].virtualCamera);
  EXPECT_EQ(entries[1].description, "VexmiraBeta");
  EXPECT_TRUE(entries[1].virtualCamera);
  std::unique_ptr<VideoDevice> virtualCamera;
  ASSERT_EQ(entries[1].openVideo(&virtualCamera), S_OK);
  EXPECT_TRUE(virtualCamera->Pins().empty());
  EXPECT_EQ(m_fake->OpenDescriptors(), 0);  // listing leaves nothing open
  EXPECT_TRUE(V4l2DeviceSource(m_fake).List(DeviceKind::kAudioInput).empty());
}

TEST_F(V4l2DeviceTest, SizesAndIntervalsBecomeCapabilities) {
  FakeNode camera;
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
    EXPECT_EQ(caps[0].minWidth, static_cast<int>(c.range.min_width));  // the largest carries the range
  }
}

TEST_F(V4l2DeviceTest, EmulatedFormatsStandInForLayoutsNoConverterReads) {
  FakeNode camera;
  camera.formats = {FakeFormat{v4l2_fourcc('S', '9', '1', '0'), false, {{352, 288}}, {15}},
                    FakeFormat{V4L2_PIX_FMT_BGR24, true, {{352, 288}}, {15}}};
  m_fake->AddNode(camera);
  const auto caps = OpenOnly()->Capabilities();
  ASSERT_EQ(caps.size(), 1u);
  EXPECT_EQ(caps[0].format.pixelFormat, PixelFormat::kRgb24);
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
  ASSERT_EQ(device->SetFormat(format), S_OK);
  format.width = 300;
  EXPECT_EQ(device->SetFormat(format), E_INVALIDARG);
  ASSERT_EQ(device->Acquire(), S_OK);
  m_fake->WithNode(path, [](FakeNode& node) {
    EXPECT_EQ(node.calls, (std::vector<std::string>{"S_FMT 320x240", "S_PARM 1/5"}));
    node.heldElsewhere = true;
  });
  device->Unacquire();
  EXPECT_EQ(device->Acquire(), kDeviceBusy);
}

TEST_F(V4l2DeviceTest, ControlsShowTheAmplifierAndChangeTheDevice) {
  FakeNode camera;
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
  const auto crossbar = device->Crossbar();
  ASSERT_TRUE(crossbar.has_value());
  ASSERT_EQ(crossbar->inputs.size(), 3u);
  EXPECT_EQ(crossbar->inputs[0].physicalType, 1);
  EXPECT_EQ(crossbar->inputs[1].physicalType, 2);
  EXPECT_EQ(crossbar->inputs[2].physicalType, 3);
  ASSERT_EQ(device->Route(0, 2), S_OK);
  LONG routed = -1;
  ASSERT_EQ(device->RoutedTo(0, &routed), S_OK);
  EXPECT_EQ(routed, 2);

  auto webcam = std::make_shared<FakeV4l2>();
  webcam->AddNode(FakeNode{});
  std::unique_ptr<VideoDevice> single;
  ASSERT_EQ(V4l2DeviceSource(webcam).List(DeviceKind::kVideoInput).at(0).openVideo(&single), S_OK);
  EXPECT_FALSE(single->Crossbar().has_value());  // one input: nothing to switch
}

TEST_F(V4l2DeviceTest, StreamedRowsArePackedWhateverTheDriversPadding) {
  FakeNode camera;
  camera.formats = {FakeFormat{V4L2_PIX_FMT_YUYV, false, {{6, 4}}, {30}}};
  camera.rowPadding = 4;
  const std::string path = m_fake->AddNode(camera);
  auto device = OpenOnly();
  ASSERT_EQ(device->Acquire(), S_OK);
  std::unique_ptr<FrameStream> stream;
  ASSERT_EQ(device->StartStreaming(0, &stream), S_OK);
  std::vector<BYTE> frame(device->Format().Bytes());
  std::size_t length = 0;
  ASSERT_EQ(stream->NextFrame(frame, &length), S_OK);
  EXPECT_EQ(length, 6u * 2 * 4);
  for (std::size_t i = 0; i < length; ++i) EXPECT_NE(frame[i], 0xEE) << "padding at " << i;
  stream.reset();
  m_fake->WithNode(path, [](FakeNode& node) {
    EXPECT_FALSE(node.streaming);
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
  EXPECT_EQ(stream->NextFrame(frame, &length), kStreamInterrupted);
  stream.reset();

  ASSERT_EQ(device->StartStreaming(0, &stream), S_OK);
  m_fake->WithNode(path, [](FakeNode& node) { node.unplugged = true; });
  EXPECT_EQ(stream->NextFrame(frame, &length), kDeviceGone);
}

TEST_F(V4l2DeviceTest, CompressedFramesArePassedWhole) {
  FakeNode camera;
  camera.formats = {FakeFormat{V4L2_PIX_FMT_MJPEG, false, {{32, 16}}, {30}}};
  std::unique_ptr<FrameEncoder> encoder;
  ASSERT_EQ(FrameEncoder::Create(VideoFormat{PixelFormat::kMjpg, GUID_NULL, 32, 16, false, 0}, &encoder), S_OK);
  ASSERT_EQ(encoder->Encode(std::vector<BYTE>(32 * 16 * 3, 90), &camera.jpeg), S_OK);
  const std::vector<BYTE> jpeg = camera.jpeg;
  m_fake->AddNode(camera);
  auto device = OpenOnly();
  ASSERT_EQ(device->Acquire(), S_OK);
  std::unique_ptr<FrameStream> stream;
  ASSERT_EQ(device->StartStreaming(0, &stream), S_OK);
  std::vector<BYTE> frame(32 * 16 * 3);
  std::size_t length = 0;
  ASSERT_EQ(stream->NextFrame(frame, &length), S_OK);
  ASSERT_EQ(length, jpeg.size());
  EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), frame.begin()));
}

}  // namespace
}  // namespace vexmira::devices::testing
