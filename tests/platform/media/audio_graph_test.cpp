/*
 * Runs audio through graphs built on the MediaTest fixture, with devices described as JSON. A
 * microphone configured with a tone is rendered for preview. The test follows the stream to the
 * graph's default sound renderer, reading how many bytes it rendered and its last peak while the
 * volume changes through the graph's IBasicAudio. The other tests check that a graph without an
 * audio renderer refuses volume changes with E_NOTIMPL and that a busy microphone cannot be
 * rendered.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/media/filters/audio_renderer.h"

namespace vexmira::media::testing {
namespace {

class AudioGraphTest : public MediaTest {};

TEST_F(AudioGraphTest, APreviewOfAnAudioDeviceReachesTheDefaultRendererAtItsVolume) {
  UseDevices(R"({"audio": [{"description": "Mic", "tone": 440}]})");
  auto graph = Create<IGraphBuilder>(CLSID_FilterGraph);
  auto builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
  builder->SetFiltergraph(graph.Get());
  auto mic = FindDevice(u"Mic", CLSID_AudioInputDeviceCategory);
  ASSERT_TRUE(mic);
  ASSERT_EQ(graph->AddFilter(mic.Get(), u"Video Capture"), S_OK);
  // The stream is rendered even though the result reports that the device has no preview pin.
  EXPECT_EQ(builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Audio, mic.Get(), nullptr, nullptr),
            VFW_S_NOPREVIEWPIN);
  ComPtr<IBaseFilter> renderer;
  ASSERT_EQ(graph->FindFilterByName(u"Default DirectSound Device", renderer.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IAudioRendererAccess> access;
  ASSERT_EQ(renderer.As(&access), S_OK);

  ComPtr<IBasicAudio> volume;
  ComPtr<IMediaControl> control;
  ASSERT_EQ(graph.As(&volume), S_OK);
  ASSERT_EQ(graph.As(&control), S_OK);
  LONG level = -1;
  ASSERT_EQ(volume->get_Volume(&level), S_OK);
  // The volume starts at 0, the loudest level.
  EXPECT_EQ(level, 0);
  ASSERT_EQ(control->Run(), S_OK);
  const auto waitForSound = [&](ULONGLONG bytes) {
    // Polls every 5 ms and gives up after 2000 tries, about 10 seconds.
    for (int i = 0; i < 2000 && access->BytesRendered() < bytes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return access->BytesRendered() >= bytes;
  };
  ASSERT_TRUE(waitForSound(4 * 1764));
  EXPECT_GT(access->LastPeak(), 7000);
  EXPECT_EQ(volume->put_Volume(-10000), S_OK);
  const ULONGLONG heard = access->BytesRendered();
  // Waits for bytes beyond those counted at the volume change, so the peak below comes from sound
  // rendered after it.
  ASSERT_TRUE(waitForSound(heard + 2 * 1764));
  EXPECT_EQ(access->LastPeak(), 0);
  // Only 0 down to -10000 is accepted; one step past either end is refused.
  EXPECT_EQ(volume->put_Volume(1), E_INVALIDARG);
  EXPECT_EQ(volume->put_Volume(-10001), E_INVALIDARG);
  ASSERT_EQ(control->Stop(), S_OK);
}

TEST_F(AudioGraphTest, AGraphWithoutAudioRendererHasNoVolume) {
  UseDevices(R"({"video": [{"description": "Cam"}]})");
  auto g = BuildCameraGraph(FindDevice(u"Cam"), 320, 240, nullptr);
  ComPtr<IBasicAudio> volume;
  ASSERT_EQ(g.graph.As(&volume), S_OK);
  EXPECT_EQ(volume->put_Volume(-10000), E_NOTIMPL);
  TearDownCameraGraph(g);
}

TEST_F(AudioGraphTest, ABusyAudioDeviceCannotBeRendered) {
  UseDevices(R"({"audio": [{"description": "Mic", "busy": true}]})");
  auto graph = Create<IGraphBuilder>(CLSID_FilterGraph);
  auto builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
  builder->SetFiltergraph(graph.Get());
  auto mic = FindDevice(u"Mic", CLSID_AudioInputDeviceCategory);
  graph->AddFilter(mic.Get(), u"Video Capture");
  EXPECT_TRUE(FAILED(builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Audio, mic.Get(), nullptr, nullptr)));
}

}  // namespace
}  // namespace vexmira::media::testing
