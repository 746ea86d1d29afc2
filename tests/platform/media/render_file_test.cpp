/*
 * Checks RenderFile on a graph that already holds a sample grabber restricted to RGB24, as file
 * playback builds it. Without an openMediaFile hook files fail to render; with a hook that returns
 * a synthetic device limited to four frames, the file is rendered through the grabber into a video
 * renderer, the source filter is named after the file path, and playback completes after exactly
 * four buffer callbacks.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/base/text.h"
#include "support/temp_dir.h"

namespace vexmira::media::testing {
namespace {

class RenderFileTest : public MediaTest {
 protected:
  // A graph with the grabber already in it, as file playback builds it.
  void BuildFileGraph() {
    // The grabber gets a partial type naming only major type and subtype, so an RGB24 stream of
    // any size can connect, and it is added before RenderFile so rendering goes through it.
    m_graph = Create<IGraphBuilder>(CLSID_FilterGraph);
    m_grabber = Create<ISampleGrabber>(CLSID_SampleGrabber);
    ComPtr<IBaseFilter> filter;
    ASSERT_EQ(m_grabber.As(&filter), S_OK);
    AM_MEDIA_TYPE rgb{};
    rgb.majortype = MEDIATYPE_Video;
    rgb.subtype = MEDIASUBTYPE_RGB24;
    ASSERT_EQ(m_grabber->SetMediaType(&rgb), S_OK);
    ASSERT_EQ(m_graph->AddFilter(filter.Get(), u"Grabber"), S_OK);
  }

  TempDir m_dir;
  ComPtr<IGraphBuilder> m_graph;
  ComPtr<ISampleGrabber> m_grabber;
};

TEST_F(RenderFileTest, WithoutAFileSourceFilesCannotBeRendered) {
  UseDevices(R"({"video": []})");
  BuildFileGraph();
  // A missing path fails with a Win32 error wrapped as an HRESULT, while an existing file that no
  // source can open is reported as VFW_E_UNSUPPORTED_STREAM.
  EXPECT_EQ(m_graph->RenderFile(WideFromUtf8(m_dir.Path("missing.avi")).c_str(), nullptr), HRESULT_FROM_WIN32(2));
  const std::string file = m_dir.Write("clip.avi", "not really a clip");
  EXPECT_EQ(m_graph->RenderFile(WideFromUtf8(file).c_str(), nullptr), VFW_E_UNSUPPORTED_STREAM);
}

TEST_F(RenderFileTest, AFileSourceIsRenderedThroughTheGrabberAlreadyInTheGraph) {
  // A finite synthetic device stands in for the file's source filter.
  MediaEnvironment environment;
  // Detach passes the Clip device's reference out through source to the caller of the hook; when
  // the device can't be found the hook reports E_FAIL.
  environment.openMediaFile = [this](std::u16string_view, IBaseFilter** source) -> HRESULT {
    *source = FindDevice(u"Clip").Detach();
    return *source != nullptr ? S_OK : E_FAIL;
  };
  // A frame count of 4 makes the device finite, so the graph reaches EC_COMPLETE instead of
  // running on.
  UseDevices(R"({"video": [{"description": "Clip", "formats": [{"subtype": "YUY2", "width": 32, "height": 16,
      "fps": 200, "maxFps": 200}], "frames": {"count": 4}}]})", environment);
  BuildFileGraph();
  const std::string file = m_dir.Write("clip.avi", "a clip");
  ASSERT_EQ(m_graph->RenderFile(WideFromUtf8(file).c_str(), nullptr), S_OK);
  AM_MEDIA_TYPE connected{};
  ASSERT_EQ(m_grabber->GetConnectedMediaType(&connected), S_OK);
  EXPECT_EQ(VideoInfoOf(connected)->bmiHeader.biWidth, 32);
  FreeMediaType(connected);
  ComPtr<IBaseFilter> renderer;
  EXPECT_EQ(m_graph->FindFilterByName(u"Video Renderer", renderer.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IBaseFilter> source;
  EXPECT_EQ(m_graph->FindFilterByName(WideFromUtf8(file).c_str(), source.ReleaseAndGetAddressOf()), S_OK);

  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  // Mode 1 selects BufferCB, the call RecordingCallback counts; WaitForCompletion below waits up
  // to 5000 milliseconds.
  ASSERT_EQ(m_grabber->SetCallback(callback.Get(), 1), S_OK);
  ComPtr<IMediaControl> control;
  ComPtr<IMediaEventEx> events;
  ASSERT_EQ(m_graph.As(&control), S_OK);
  ASSERT_EQ(m_graph.As(&events), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  LONG code = 0;
  ASSERT_EQ(events->WaitForCompletion(5000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_EQ(callback->Calls(), 4);
  ASSERT_EQ(control->Stop(), S_OK);
  // The callback is cleared after Stop so the grabber lets go of it before the test's reference is
  // dropped.
  m_grabber->SetCallback(nullptr, 0);
}

}  // namespace
}  // namespace vexmira::media::testing
