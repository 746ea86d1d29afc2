/*
 * Tests ICaptureGraphBuilder2::FindInterface against synthetic devices described in JSON. Each
 * call to the fixture's Find helper creates a new builder and asks it for an interface of type T.
 * The helper then checks that a success code comes with a non-null pointer and a failure code with
 * a null one. The tests cover matching by pin category and media type, finding a crossbar upstream
 * of a capture pin, and searches limited by direction inside a rendered camera graph.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/media/crossbar.h"
#include "platform/media/video_proc_amp.h"

namespace vexmira::media::testing {
namespace {

class FindInterfaceTest : public MediaTest {
 protected:
  template <typename T>
  HRESULT Find(const GUID* category, const GUID* type, IBaseFilter* filter, ComPtr<T>* found = nullptr) {
    auto builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    ComPtr<T> local;
    // When the caller passes no output pointer, the result goes into a local that is released on
    // return, so only the HRESULT is checked.
    ComPtr<T>& out = found != nullptr ? *found : local;
    const HRESULT hr = builder->FindInterface(category, type, filter, IID_OF<T>(),
                                              reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()));
    // ReleaseAndGetAddressOf empties out before the call, so this check sees only what
    // FindInterface wrote.
    EXPECT_EQ(SUCCEEDED(hr), static_cast<bool>(out));
    return hr;
  }
};

TEST_F(FindInterfaceTest, StreamConfigIsFoundOnTheCapturePinOfTheRightType) {
  // Usb has no pins entry; the checks below expect its capture pin to carry video and not
  // interleaved data, while Dv's single pin is interleaved.
  UseDevices(R"({"video": [{"description": "Usb"}, {"description": "Dv", "pins": ["capture interleaved"]}]})");
  auto usb = FindDevice(u"Usb");
  // Category and type must both match: an interleaved request on a video-only device gives E_FAIL.
  EXPECT_EQ(Find<IAMStreamConfig>(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, usb.Get()), E_FAIL);
  EXPECT_EQ(Find<IAMStreamConfig>(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, usb.Get()), S_OK);
  EXPECT_EQ(Find<IAMStreamConfig>(nullptr, nullptr, usb.Get()), S_OK);  // no category: the filter's pins
  auto dv = FindDevice(u"Dv");
  EXPECT_EQ(Find<IAMStreamConfig>(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, dv.Get()), S_OK);
  // Dv has no preview pin, so the category lookup itself fails with E_FAIL.
  EXPECT_EQ(Find<IAMStreamConfig>(&PIN_CATEGORY_PREVIEW, nullptr, dv.Get()), E_FAIL);
}

TEST_F(FindInterfaceTest, TheCrossbarIsFoundUpstreamOfTheCapturePin) {
  UseDevices(R"({"video": [
      {"description": "Tv", "pins": ["capture interleaved"], "crossbar": {"inputs": ["tuner", "composite"]}},
      {"description": "Capture card", "crossbar": {"inputs": ["composite", "svideo"]}},
      {"description": "Webcam"}]})");
  ComPtr<IAMCrossbar> crossbar;
  auto tv = FindDevice(u"Tv");
  // Tv's crossbar is reached through its interleaved capture pin; with two listed inputs it
  // reports one output.
  EXPECT_EQ(Find(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, tv.Get(), &crossbar), S_OK);
  LONG outputs = 0;
  LONG inputs = 0;
  ASSERT_EQ(crossbar->get_PinCounts(&outputs, &inputs), S_OK);
  EXPECT_EQ(inputs, 2);
  EXPECT_EQ(outputs, 1);

  auto card = FindDevice(u"Capture card");
  EXPECT_EQ(Find<IAMCrossbar>(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, card.Get()), E_FAIL);
  EXPECT_EQ(Find<IAMCrossbar>(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, card.Get()), S_OK);
  // An upstream-only search with no media type also reaches the card's crossbar.
  EXPECT_EQ(Find<IAMCrossbar>(&LOOK_UPSTREAM_ONLY, nullptr, card.Get()), S_OK);

  auto webcam = FindDevice(u"Webcam");
  // The webcam has a video capture pin but no crossbar: the pin matches but the interface is
  // absent, which gives E_NOINTERFACE and not E_FAIL.
  EXPECT_EQ(Find<IAMCrossbar>(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, webcam.Get()), E_NOINTERFACE);
}

TEST_F(FindInterfaceTest, DirectionsLimitTheSearch) {
  UseDevices(R"({"video": [{"description": "Cam", "procAmp": {"brightness": {}}}]})");
  // A rendered graph puts the grabber and a renderer downstream of the capture filter, which the
  // directional searches below need.
  auto g = BuildCameraGraph(FindDevice(u"Cam"), 320, 240, nullptr);
  ASSERT_EQ(g.render, S_OK);
  EXPECT_EQ(Find<IAMVideoProcAmp>(nullptr, nullptr, g.capture.Get()), S_OK);
  // With no category the search includes the capture filter's own proc amp; an upstream-only
  // search starting from the capture filter does not find it.
  EXPECT_EQ(Find<IAMVideoProcAmp>(&LOOK_UPSTREAM_ONLY, nullptr, g.capture.Get()), E_NOINTERFACE);
  EXPECT_EQ(Find<ISampleGrabber>(&LOOK_DOWNSTREAM_ONLY, nullptr, g.capture.Get()), S_OK);
  // IVideoWindow is found through the video capture pin, so the search follows that pin downstream
  // to the renderer.
  EXPECT_EQ(Find<IVideoWindow>(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, g.capture.Get()), S_OK);
  EXPECT_EQ(Find<ISampleGrabber>(&LOOK_UPSTREAM_ONLY, nullptr, g.capture.Get()), E_NOINTERFACE);
  TearDownCameraGraph(g);
}

}  // namespace
}  // namespace vexmira::media::testing
