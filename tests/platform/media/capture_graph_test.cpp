/*
 * Builds camera graphs with BuildCameraGraph over devices configured as JSON and checks what
 * reaches a RecordingCallback and the video renderer. Each test asks for 320 × 240. It then looks
 * at one or more of these: the size the grabber connected with, the length and bytes of the
 * buffers given to the callback, the threads that called it, how Stop waits for a call in
 * progress, the renderer's latest frame and window state, and the filter names in the graph.
 * TwoColourBitmap writes a bitmap file that a configured device plays, so the row order of
 * delivered frames can be checked. Each test ends with TearDownCameraGraph.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/base/text.h"
#include "platform/devices/pixel_format.h"
#include "platform/media/filters/video_renderer.h"
#include "support/temp_dir.h"

namespace vexmira::media::testing {
namespace {

// A webcam that offers 320 x 240 among its sizes, at a brisk rate.
constexpr const char* kWebcam = R"({"video": [{"description": "Webcam", "formats": [
    {"subtype": "YUY2", "width": 640, "height": 480, "fps": 100, "minFps": 5, "maxFps": 100},
    {"subtype": "YUY2", "width": 320, "height": 240, "fps": 100, "minFps": 5, "maxFps": 100}]}]})";

// A camera whose only size is 176 x 144: it refuses 320 x 240.
constexpr const char* kSmallCamera = R"({"video": [{"description": "Small", "formats": [
    {"subtype": "MJPG", "width": 176, "height": 144, "fps": 100, "maxFps": 100}]}]})";

class CaptureGraphTest : public MediaTest {};

TEST_F(CaptureGraphTest, DeliversRgb24FramesAt320x240OnAStreamingThread) {
  UseDevices(kWebcam);
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  CameraGraph g = BuildCameraGraph(FindDevice(u"Webcam"), 320, 240, callback.Get());
  ASSERT_EQ(g.configure, S_OK);
  ASSERT_TRUE(SUCCEEDED(g.render));
  EXPECT_EQ(g.connectedWidth, 320);
  EXPECT_EQ(g.connectedHeight, 240);  // positive: rows bottom-up
  ASSERT_EQ(g.control->Run(), S_OK);
  ASSERT_TRUE(callback->WaitForCalls(3));
  g.control->Stop();
  // The device offers only YUY2, yet each buffer has the RGB24 frame size, so the grabber was fed
  // converted frames.
  EXPECT_EQ(callback->LastLength(), static_cast<LONG>(devices::FrameBytes(devices::PixelFormat::kRgb24, 320, 240)));
  const auto threads = callback->Threads();
  // Every call came from one thread, and not from the test's own thread.
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
  TearDownCameraGraph(g);
}

TEST_F(CaptureGraphTest, KeepsTheDevicesOwnSizeWhenItRefuses320x240) {
  UseDevices(kSmallCamera);
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  CameraGraph g = BuildCameraGraph(FindDevice(u"Small"), 320, 240, callback.Get());
  ASSERT_TRUE(SUCCEEDED(g.render));
  EXPECT_EQ(g.connectedWidth, 176);
  EXPECT_EQ(g.connectedHeight, 144);
  ASSERT_EQ(g.control->Run(), S_OK);
  ASSERT_TRUE(callback->WaitForCalls(2));
  g.control->Stop();
  // Buffers are RGB24 at the device's own size, not at the size asked for.
  EXPECT_EQ(callback->LastLength(), static_cast<LONG>(devices::FrameBytes(devices::PixelFormat::kRgb24, 176, 144)));
  TearDownCameraGraph(g);
}

TEST_F(CaptureGraphTest, StopReturnsOnlyAfterTheLastCallbackHasReturned) {
  UseDevices(kWebcam);
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  // Each call lasts 30 ms, long enough for the loop below to catch one in progress.
  callback->SetCallDuration(std::chrono::milliseconds(30));
  CameraGraph g = BuildCameraGraph(FindDevice(u"Webcam"), 320, 240, callback.Get());
  ASSERT_EQ(g.control->Run(), S_OK);
  ASSERT_TRUE(callback->WaitForCalls(2));
  while (!callback->Inside()) std::this_thread::yield();  // stop in the middle of a call
  ASSERT_EQ(g.control->Stop(), S_OK);
  // Stop must have waited for the interrupted call to return.
  EXPECT_FALSE(callback->Inside());
  const int calls = callback->Calls();
  // 80 ms is more than two call lengths, and no call may start in that time.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_EQ(callback->Calls(), calls);
  TearDownCameraGraph(g);
}

TEST_F(CaptureGraphTest, TheRendererWindowShowsTheFrameTheCallbackChanged) {
  // The only format is 32 × 16 RGB24, and every frame is filled with #102030.
  UseDevices(R"({"video": [{"description": "Solid", "formats": [{"subtype": "RGB24", "width": 32, "height": 16,
      "fps": 100, "maxFps": 100}], "frames": {"kind": "solid", "color": "#102030"}}]})");
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  CameraGraph g = BuildCameraGraph(FindDevice(u"Solid"), 320, 240, callback.Get());
  ASSERT_TRUE(SUCCEEDED(g.render)) << std::hex << g.render;
  // The window settings are made before running and are read back through the renderer below.
  ASSERT_EQ(g.window->put_MessageDrain(0x1234), S_OK);
  ASSERT_EQ(g.window->put_Owner(0x5678), S_OK);
  ASSERT_EQ(g.window->put_WindowStyle(0x44000000), S_OK);
  ASSERT_EQ(g.window->put_Visible(OAFALSE), S_OK);
  ASSERT_EQ(g.window->SetWindowPosition(4, 5, 160, 120), S_OK);
  ASSERT_EQ(g.window->put_Visible(OATRUE), S_OK);
  ASSERT_EQ(g.window->SetWindowForeground(OATRUE), S_OK);
  ASSERT_EQ(g.control->Run(), S_OK);
  ASSERT_TRUE(callback->WaitForCalls(2));
  g.control->Stop();

  ComPtr<IBaseFilter> renderer;
  ASSERT_EQ(g.graph->FindFilterByName(u"Video Renderer", renderer.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IVideoRendererAccess> access;
  ASSERT_EQ(renderer.As(&access), S_OK);
  VideoFrame frame;
  ASSERT_TRUE(access->Frames()->Latest(&frame));
  EXPECT_EQ(frame.width, 32);
  EXPECT_EQ(frame.height, 16);
  // The corner pixels of the latest frame still carry the configured colour.
  EXPECT_EQ(frame.PixelAt(0, 0), 0x102030u);
  EXPECT_EQ(frame.PixelAt(31, 15), 0x102030u);
  const VideoWindowState state = access->WindowState();
  EXPECT_EQ(state.owner, 0x5678);
  EXPECT_EQ(state.messageDrain, 0x1234);
  EXPECT_EQ(state.style, 0x44000000);
  EXPECT_TRUE(state.visible);
  EXPECT_EQ(state.left, 4);
  EXPECT_EQ(state.width, 160);
  TearDownCameraGraph(g);
}

TEST_F(CaptureGraphTest, TheGraphHasTheNamesTheApplicationGave) {
  UseDevices(kWebcam);
  CameraGraph g = BuildCameraGraph(FindDevice(u"Webcam"), 320, 240, nullptr);
  // Each name must be found exactly as it was given to the graph; the message names the one that
  // is missing.
  for (const char16_t* name : {u"Video Capture", u"Grabber", u"Video Renderer", u"Color Space Converter"}) {
    ComPtr<IBaseFilter> filter;
    EXPECT_EQ(g.graph->FindFilterByName(name, filter.ReleaseAndGetAddressOf()), S_OK) << Utf8FromWide(name);
  }
  TearDownCameraGraph(g);
}

// A 24-bit bitmap file of `width` x `height` whose upper half is red and lower half blue.
std::string TwoColourBitmap(int width, int height) {
  // Each row is padded to a multiple of 4 bytes: width 5 needs 15 bytes of colour and gets a
  // stride of 16, while width 16 needs 48 and keeps 48.
  const int stride = (width * 3 + 3) & ~3;
  const int pixels = stride * height;
  // 54 bytes of headers, the 14-byte file header and the 40-byte info header, come before the
  // pixels.
  std::string file(54 + static_cast<std::size_t>(pixels), '\0');
  // Writes value little-endian, lowest byte first, over `bytes` bytes.
  auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  file[0] = 'B';
  file[1] = 'M';
  // The header fields go at their BMP offsets: file size, pixel offset, header size, width,
  // height, one plane, 24 bits per pixel and image size.
  put(2, static_cast<std::uint32_t>(file.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);  // rows from the bottom
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, static_cast<std::uint32_t>(pixels), 4);
  for (int row = 0; row < height; ++row) {
    // With a positive height, stored row 0 is the bottom of the picture; for height 8, rows 0 to 3
    // are blue and rows 4 to 7 red.
    const bool bottomHalf = row < height / 2;
    for (int x = 0; x < width; ++x) {
      // Pixels are stored blue, green, red, and green stays zero.
      const std::size_t at = 54 + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x) * 3;
      file[at] = static_cast<char>(bottomHalf ? 0xFF : 0x00);      // blue
      file[at + 2] = static_cast<char>(bottomHalf ? 0x00 : 0xFF);  // red
    }
  }
  return file;
}

TEST_F(CaptureGraphTest, ATopDownSourceReachesTheGrabberBottomUpWithItsPictureUpright) {
  TempDir dir;
  const std::string image = dir.Write("halves.bmp", TwoColourBitmap(16, 8));
  UseDevices(R"({"video": [{"description": "TopDown", "formats": [{"subtype": "RGB24", "width": 16, "height": 8,
      "fps": 100, "maxFps": 100, "topDown": true}], "frames": {"kind": "image", "image": ")" + image + R"("}}]})");
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  CameraGraph g = BuildCameraGraph(FindDevice(u"TopDown"), 320, 240, callback.Get());
  ASSERT_TRUE(SUCCEEDED(g.render));
  EXPECT_EQ(g.connectedWidth, 16);
  EXPECT_EQ(g.connectedHeight, 8);  // positive: rows bottom-up
  ASSERT_EQ(g.control->Run(), S_OK);
  ASSERT_TRUE(callback->WaitForCalls(1));
  g.control->Stop();
  const auto frame = callback->LastBuffer();
  // 16 pixels × 3 bytes is 48 per row, already a multiple of 4, so the buffer has no row padding:
  // 384 bytes in all.
  ASSERT_EQ(frame.size(), 16u * 3 * 8);
  EXPECT_EQ(frame[0], 0xFF);                  // first stored row: the bottom, blue
  EXPECT_EQ(frame[2], 0x00);
  // The last three bytes are the final pixel of the last stored row.
  EXPECT_EQ(frame[frame.size() - 3], 0x00);   // last stored row: the top, red
  EXPECT_EQ(frame[frame.size() - 1], 0xFF);
  TearDownCameraGraph(g);
}

}  // namespace
}  // namespace vexmira::media::testing
