/*
 * Checks ICaptureGraphBuilder2::RenderStream against synthetic devices with different pin layouts.
 * A parameterised test renders the capture pin once per media type, each time into a fresh graph
 * through an RGB24 grabber, and compares every result with the case's expectation, where
 * kAnyFailure accepts any failure code. Further tests check that a device held by one graph cannot
 * render in another until that graph is torn down, that filters must be in the graph first, and
 * that a preview from a device without a preview pin goes through a Smart Tee.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"

namespace vexmira::media::testing {
namespace {

// Any failure: the test only asks that the call fails.
constexpr HRESULT kAnyFailure = MakeResult(0xFFFFFFFFu);

// One device layout with its expected result for each media type; name becomes the suffix of the
// test name.
struct RenderCase {
  const char* name;
  const char* device;  // the JSON of one video device called "Cam"
  HRESULT stream;
  HRESULT interleaved;
  HRESULT video;
};

class RenderStreamTest : public MediaTest, public ::testing::WithParamInterface<RenderCase> {
 protected:
  // Renders the capture pin of `type` through a grabber into a fresh graph.
  HRESULT RenderOnce(const GUID& type) {
    // Each call builds its own graph, builder and grabber and binds the device anew, so the three
    // renders of a case don't share filters.
    auto graph = Create<IGraphBuilder>(CLSID_FilterGraph);
    auto builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    auto grabber = Create<IBaseFilter>(CLSID_SampleGrabber);
    ComPtr<ISampleGrabber> control;
    grabber.As(&control);
    AM_MEDIA_TYPE rgb{};
    rgb.majortype = MEDIATYPE_Video;
    rgb.subtype = MEDIASUBTYPE_RGB24;
    control->SetMediaType(&rgb);
    auto capture = FindDevice(u"Cam");
    EXPECT_TRUE(capture);
    builder->SetFiltergraph(graph.Get());
    graph->AddFilter(capture.Get(), u"Video Capture");
    graph->AddFilter(grabber.Get(), u"Grabber");
    // Only capture and grabber were added, so after a failed render exactly those two filters must
    // remain.
    const HRESULT hr = builder->RenderStream(&PIN_CATEGORY_CAPTURE, &type, capture.Get(), grabber.Get(), nullptr);
    if (FAILED(hr)) {
      EXPECT_EQ(FilterCount(graph.Get()), 2) << "a failed render leaves the graph as it was";
    }
    return hr;
  }

  // Walks the enumerator one filter at a time, releasing each reference that Next hands out.
  static int FilterCount(IGraphBuilder* graph) {
    ComPtr<IEnumFilters> filters;
    graph->EnumFilters(filters.ReleaseAndGetAddressOf());
    int count = 0;
    IBaseFilter* filter = nullptr;
    while (filters->Next(1, &filter, nullptr) == S_OK) {
      filter->Release();
      ++count;
    }
    return count;
  }

  static void ExpectResult(HRESULT actual, HRESULT expected, const char* type) {
    // kAnyFailure is matched exactly as a marker, so for it only FAILED is checked; any other
    // expectation must equal the result.
    if (expected == kAnyFailure) {
      EXPECT_TRUE(FAILED(actual)) << type << " gave " << std::hex << actual;
    } else {
      EXPECT_EQ(actual, expected) << type;
    }
  }
};

TEST_P(RenderStreamTest, EachMediaTypeGivesTheDevicesResult) {
  UseDevices(std::string(R"({"video": [)") + GetParam().device + "]}");
  ExpectResult(RenderOnce(MEDIATYPE_Stream), GetParam().stream, "stream");
  ExpectResult(RenderOnce(MEDIATYPE_Interleaved), GetParam().interleaved, "interleaved");
  ExpectResult(RenderOnce(MEDIATYPE_Video), GetParam().video, "video");
}

// A capture video pin without a preview pin succeeds with VFW_S_NOPREVIEWPIN, an interleaved-only
// device does the same for MEDIATYPE_Interleaved, a stream pin renders only as MEDIATYPE_Stream,
// the unknown subtype renders as nothing, and a busy device fails for every type.
INSTANTIATE_TEST_SUITE_P(
    Devices, RenderStreamTest,
    ::testing::Values(
        RenderCase{"CaptureAndPreview", R"({"description": "Cam"})", kAnyFailure, kAnyFailure, S_OK},
        RenderCase{"CaptureOnly", R"({"description": "Cam", "pins": ["capture video"]})", kAnyFailure, kAnyFailure,
                   VFW_S_NOPREVIEWPIN},
        RenderCase{"InterleavedOnly", R"({"description": "Cam", "pins": ["capture interleaved"]})", kAnyFailure,
                   VFW_S_NOPREVIEWPIN, kAnyFailure},
        RenderCase{"InterleavedWithPreview",
                   R"({"description": "Cam", "pins": ["capture interleaved", "preview video"]})", kAnyFailure, S_OK,
                   kAnyFailure},
        RenderCase{"StreamPin", R"({"description": "Cam", "pins": ["capture stream", "preview video"]})", S_OK,
                   kAnyFailure, kAnyFailure},
        RenderCase{"UndecodableStream",
                   R"({"description": "Cam", "pins": ["capture stream"], "formats": [
                       {"subtype": "{11111111-2222-3333-4444-555555555555}", "width": 64, "height": 48}]})",
                   kAnyFailure, kAnyFailure, kAnyFailure},
        RenderCase{"HeldByAnotherProgram", R"({"description": "Cam", "busy": true})", kAnyFailure, kAnyFailure,
                   kAnyFailure}),
    [](const ::testing::TestParamInfo<RenderCase>& param) { return std::string(param.param.name); });

class RenderStreamRulesTest : public MediaTest {};

TEST_F(RenderStreamRulesTest, ADeviceHeldByAnotherGraphFailsToRender) {
  UseDevices(R"({"video": [{"description": "Cam"}]})");
  // Both graphs bind the same device, so the second render fails while the first graph still holds
  // it.
  auto first = BuildCameraGraph(FindDevice(u"Cam"), 320, 240, nullptr);
  ASSERT_EQ(first.render, S_OK);
  auto second = BuildCameraGraph(FindDevice(u"Cam"), 320, 240, nullptr);
  EXPECT_TRUE(FAILED(second.render));
  TearDownCameraGraph(first);  // once the first graph lets go, the device is free again
  auto third = BuildCameraGraph(FindDevice(u"Cam"), 320, 240, nullptr);
  EXPECT_EQ(third.render, S_OK);
  TearDownCameraGraph(second);
  TearDownCameraGraph(third);
}

TEST_F(RenderStreamRulesTest, FiltersMustBeInTheGraph) {
  UseDevices(R"({"video": [{"description": "Cam"}]})");
  auto graph = Create<IGraphBuilder>(CLSID_FilterGraph);
  auto builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
  ASSERT_EQ(builder->SetFiltergraph(graph.Get()), S_OK);
  // A builder accepts its graph only once; a second SetFiltergraph gives E_UNEXPECTED even with
  // the same graph.
  EXPECT_EQ(builder->SetFiltergraph(graph.Get()), E_UNEXPECTED);
  auto capture = FindDevice(u"Cam");
  // The capture filter was never added to the graph, so RenderStream refuses it with
  // VFW_E_NOT_IN_GRAPH, and a null source gives E_POINTER.
  EXPECT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, capture.Get(), nullptr, nullptr),
            VFW_E_NOT_IN_GRAPH);
  EXPECT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, nullptr, nullptr, nullptr), E_POINTER);
}

TEST_F(RenderStreamRulesTest, APreviewOfADeviceWithoutPreviewPinGoesThroughASmartTee) {
  UseDevices(R"({"video": [{"description": "Cam", "pins": ["capture video"]}]})");
  auto graph = Create<IGraphBuilder>(CLSID_FilterGraph);
  auto builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
  builder->SetFiltergraph(graph.Get());
  auto capture = FindDevice(u"Cam");
  graph->AddFilter(capture.Get(), u"Video Capture");
  // With only a capture pin, the preview request still succeeds with VFW_S_NOPREVIEWPIN, and the
  // graph gains a filter named "Smart Tee" as well as a video renderer.
  EXPECT_EQ(builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, capture.Get(), nullptr, nullptr),
            VFW_S_NOPREVIEWPIN);
  ComPtr<IBaseFilter> tee;
  EXPECT_EQ(graph->FindFilterByName(u"Smart Tee", tee.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IBaseFilter> renderer;
  EXPECT_EQ(graph->FindFilterByName(u"Video Renderer", renderer.ReleaseAndGetAddressOf()), S_OK);
}

}  // namespace
}  // namespace vexmira::media::testing
