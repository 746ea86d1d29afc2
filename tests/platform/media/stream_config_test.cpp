/*
 * Checks the stream configuration interface of a fake camera that offers three formats: YUY2
 * 640x480 at 5 to 30 fps, RGB24 320x240 at 5 to 100, and MJPG 1280x720 at 15. ConfigOf finds the
 * interface on the capture pin through a capture graph builder. SetSizeAndRate edits the current
 * format and hands it back through SetFormat. The tests cover the capability list, which sizes and
 * rates SetFormat accepts, a device that refuses every format, and how a format change on a
 * stopped graph reconnects the branch that leads to the sample grabber.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/devices/pixel_format.h"

namespace vexmira::media::testing {
namespace {

constexpr const char* kCamera = R"({"video": [{"description": "Cam", "formats": [
    {"subtype": "YUY2", "width": 640, "height": 480, "fps": 30, "minFps": 5, "maxFps": 30},
    {"subtype": "RGB24", "width": 320, "height": 240, "fps": 100, "minFps": 5, "maxFps": 100},
    {"subtype": "MJPG", "width": 1280, "height": 720, "fps": 15, "minFps": 15}]}]})";

class StreamConfigTest : public MediaTest {
 protected:
  // Asks the builder for the video capture pin's IAMStreamConfig on the given filter. If that
  // fails, the EXPECT records it and a null pointer is returned.
  ComPtr<IAMStreamConfig> ConfigOf(IBaseFilter* capture) {
    auto builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    ComPtr<IAMStreamConfig> config;
    EXPECT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, capture, IID_IAMStreamConfig,
                                     reinterpret_cast<void**>(config.ReleaseAndGetAddressOf())),
              S_OK);
    return config;
  }

  // The current format with a new size and frame time.
  static HRESULT SetSizeAndRate(IAMStreamConfig* config, const GUID& subtype, LONG width, LONG height,
                                REFERENCE_TIME frameTime) {
    // GetFormat allocates the media type, and it is freed whatever SetFormat answers. Only the
    // subtype, size and frame time are edited; the rest of the current format is sent back
    // unchanged.
    AM_MEDIA_TYPE* format = nullptr;
    EXPECT_EQ(config->GetFormat(&format), S_OK);
    format->subtype = subtype;
    VIDEOINFOHEADER* info = VideoInfoOf(*format);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->AvgTimePerFrame = frameTime;
    const HRESULT hr = config->SetFormat(format);
    DeleteMediaType(format);
    return hr;
  }
};

TEST_F(StreamConfigTest, CapabilitiesDescribeEachOfferedFormat) {
  UseDevices(kCamera);
  auto config = ConfigOf(FindDevice(u"Cam").Get());
  int count = 0;
  int size = 0;
  ASSERT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
  EXPECT_EQ(count, 3);
  // The caps buffer passed to GetStreamCaps must be this size, so the loop below can use a plain
  // VIDEO_STREAM_CONFIG_CAPS.
  EXPECT_EQ(size, static_cast<int>(sizeof(VIDEO_STREAM_CONFIG_CAPS)));

  // The capabilities are expected in the order the JSON lists the formats, so index i matches
  // subtypes[i] and sizes[i].
  const GUID subtypes[] = {MEDIASUBTYPE_YUY2, MEDIASUBTYPE_RGB24, MEDIASUBTYPE_MJPG};
  const SIZE sizes[] = {{640, 480}, {320, 240}, {1280, 720}};
  for (int i = 0; i < count; ++i) {
    AM_MEDIA_TYPE* type = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps{};
    ASSERT_EQ(config->GetStreamCaps(i, &type, reinterpret_cast<BYTE*>(&caps)), S_OK);
    EXPECT_EQ(type->majortype, MEDIATYPE_Video);
    EXPECT_EQ(type->subtype, subtypes[i]);
    EXPECT_EQ(caps.InputSize, sizes[i]);
    const VIDEOINFOHEADER* info = VideoInfoOf(*type);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bmiHeader.biWidth, sizes[i].cx);
    EXPECT_EQ(info->bmiHeader.biHeight, sizes[i].cy);
    // The default frame time of each format lies between its capability's shortest and longest
    // frame intervals.
    EXPECT_GE(info->AvgTimePerFrame, caps.MinFrameInterval);
    EXPECT_LE(info->AvgTimePerFrame, caps.MaxFrameInterval);
    DeleteMediaType(type);
  }
  AM_MEDIA_TYPE* past = nullptr;
  VIDEO_STREAM_CONFIG_CAPS caps{};
  // One past the last index is not an error: the call answers S_FALSE and allocates no media type.
  EXPECT_EQ(config->GetStreamCaps(count, &past, reinterpret_cast<BYTE*>(&caps)), S_FALSE);
  EXPECT_EQ(past, nullptr);
}

TEST_F(StreamConfigTest, SetFormatTakesOfferedSizesAndRatesOnly) {
  UseDevices(kCamera);
  auto config = ConfigOf(FindDevice(u"Cam").Get());
  // Frame times are in 100 ns units: 2000000 is 0.2 s, the 5 fps minimum; 166666 is about 1/60 s.
  EXPECT_EQ(SetSizeAndRate(config.Get(), MEDIASUBTYPE_YUY2, 640, 480, 2000000), S_OK);  // 5 frames a second
  EXPECT_EQ(SetSizeAndRate(config.Get(), MEDIASUBTYPE_YUY2, 640, 480, 166666), E_INVALIDARG);  // 60 is too fast
  EXPECT_EQ(SetSizeAndRate(config.Get(), MEDIASUBTYPE_YUY2, 320, 240, 333333), E_INVALIDARG);  // not in YUY2
  // Only the accepted call changed the format, so the refused ones leave 640 wide at 2000000.
  AM_MEDIA_TYPE* format = nullptr;
  ASSERT_EQ(config->GetFormat(&format), S_OK);
  EXPECT_EQ(VideoInfoOf(*format)->bmiHeader.biWidth, 640);
  EXPECT_EQ(VideoInfoOf(*format)->AvgTimePerFrame, 2000000);
  DeleteMediaType(format);
  EXPECT_EQ(config->SetFormat(nullptr), E_POINTER);
}

TEST_F(StreamConfigTest, ADeviceCanRefuseEveryFormat) {
  // This device lists no formats but still answers GetFormat, and the flag makes every SetFormat
  // fail.
  UseDevices(R"({"video": [{"description": "Cam", "setFormatFails": true}]})");
  auto config = ConfigOf(FindDevice(u"Cam").Get());
  AM_MEDIA_TYPE* format = nullptr;
  ASSERT_EQ(config->GetFormat(&format), S_OK);
  EXPECT_TRUE(FAILED(config->SetFormat(format)));
  DeleteMediaType(format);
}

TEST_F(StreamConfigTest, AFormatChangeOnAStoppedGraphReconnectsTheBranch) {
  UseDevices(kCamera);
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  auto g = BuildCameraGraph(FindDevice(u"Cam"), 320, 240, callback.Get());
  ASSERT_EQ(g.render, S_OK);
  EXPECT_EQ(g.connectedWidth, 320);  // the RGB24 capability connects directly
  auto config = ConfigOf(g.capture.Get());

  ASSERT_EQ(g.control->Run(), S_OK);
  // While the graph runs, a format that is otherwise valid is refused.
  EXPECT_EQ(SetSizeAndRate(config.Get(), MEDIASUBTYPE_YUY2, 640, 480, 333333), VFW_E_NOT_STOPPED);
  ASSERT_EQ(g.control->Stop(), S_OK);

  // YUY2 needs a converter in front of the grabber: the reconnection adds one.
  ASSERT_EQ(SetSizeAndRate(config.Get(), MEDIASUBTYPE_YUY2, 640, 480, 333333), S_OK);
  EXPECT_EQ(g.graph->AddFilter(g.grabberFilter.Get(), u"Grabber"), S_OK);  // already there: nothing to do
  AM_MEDIA_TYPE connected{};
  // After the converter, the grabber is still connected in RGB24, now at the new 640x480 size.
  ASSERT_EQ(g.grabber->GetConnectedMediaType(&connected), S_OK);
  EXPECT_EQ(connected.subtype, MEDIASUBTYPE_RGB24);
  EXPECT_EQ(VideoInfoOf(connected)->bmiHeader.biWidth, 640);
  EXPECT_EQ(VideoInfoOf(connected)->bmiHeader.biHeight, 480);
  FreeMediaType(connected);

  // Calls made before the change are counted, so the wait needs two frames in the new format.
  const int before = callback->Calls();
  ASSERT_EQ(g.control->Run(), S_OK);
  ASSERT_TRUE(callback->WaitForCalls(before + 2));
  g.control->Stop();
  // The last sample is a full 640x480 RGB24 frame, as FrameBytes computes it.
  EXPECT_EQ(callback->LastLength(), static_cast<LONG>(devices::FrameBytes(devices::PixelFormat::kRgb24, 640, 480)));
  TearDownCameraGraph(g);
}

}  // namespace
}  // namespace vexmira::media::testing
