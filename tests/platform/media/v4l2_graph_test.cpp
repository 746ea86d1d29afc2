// The capture graph over the V4L2 backend, with the fake device layer in
// place of the kernel: the same code that runs on a real camera.

#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/devices/fake_v4l2.h"
#include "platform/devices/pixel_format.h"
#include "platform/devices/v4l2/v4l2_device_source.h"
#include "platform/com/task_memory.h"
#include "platform/media/property_pages.h"
#include "platform/media/video_proc_amp.h"

namespace vexmira::media::testing {
namespace {

using devices::testing::FakeNode;
using devices::testing::FakeV4l2;

class V4l2GraphTest : public MediaTest {
 protected:
  // Replaces the environment's device catalog with a single V4L2 source over the fake, so
  // FindDevice sees only the fake's nodes. The default environment is used unless a test supplies
  // one with its own presenter.
  void UseFake(MediaEnvironment environment = {}) {
    environment.devices = std::make_shared<devices::DeviceCatalog>(
        std::vector<std::shared_ptr<devices::DeviceSource>>{std::make_shared<devices::V4l2DeviceSource>(m_fake)});
    RegisterMediaClasses(environment);
  }

  // Shared by the test, which adds and inspects nodes, and the V4L2 source that the registered
  // media classes use.
  std::shared_ptr<FakeV4l2> m_fake = std::make_shared<FakeV4l2>();
};

TEST_F(V4l2GraphTest, ACameraDeliversConvertedFramesAtTheRequestedSize) {
  FakeNode camera;
  camera.card = "USB Camera";
  // The node pads every row by eight bytes. The delivered length below still equals FrameBytes for
  // 320x240 RGB24, so the padding never reaches the callback.
  camera.rowPadding = 8;
  // An integer brightness control from -64 to 64 with a default of 0, which the proc amp reaches
  // as VideoProcAmp_Brightness.
  camera.controls = {devices::testing::IntegerControl(V4L2_CID_BRIGHTNESS, "Brightness", -64, 64, 0)};
  const std::string path = m_fake->AddNode(camera);
  UseFake();
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  auto g = BuildCameraGraph(FindDevice(u"USB Camera"), 320, 240, callback.Get());
  ASSERT_EQ(g.render, S_OK);
  EXPECT_EQ(g.connectedWidth, 320);
  EXPECT_EQ(g.connectedHeight, 240);
  ASSERT_EQ(g.control->Run(), S_OK);
  ASSERT_TRUE(callback->WaitForCalls(3));
  ASSERT_EQ(g.control->Stop(), S_OK);
  EXPECT_EQ(callback->LastLength(), static_cast<LONG>(devices::FrameBytes(devices::PixelFormat::kRgb24, 320, 240)));
  // A grey level with neutral chroma: equal blue, green and red everywhere.
  const auto frame = callback->LastBuffer();
  EXPECT_EQ(frame[0], frame[1]);
  EXPECT_EQ(frame[1], frame[2]);

  ComPtr<IAMVideoProcAmp> amp;
  ASSERT_EQ(g.capture.As(&amp), S_OK);
  // Set goes through the capture filter to the node's V4L2 control; by this point Stop has already
  // ended streaming on the node.
  EXPECT_EQ(amp->Set(VideoProcAmp_Brightness, 20, VideoProcAmp_Flags_Manual), S_OK);
  m_fake->WithNode(path, [](FakeNode& node) {
    EXPECT_FALSE(node.streaming);
    EXPECT_EQ(node.controls[0].value, 20);
  });
  TearDownCameraGraph(g);
}

TEST_F(V4l2GraphTest, TheControlsPageShowsSlidersAndListsThatChangeTheCamera) {
  FakeNode camera;
  camera.card = "USB Camera";
  camera.controls = {devices::testing::IntegerControl(V4L2_CID_CONTRAST, "Contrast", 0, 64, 32)};
  // As a menu type with three entries it is shown as a list, with value 1 as its default.
  auto powerLine = devices::testing::IntegerControl(V4L2_CID_POWER_LINE_FREQUENCY, "Power Line Frequency", 0, 2, 1);
  powerLine.query.type = V4L2_CTRL_TYPE_MENU;
  powerLine.menu = {"Disabled", "50 Hz", "60 Hz"};
  camera.controls.push_back(powerLine);
  const std::string path = m_fake->AddNode(camera);
  auto presenter = std::make_shared<ScriptedPropertyFramePresenter>();
  MediaEnvironment environment;
  environment.propertyFramePresenter = presenter;
  UseFake(environment);

  auto filter = FindDevice(u"USB Camera");
  ComPtr<ISpecifyPropertyPages> pages;
  ASSERT_EQ(filter.As(&pages), S_OK);
  CAUUID list{};
  ASSERT_EQ(pages->GetPages(&list), S_OK);
  // The answer is queued before the frame opens, and OleCreatePropertyFrame presents through this
  // presenter; it sets the list to 2 and the contrast to 40.
  presenter->Queue(PropertyFrameAnswer{{{0, "Power Line Frequency", 2}, {0, "Contrast", 40}}, true});
  IUnknown* objects[] = {filter.Get()};
  ASSERT_EQ(OleCreatePropertyFrame(nullptr, 30, 30, nullptr, 1, objects, list.cElems, list.pElems, 0, 0, nullptr),
            S_OK);
  CoTaskMemFree(list.pElems);
  // The first frame presented, first page: the integer control is shown as a slider and the menu
  // as a list with one choice per menu entry.
  const auto shown = presenter->Presented().at(0).pages.at(0).controls;
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, PropertyPageControl::Kind::kSlider);
  EXPECT_EQ(shown[1].kind, PropertyPageControl::Kind::kList);
  ASSERT_EQ(shown[1].choices.size(), 3u);
  EXPECT_EQ(shown[1].choices[2].second, "60 Hz");
  // The presenter's answers reached the node's controls without any graph being built.
  m_fake->WithNode(path, [](FakeNode& node) {
    EXPECT_EQ(node.controls[0].value, 40);
    EXPECT_EQ(node.controls[1].value, 2);
  });
}

TEST_F(V4l2GraphTest, ACameraHeldByAnotherProgramFailsEveryRender) {
  FakeNode camera;
  camera.card = "USB Camera";
  camera.heldElsewhere = true;
  m_fake->AddNode(camera);
  UseFake();
  // Rendering fails for a node held elsewhere, and the partial graph is still torn down.
  auto g = BuildCameraGraph(FindDevice(u"USB Camera"), 320, 240, nullptr);
  EXPECT_TRUE(FAILED(g.render));
  TearDownCameraGraph(g);
}

}  // namespace
}  // namespace vexmira::media::testing
