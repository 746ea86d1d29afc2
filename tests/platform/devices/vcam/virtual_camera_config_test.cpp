#include "platform/devices/vcam/virtual_camera_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/devices/vcam/virtual_camera.h"

namespace {

using Kind = VirtualCameraConfig::Kind;

struct GoodValue {
  const char* value;
  Kind kind;
  const char* path;
};

class GoodValues : public testing::TestWithParam<GoodValue> {};

TEST_P(GoodValues, Parse) {
  const VirtualCameraConfigResult result = ParseVirtualCameraConfig(GetParam().value);
  ASSERT_TRUE(result.config) << result.error;
  EXPECT_EQ(result.config->kind, GetParam().kind);
  EXPECT_EQ(result.config->path, GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Values, GoodValues,
                         testing::Values(GoodValue{"", Kind::Auto, ""}, GoodValue{"auto", Kind::Auto, ""},
                                         GoodValue{"none", Kind::None, ""},
                                         GoodValue{"v4l2:/dev/video7", Kind::V4l2, "/dev/video7"},
                                         GoodValue{"fifo:/tmp/cam.y4m", Kind::Y4mStream, "/tmp/cam.y4m"},
                                         GoodValue{"fifo:relative:name", Kind::Y4mStream, "relative:name"},
                                         GoodValue{"records:/tmp/cam.rec", Kind::RecordStream, "/tmp/cam.rec"}));

class BadValues : public testing::TestWithParam<const char*> {};

TEST_P(BadValues, AreRefusedWithTheChoices) {
  const VirtualCameraConfigResult result = ParseVirtualCameraConfig(GetParam());
  EXPECT_FALSE(result.config);
  EXPECT_NE(result.error.find("VEXMIRA_VCAM"), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(Values, BadValues, testing::Values("AUTO", "v4l2:", "fifo:", "records:", "pipe:/tmp/x", "/dev/video0"));

TEST(VirtualCameraFromEnvironment, NoneGivesNoCameraAndABadValueIsReported) {
  ::setenv("VEXMIRA_VCAM", "none", 1);
  EXPECT_FALSE(CreateVirtualCameraKsObjectFromEnvironment());
  ::setenv("VEXMIRA_VCAM", "sideways", 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CreateVirtualCameraKsObjectFromEnvironment());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("\"sideways\""), std::string::npos);
  ::setenv("VEXMIRA_VCAM", "records:/nonexistent-dir/x", 1);
  ComPtr<IKsObject> camera = CreateVirtualCameraKsObjectFromEnvironment();
  ASSERT_TRUE(camera);
  EXPECT_NE(camera->KsGetObjectHandle(), nullptr);
  ::unsetenv("VEXMIRA_VCAM");
}

}  // namespace
