/*
 * Tests the audio preview graph: a device is found by name in the audio input category, added to a
 * filter graph and rendered for preview to the default audio renderer. The renderer plays through
 * the output factory given to Register. The fixture starts its own standard server in SetUp.
 * Register has to come before BuildPreview so that the device can be found. Results are checked by
 * recording from the monitor of the "speakers" null sink and by asking the renderer how much it
 * consumed and how loud it was.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/devices/pulse/pulse_audio_output.h"
#include "platform/devices/pulse/pulse_device_source.h"
#include "platform/media/filters/audio_renderer.h"
#include "platform/media/media_fixture.h"
#include "pulse_test_server.h"

namespace vexmira::devices::testing {
namespace {

using namespace std::chrono_literals;

// The audio preview graph as the window builds it: the device under "Video
// Capture", rendered for preview to the default audio renderer.
struct PreviewGraph {
  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
  ComPtr<IBasicAudio> volume;
  ComPtr<IAudioRendererAccess> renderer;
  // Stays E_FAIL when no device of the name was found, so callers can assert on it alone.
  HRESULT render = E_FAIL;
};

class PulseGraphTest : public media::testing::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    StartStandardServer(&m_server, &m_endpoint);
  }

  PreviewGraph BuildPreview(std::u16string_view name) {
    PreviewGraph g;
    g.graph = Create<IGraphBuilder>(CLSID_FilterGraph);
    auto builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    builder->SetFiltergraph(g.graph.Get());
    // Without a device the graph is returned half built, with render still failing.
    ComPtr<IBaseFilter> device = FindDevice(name, CLSID_AudioInputDeviceCategory);
    if (!device) {
      ADD_FAILURE() << "no audio device of that name";
      return g;
    }
    EXPECT_EQ(g.graph->AddFilter(device.Get(), u"Video Capture"), S_OK);
    // With no intermediate filter or sink given, the capture builder picks the renderer itself.
    g.render = builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Audio, device.Get(), nullptr, nullptr);
    g.graph.As(&g.control);
    g.graph.As(&g.volume);
    ComPtr<IBaseFilter> renderer;
    // The renderer is found by its filter name; if it is absent, g.renderer stays null and the
    // tests' asserts catch that.
    if (g.graph->FindFilterByName(u"Default DirectSound Device", renderer.ReleaseAndGetAddressOf()) == S_OK) {
      renderer.As(&g.renderer);
    }
    return g;
  }

  // Registers the media classes with `sources` and the server's sink as the output.
  void Register(std::vector<std::shared_ptr<DeviceSource>> sources, const PulseEndpoint& output) {
    // The catalog lists devices from the sources in the order given.
    MediaEnvironment environment;
    environment.devices = std::make_shared<DeviceCatalog>(std::move(sources));
    environment.makeAudioOutput = MakePulseAudioOutputFactory(output);
    RegisterMediaClasses(environment);
  }

  // Records from the sink's monitor, a quarter of a second at a time, until
  // `wanted` says yes or five seconds have gone by; the last recording.
  std::vector<std::int16_t> ListenUntil(const std::function<bool(const std::vector<std::int16_t>&)>& wanted) {
    // At most 20 recordings of 0.25 s, about five seconds. The last one is returned even if
    // `wanted` never agreed, so callers must still check it.
    std::vector<std::int16_t> heard;
    for (int i = 0; i < 20; ++i) {
      heard = m_server->Record("speakers.monitor", 0.25);
      if (wanted(heard)) break;
    }
    return heard;
  }

  std::unique_ptr<PulseTestServer> m_server;
  PulseEndpoint m_endpoint;  // reaches m_server
};

// An RMS above 1000 on the 16-bit scale counts as loud.
bool Loud(const std::vector<std::int16_t>& samples) { return Rms(samples) > 1000; }
// An empty recording is not silent here; without this check, a failed recording (RMS 0) would pass
// as silence.
bool Silent(const std::vector<std::int16_t>& samples) { return !samples.empty() && Rms(samples) < 1; }

TEST_F(PulseGraphTest, ACapturedToneIsHeardAtTheDefaultSinkAtFullVolumeAndNotWhenMuted) {
  Register({std::make_shared<PulseDeviceSource>(m_endpoint)}, m_endpoint);
  PreviewGraph g = BuildPreview(u"Sine source at 440 Hz");
  ASSERT_TRUE(SUCCEEDED(g.render));
  ASSERT_TRUE(g.renderer && g.volume && g.control);
  EXPECT_TRUE(Silent(m_server->Record("speakers.monitor", 0.25)));  // built, not run: nothing plays

  // In IBasicAudio, 0 is full volume and -10000 is silence.
  ASSERT_EQ(g.volume->put_Volume(0), S_OK);
  ASSERT_EQ(g.control->Run(), S_OK);
  ASSERT_TRUE(Loud(ListenUntil(Loud)));
  const std::vector<std::int16_t> tone = m_server->Record("speakers.monitor", 0.5);
  EXPECT_TRUE(Loud(tone));
  // The monitor is recorded at 44100 Hz, while the source runs at 48000 Hz; ±20 Hz allows for the
  // estimate.
  EXPECT_NEAR(ToneFrequency(tone, 44100), 440, 20);  // the source's tone, resampled by the server

  ASSERT_EQ(g.volume->put_Volume(-10000), S_OK);
  ASSERT_TRUE(Silent(ListenUntil(Silent)));
  EXPECT_TRUE(Silent(m_server->Record("speakers.monitor", 0.5)));  // and it stays so
  // While muted, the renderer still consumes data.
  EXPECT_GT(g.renderer->BytesRendered(), 0u);

  ASSERT_EQ(g.volume->put_Volume(0), S_OK);
  EXPECT_TRUE(Loud(ListenUntil(Loud)));

  ASSERT_EQ(g.control->Stop(), S_OK);
  EXPECT_TRUE(Silent(ListenUntil(Silent)));
}

// A synthetic tone mic sits beside a PulseDeviceSource with no server. The output points nowhere
// too, so the renderer must take the sound and drop it.
TEST_F(PulseGraphTest, WithoutASoundServerTheRendererConsumesTheSoundSilently) {
  devices::SyntheticConfig config;
  std::string error;
  ASSERT_EQ(devices::ParseSyntheticConfig(R"({"audio": [{"description": "Mic", "tone": 440}]})", ".", &config, &error),
            S_OK)
      << error;
  PulseEndpoint nowhere;
  nowhere.server = "unix:/nonexistent/vexmira/native";
  Register({std::make_shared<SyntheticDeviceSource>(config), std::make_shared<PulseDeviceSource>(nowhere)}, nowhere);
  PreviewGraph g = BuildPreview(u"Mic");
  ASSERT_TRUE(SUCCEEDED(g.render));
  ASSERT_TRUE(g.renderer);
  ASSERT_EQ(g.control->Run(), S_OK);
  // Polls every 5 ms, for at most 400 rounds or about two seconds, until the byte count passes the
  // threshold.
  for (int i = 0; i < 400 && g.renderer->BytesRendered() < 4 * 1764; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_GE(g.renderer->BytesRendered(), 4u * 1764);
  // A peak above 7000 shows that the tone itself reached the renderer, not silence.
  EXPECT_GT(g.renderer->LastPeak(), 7000);
  EXPECT_EQ(g.control->Stop(), S_OK);
  EXPECT_TRUE(Silent(m_server->Record("speakers.monitor", 0.25)));  // the test's own server heard nothing either
}

}  // namespace
}  // namespace vexmira::devices::testing
