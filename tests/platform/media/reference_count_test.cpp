/*
 * Checks that graphs hold and release COM references as the application expects: a torn-down
 * camera graph leaves no references on its filters or on the grabber callback, a removed filter is
 * disconnected and released, and a second filter added under a taken name is renamed with a
 * number. OthersHolding reads the count through an AddRef and Release pair.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/media/crossbar.h"

namespace vexmira::media::testing {
namespace {

// The references left on `object` besides the caller's one.
template <typename T>
ULONG OthersHolding(const ComPtr<T>& object) {
  // Release returns the new count, so after AddRef it gives the count the object had before;
  // subtracting the caller's own reference leaves the others, e.g. a sole owner gives 2 after
  // AddRef, 1 after Release, so 0.
  object->AddRef();
  return object->Release() - 1;
}

class ReferenceCountTest : public MediaTest {};

TEST_F(ReferenceCountTest, ATornDownGraphReleasesEverythingItHeld) {
  UseDevices(R"({"video": [{"description": "Cam", "procAmp": {"brightness": {}},
      "crossbar": {"inputs": ["composite", "svideo"]}}]})");
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  auto g = BuildCameraGraph(FindDevice(u"Cam"), 320, 240, callback.Get());
  ASSERT_EQ(g.render, S_OK);
  // The test takes its own references on each filter before teardown so their counts can still be
  // read afterwards; renderer and converter are found by the names the graph gave them while
  // rendering.
  ComPtr<IBaseFilter> capture = g.capture;
  ComPtr<IBaseFilter> grabber = g.grabberFilter;
  ComPtr<IBaseFilter> renderer;
  ComPtr<IBaseFilter> converter;
  ASSERT_EQ(g.graph->FindFilterByName(u"Video Renderer", renderer.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(g.graph->FindFilterByName(u"Color Space Converter", converter.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IAMCrossbar> crossbar;
  ASSERT_EQ(g.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, capture.Get(), IID_IAMCrossbar,
                                     reinterpret_cast<void**>(crossbar.ReleaseAndGetAddressOf())),
            S_OK);
  ASSERT_EQ(g.control->Run(), S_OK);
  // Waiting for two frames shows the callback was in use before its references are checked.
  ASSERT_TRUE(callback->WaitForCalls(2));
  EXPECT_GT(OthersHolding(callback), 0u);  // the grabber holds it while registered

  TearDownCameraGraph(g);
  // After teardown each object must be held only by the test's ComPtr; any count above zero means
  // something in the graph kept it.
  EXPECT_EQ(OthersHolding(callback), 0u);
  EXPECT_EQ(OthersHolding(grabber), 0u);
  EXPECT_EQ(OthersHolding(renderer), 0u);
  EXPECT_EQ(OthersHolding(converter), 0u);
  EXPECT_EQ(OthersHolding(capture), 0u);
  // A crossbar kept past its capture filter still works on the device.
  capture.Reset();
  EXPECT_EQ(crossbar->Route(0, 1), S_OK);
  EXPECT_EQ(OthersHolding(crossbar), 0u);
}

TEST_F(ReferenceCountTest, RemovingAFilterDisconnectsAndReleasesIt) {
  UseDevices(R"({"video": [{"description": "Cam"}]})");
  auto g = BuildCameraGraph(FindDevice(u"Cam"), 320, 240, nullptr);
  ASSERT_EQ(g.render, S_OK);
  ComPtr<IBaseFilter> renderer;
  ASSERT_EQ(g.graph->FindFilterByName(u"Video Renderer", renderer.ReleaseAndGetAddressOf()), S_OK);
  // RemoveFilter drops the graph's reference, leaving only the test's; a second removal finds
  // nothing, and without a renderer the graph's video window has no window to show.
  ASSERT_EQ(g.graph->RemoveFilter(renderer.Get()), S_OK);
  EXPECT_EQ(OthersHolding(renderer), 0u);
  EXPECT_EQ(g.graph->RemoveFilter(renderer.Get()), VFW_E_NOT_FOUND);
  ComPtr<IVideoWindow> window;
  ASSERT_EQ(g.graph.As(&window), S_OK);
  EXPECT_EQ(window->put_Visible(OATRUE), E_NOINTERFACE);  // no renderer, no window
  TearDownCameraGraph(g);
}

TEST_F(ReferenceCountTest, DuplicateNamesGetANumber) {
  UseDevices(R"({"video": []})");
  auto graph = Create<IGraphBuilder>(CLSID_FilterGraph);
  auto first = Create<IBaseFilter>(CLSID_NullRenderer);
  auto second = Create<IBaseFilter>(CLSID_NullRenderer);
  EXPECT_EQ(graph->AddFilter(first.Get(), u"Sink"), S_OK);
  // The second filter under the same name is still added, with a success code marking the rename,
  // and takes the name "Sink 0001", which both FindFilterByName and its own filter info report.
  EXPECT_EQ(graph->AddFilter(second.Get(), u"Sink"), VFW_S_DUPLICATE_NAME);
  ComPtr<IBaseFilter> found;
  ASSERT_EQ(graph->FindFilterByName(u"Sink 0001", found.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(found.Get(), second.Get());
  FILTER_INFO info{};
  // QueryFilterInfo hands back a reference on the graph in pGraph, which the caller has to
  // release.
  ASSERT_EQ(second->QueryFilterInfo(&info), S_OK);
  EXPECT_EQ(std::u16string_view(info.achName), u"Sink 0001");
  ASSERT_NE(info.pGraph, nullptr);
  info.pGraph->Release();
}

}  // namespace
}  // namespace vexmira::media::testing
