/*
 * Tests the synthetic video source and its test picture. Each device test parses a JSON
 * configuration, lists the first video entry and opens a fresh handle on it. It then checks format
 * negotiation, exclusive acquisition, control values shared between handles, finite and
 * interruptible frame streams, and picture drawing. The streaming tests call Acquire before
 * StartStreaming.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/devices/synthetic/synthetic_device_source.h"
#include "platform/devices/synthetic/test_picture.h"

namespace vexmira::devices {
namespace {

// A parse failure prints its error text but does not stop the test, and the default config is
// returned anyway, so later checks fail as well.
SyntheticConfig ConfigOf(std::string_view json) {
  SyntheticConfig config;
  std::string error;
  EXPECT_EQ(ParseSyntheticConfig(json, ".", &config, &error), S_OK) << error;
  return config;
}

// at(0) throws if no video entry is listed. Each call opens a new handle on the same first device,
// which the handle-sharing tests rely on.
std::unique_ptr<VideoDevice> OpenFirstVideo(SyntheticDeviceSource& source) {
  std::unique_ptr<VideoDevice> device;
  EXPECT_EQ(source.List(DeviceKind::kVideoInput).at(0).openVideo(&device), S_OK);
  return device;
}

// The only offered size is 640x480, at rates from 5 fps (minFps) up to 30 fps. 320x240 is not
// offered, and 60 fps is above the top rate.
TEST(SyntheticDeviceTest, SetFormatAcceptsOnlyOfferedSizesAndRates) {
  SyntheticDeviceSource source(ConfigOf(R"({"video": [{"formats": [
      {"subtype": "YUY2", "width": 640, "height": 480, "fps": 30, "minFps": 5}]}]})"));
  auto device = OpenFirstVideo(source);
  VideoFormat format = device->Format();
  EXPECT_EQ(format.width, 640);
  format.width = 320;
  format.height = 240;
  EXPECT_EQ(device->SetFormat(format), E_INVALIDARG);
  // Starts again from the device's format so that the rejected 320x240 is not carried into the
  // rate checks.
  format = device->Format();
  format.frameInterval = IntervalFromFps(5);
  EXPECT_EQ(device->SetFormat(format), S_OK);
  format.frameInterval = IntervalFromFps(60);
  EXPECT_EQ(device->SetFormat(format), E_INVALIDARG);
  // A rejected SetFormat leaves the last accepted interval in place.
  EXPECT_EQ(device->Format().frameInterval, IntervalFromFps(5));
}

TEST(SyntheticDeviceTest, OneHandleAtATimeHoldsTheDevice) {
  SyntheticDeviceSource source(ConfigOf(R"({"video": [{}]})"));
  auto first = OpenFirstVideo(source);
  auto second = OpenFirstVideo(source);
  // Acquire on one handle locks out every other handle on the same device until that handle is
  // destroyed.
  EXPECT_EQ(first->Acquire(), S_OK);
  EXPECT_EQ(second->Acquire(), kDeviceBusy);
  first.reset();  // letting go of the handle frees the device
  EXPECT_EQ(second->Acquire(), S_OK);
}

TEST(SyntheticDeviceTest, ABusyDeviceIsNeverAcquired) {
  // "busy": true makes Acquire report kDeviceBusy even when no other handle holds the device.
  SyntheticDeviceSource source(ConfigOf(R"({"video": [{"busy": true}]})"));
  EXPECT_EQ(OpenFirstVideo(source)->Acquire(), kDeviceBusy);
}

TEST(SyntheticDeviceTest, ControlValuesAreSharedByHandlesAndCheckedAgainstTheRange) {
  SyntheticDeviceSource source(ConfigOf(R"({"video": [{"procAmp": {"brightness": {"min": -10, "max": 10}}}]})"));
  auto first = OpenFirstVideo(source);
  auto second = OpenFirstVideo(source);
  const std::uint32_t id = SyntheticPictureControlId(PictureControl::kBrightness);
  // The value is kept by the device, not the handle. A value outside the configured -10..10 is
  // refused and does not replace the stored 7.
  EXPECT_EQ(first->SetControl(id, 7), S_OK);
  EXPECT_EQ(first->SetControl(id, 11), E_INVALIDARG);
  LONG value = 0;
  EXPECT_EQ(second->GetControl(id, &value), S_OK);
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(first->HasProcAmp());
}

TEST(SyntheticDeviceTest, AFiniteStreamEndsAfterItsFramesAndSeeksByStartFrame) {
  // At 1000 fps frames are due about 1 ms apart, so the test barely waits. With "count": 3 and a
  // start frame of 1, frames 1 and 2 remain; the third call returns S_FALSE for the end of the
  // stream.
  SyntheticDeviceSource source(ConfigOf(R"({"video": [{"formats": [{"subtype": "RGB24", "width": 8, "height": 4,
      "fps": 1000, "maxFps": 1000}], "frames": {"count": 3}}]})"));
  auto device = OpenFirstVideo(source);
  ASSERT_EQ(device->Acquire(), S_OK);
  std::unique_ptr<FrameStream> stream;
  ASSERT_EQ(device->StartStreaming(1, &stream), S_OK);
  std::vector<BYTE> frame(device->Format().Bytes());
  std::size_t length = 0;
  EXPECT_EQ(stream->NextFrame(frame, &length), S_OK);
  // A returned length equal to the full buffer shows that each uncompressed frame fills the
  // Format().Bytes() buffer exactly.
  EXPECT_EQ(length, frame.size());
  EXPECT_EQ(stream->NextFrame(frame, &length), S_OK);
  EXPECT_EQ(stream->NextFrame(frame, &length), S_FALSE);
}

TEST(SyntheticDeviceTest, InterruptWakesAWaitingStream) {
  // At 1 fps the second NextFrame would block for about a second, so a 20 ms interrupt from
  // another thread has to wake it.
  SyntheticDeviceSource source(ConfigOf(R"({"video": [{"formats": [{"subtype": "RGB24", "width": 8, "height": 4,
      "fps": 1, "minFps": 1}]}]})"));
  auto device = OpenFirstVideo(source);
  ASSERT_EQ(device->Acquire(), S_OK);
  std::unique_ptr<FrameStream> stream;
  ASSERT_EQ(device->StartStreaming(0, &stream), S_OK);
  std::vector<BYTE> frame(device->Format().Bytes());
  std::size_t length = 0;
  ASSERT_EQ(stream->NextFrame(frame, &length), S_OK);  // the first frame comes at once
  std::thread interrupter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stream->Interrupt();
  });
  // Without the interrupt the next frame would come, a second later, as S_OK.
  EXPECT_EQ(stream->NextFrame(frame, &length), kStreamInterrupted);
  // Joined before the next call, so the lambda that captures stream by reference has finished.
  interrupter.join();
  // The interrupt stays in force: later calls keep returning kStreamInterrupted without waiting.
  EXPECT_EQ(stream->NextFrame(frame, &length), kStreamInterrupted);
}

TEST(TestPictureTest, TheBoxMovesFromFrameToFrame) {
  std::unique_ptr<TestPicture> picture;
  // The default SyntheticPicture at 64x48, drawn into buffers of 3 bytes a pixel. Frames 0 and 1
  // must differ both in pixels and in the box position.
  ASSERT_EQ(TestPicture::Create(SyntheticPicture{}, 64, 48, &picture), S_OK);
  std::vector<BYTE> first(64 * 48 * 3);
  std::vector<BYTE> second(first.size());
  picture->Draw(0, first);
  picture->Draw(1, second);
  EXPECT_NE(first, second);
  EXPECT_NE(picture->BoxLeft(0), picture->BoxLeft(1));
}

TEST(TestPictureTest, AMissingImageFileFails) {
  SyntheticPicture image;
  image.kind = PictureKind::kImage;
  image.imagePath = "/nonexistent/picture.png";
  std::unique_ptr<TestPicture> picture;
  // An image picture whose file cannot be read makes Create return a failing HRESULT.
  EXPECT_TRUE(FAILED(TestPicture::Create(image, 8, 8, &picture)));
}

}  // namespace
}  // namespace vexmira::devices
