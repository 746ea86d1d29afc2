/*
 * Checks the property pages of synthetic devices and of a crossbar. A scripted presenter is passed
 * through the environment to UseDevices in SetUp, so every property frame reaches it: each queued
 * answer names controls to change, and Presented records each frame shown with its position,
 * pages, controls and the result of every change. The tests then read the device or crossbar again
 * to see that accepted changes were applied.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/com/task_memory.h"
#include "platform/media/crossbar.h"
#include "platform/media/property_pages.h"
#include "platform/media/video_proc_amp.h"

namespace vexmira::media::testing {
namespace {

// Three devices: one with pages and a procAmp whose contrast tops out at 10, one with a procAmp
// but no pages, and a Tv device whose interleaved capture pin leads to a crossbar with three
// inputs.
constexpr const char* kDevices = R"({"video": [
    {"description": "Pages", "propertyPages": true,
     "procAmp": {"brightness": {"min": 0, "max": 255, "default": 128}, "contrast": {"min": 0, "max": 10}}},
    {"description": "NoPages", "procAmp": {"brightness": {}}},
    {"description": "Tv", "pins": ["capture interleaved"], "crossbar": {"inputs": ["tuner", "composite", "svideo"]}}]})";

class PropertyPagesTest : public MediaTest {
 protected:
  // The base SetUp runs first so COM is initialised before the classes are registered; the
  // presenter is kept in a member so each test can queue answers and read what was shown.
  void SetUp() override {
    MediaTest::SetUp();
    m_presenter = std::make_shared<ScriptedPropertyFramePresenter>();
    MediaEnvironment environment;
    environment.propertyFramePresenter = m_presenter;
    UseDevices(kDevices, environment);
  }

  std::shared_ptr<ScriptedPropertyFramePresenter> m_presenter;
};

TEST_F(PropertyPagesTest, OnlyDevicesWithPagesListThemAndTheListIsTaskMemory) {
  ComPtr<ISpecifyPropertyPages> pages;
  EXPECT_EQ(FindDevice(u"NoPages").As(&pages), E_NOINTERFACE);
  // GetPages lists exactly one page CLSID in task memory, which the caller frees with
  // CoTaskMemFree.
  ASSERT_EQ(FindDevice(u"Pages").As(&pages), S_OK);
  CAUUID list{};
  ASSERT_EQ(pages->GetPages(&list), S_OK);
  ASSERT_EQ(list.cElems, 1u);
  EXPECT_EQ(list.pElems[0], CLSID_VexmiraDeviceControlsPage);
  CoTaskMemFree(list.pElems);
}

TEST_F(PropertyPagesTest, TheFrameShowsTheControlsAndChangesThemLive) {
  auto filter = FindDevice(u"Pages");
  ComPtr<ISpecifyPropertyPages> pages;
  ASSERT_EQ(filter.As(&pages), S_OK);
  CAUUID list{};
  ASSERT_EQ(pages->GetPages(&list), S_OK);
  // The answer is queued before the frame opens, since the frame takes it when presented: on page
  // 0 it sets Brightness to 200 and Contrast to 99.
  m_presenter->Queue(PropertyFrameAnswer{{{0, "Brightness", 200}, {0, "Contrast", 99}}, true});
  IUnknown* objects[] = {filter.Get()};
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 30, 30, nullptr, 1, objects, list.cElems, list.pElems, 0, 0, nullptr),
            S_OK);
  CoTaskMemFree(list.pElems);

  // The controls are recorded as shown, before the changes apply, so Brightness still holds its
  // default 128 here.
  const auto presented = m_presenter->Presented();
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].x, 30u);
  EXPECT_EQ(presented[0].y, 30u);
  ASSERT_EQ(presented[0].pages.size(), 1u);
  const auto& controls = presented[0].pages[0].controls;
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(controls[0].label, "Brightness");
  EXPECT_EQ(controls[0].kind, PropertyPageControl::Kind::kSlider);
  EXPECT_EQ(controls[0].maximum, 255);
  EXPECT_EQ(controls[0].value, 128);
  // Each change gets a result in order: 200 fits the brightness range 0 to 255, while 99 exceeds
  // the contrast maximum of 10.
  ASSERT_EQ(presented[0].changeResults.size(), 2u);
  EXPECT_EQ(presented[0].changeResults[0], S_OK);
  EXPECT_EQ(presented[0].changeResults[1], E_INVALIDARG);  // out of the contrast range

  ComPtr<IAMVideoProcAmp> amp;
  ASSERT_EQ(filter.As(&amp), S_OK);
  LONG value = 0, flags = 0;
  // The accepted change went to the device, so a fresh IAMVideoProcAmp query reads 200.
  ASSERT_EQ(amp->Get(VideoProcAmp_Brightness, &value, &flags), S_OK);
  EXPECT_EQ(value, 200);
}

TEST_F(PropertyPagesTest, TheCrossbarPageRoutesAnInput) {
  auto builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
  auto tv = FindDevice(u"Tv");
  ComPtr<IAMCrossbar> crossbar;
  // The crossbar is found upstream of the Tv device's interleaved capture pin, through a builder
  // with no graph set.
  ASSERT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, tv.Get(), IID_IAMCrossbar,
                                   reinterpret_cast<void**>(crossbar.ReleaseAndGetAddressOf())),
            S_OK);
  ComPtr<ISpecifyPropertyPages> pages;
  ASSERT_EQ(crossbar.As(&pages), S_OK);
  CAUUID list{};
  ASSERT_EQ(pages->GetPages(&list), S_OK);
  // The answer picks choice 2 for the output control; choices are labelled by input index, so
  // index 2 is the svideo input.
  m_presenter->Queue(PropertyFrameAnswer{{{0, "0: Video Decoder", 2}}, true});
  IUnknown* objects[] = {crossbar.Get()};
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 30, 30, nullptr, 1, objects, list.cElems, list.pElems, 0, 0, nullptr),
            S_OK);
  CoTaskMemFree(list.pElems);
  const auto presented = m_presenter->Presented();
  ASSERT_EQ(presented.size(), 1u);
  const auto& output = presented[0].pages.at(0).controls.at(0);
  EXPECT_EQ(output.value, 0);  // the tuner was routed before
  ASSERT_EQ(output.choices.size(), 3u);
  EXPECT_EQ(output.choices[2].second, "2: Video SVideo");
  LONG routed = -1;
  // After the frame closes, output 0 is routed to input 2, and input 3 is refused because the
  // crossbar has only inputs 0 to 2.
  ASSERT_EQ(crossbar->get_IsRoutedTo(0, &routed), S_OK);
  EXPECT_EQ(routed, 2);
  EXPECT_EQ(crossbar->Route(0, 3), E_INVALIDARG);
}

TEST_F(PropertyPagesTest, AFrameWithoutUsablePagesFails) {
  auto filter = FindDevice(u"NoPages");
  IUnknown* objects[] = {filter.Get()};
  GUID crossbarPage = CLSID_VexmiraCrossbarPage;  // a crossbar page can't edit a camera
  // With no page able to edit the object, the frame fails before anything reaches the presenter;
  // with no objects at all the call is refused as E_INVALIDARG.
  EXPECT_TRUE(FAILED(OleCreatePropertyFrame(nullptr, 0, 0, nullptr, 1, objects, 1, &crossbarPage, 0, 0, nullptr)));
  EXPECT_TRUE(m_presenter->Presented().empty());
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, nullptr, 0, nullptr, 1, &crossbarPage, 0, 0, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace vexmira::media::testing
