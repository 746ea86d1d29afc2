/*
 * Checks the video processing amplifier of synthetic devices: range, value and capability flags
 * come from the device's JSON, values outside the range are refused, a change is seen through
 * every handle to the device, failures can be set per property, and the interface is offered only
 * when the device description has a procAmp entry.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/media/video_proc_amp.h"

namespace vexmira::media::testing {
namespace {

class ProcAmpTest : public MediaTest {
 protected:
  // Binds the named device and asks it for IAMVideoProcAmp; the pointer stays empty when the
  // device has none, which the last test relies on.
  ComPtr<IAMVideoProcAmp> AmpOf(const char16_t* name) {
    ComPtr<IAMVideoProcAmp> amp;
    FindDevice(name).As(&amp);
    return amp;
  }
};

TEST_F(ProcAmpTest, RangesValuesAndChangesAreTheDevices) {
  // Brightness lists auto, so its caps hold both Manual and Auto while its current flags report
  // Manual alone; hue is not listed, so GetRange on it gives E_PROP_ID_UNSUPPORTED.
  UseDevices(R"({"video": [{"description": "Cam", "procAmp": {
      "brightness": {"min": -64, "max": 64, "step": 2, "default": 0, "value": 12, "auto": true},
      "contrast": {"min": 0, "max": 95, "default": 32},
      "saturation": {"min": 0, "max": 200, "default": 100}}}]})");
  auto amp = AmpOf(u"Cam");
  ASSERT_TRUE(amp);
  LONG minimum = 0, maximum = 0, step = 0, defaultValue = 0, caps = 0;
  ASSERT_EQ(amp->GetRange(VideoProcAmp_Brightness, &minimum, &maximum, &step, &defaultValue, &caps), S_OK);
  EXPECT_EQ(minimum, -64);
  EXPECT_EQ(maximum, 64);
  EXPECT_EQ(step, 2);
  EXPECT_EQ(defaultValue, 0);
  EXPECT_EQ(caps, VideoProcAmp_Flags_Manual | VideoProcAmp_Flags_Auto);
  LONG value = 0, flags = 0;
  ASSERT_EQ(amp->Get(VideoProcAmp_Brightness, &value, &flags), S_OK);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(flags, VideoProcAmp_Flags_Manual);
  // 95 is the contrast maximum, so 90 is accepted and 96 refused, and the refused Set leaves 90 in
  // place.
  EXPECT_EQ(amp->Set(VideoProcAmp_Contrast, 90, VideoProcAmp_Flags_Manual), S_OK);
  EXPECT_EQ(amp->Set(VideoProcAmp_Contrast, 96, VideoProcAmp_Flags_Manual), E_INVALIDARG);
  ASSERT_EQ(amp->Get(VideoProcAmp_Contrast, &value, &flags), S_OK);
  EXPECT_EQ(value, 90);
  // The value lives in the device: another handle sees it.
  ASSERT_EQ(AmpOf(u"Cam")->Get(VideoProcAmp_Contrast, &value, &flags), S_OK);
  EXPECT_EQ(value, 90);
  EXPECT_EQ(amp->GetRange(VideoProcAmp_Hue, &minimum, &maximum, &step, &defaultValue, &caps), E_PROP_ID_UNSUPPORTED);
}

TEST_F(ProcAmpTest, GetRangeAndGetCanFailPerProperty) {
  // The failure flags act per property and per call: brightness fails only GetRange, while
  // contrast still gives its range and fails only Get.
  UseDevices(R"({"video": [{"description": "Cam", "procAmp": {
      "brightness": {"getRangeFails": true}, "contrast": {"getFails": true}}}]})");
  auto amp = AmpOf(u"Cam");
  ASSERT_TRUE(amp);
  LONG minimum = 0, maximum = 0, step = 0, defaultValue = 0, caps = 0, value = 0, flags = 0;
  EXPECT_TRUE(FAILED(amp->GetRange(VideoProcAmp_Brightness, &minimum, &maximum, &step, &defaultValue, &caps)));
  EXPECT_EQ(amp->GetRange(VideoProcAmp_Contrast, &minimum, &maximum, &step, &defaultValue, &caps), S_OK);
  EXPECT_TRUE(FAILED(amp->Get(VideoProcAmp_Contrast, &value, &flags)));
}

TEST_F(ProcAmpTest, AnAmplifierIsOfferedOnlyWhenTheDeviceHasOne) {
  // An empty procAmp object is enough for the device to offer the interface, but with no
  // properties listed every GetRange on it fails.
  UseDevices(R"({"video": [{"description": "Plain"}, {"description": "Empty", "procAmp": {}}]})");
  EXPECT_FALSE(AmpOf(u"Plain"));
  auto empty = AmpOf(u"Empty");
  ASSERT_TRUE(empty);
  LONG minimum = 0, maximum = 0, step = 0, defaultValue = 0, caps = 0;
  EXPECT_TRUE(FAILED(empty->GetRange(VideoProcAmp_Saturation, &minimum, &maximum, &step, &defaultValue, &caps)));
}

}  // namespace
}  // namespace vexmira::media::testing
