/*
 * Tests the parsing of VEXMIRA_VCAM values into destinations, the resolution of "auto" against
 * what is present, the choice of the camera's entry, and the environment-driven constructors built
 * on them. Parsed lists go through ResolveDestinations and then VirtualCameraEntryFor, so the
 * AutoSelection cases check the whole path from text to entry. The environment tests set and unset
 * process variables, so they depend on running one at a time.
 */
#include "platform/devices/vcam/virtual_camera_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/devices/vcam/virtual_camera.h"

namespace {

using Kind = VirtualCameraDestination::Kind;
using List = std::vector<VirtualCameraDestination>;

// One accepted value and the destinations it must parse to, in order.
struct GoodValue {
  const char* value;
  List destinations;
};

class GoodValues : public testing::TestWithParam<GoodValue> {};

TEST_P(GoodValues, Parse) {
  const VirtualCameraConfigResult result = ParseVirtualCameraConfig(GetParam().value);
  ASSERT_TRUE(result.config) << result.error;
  EXPECT_EQ(result.config->destinations, GetParam().destinations);
}

// Per these cases, an empty value means auto and none means no destination. Text after the first
// colon is kept whole ("relative:name"). Spaces around entries are trimmed but kept inside paths.
// A repeated entry is kept once, at its first position.
INSTANTIATE_TEST_SUITE_P(
    Values, GoodValues,
    testing::Values(GoodValue{"", {{Kind::Auto, ""}}}, GoodValue{"auto", {{Kind::Auto, ""}}}, GoodValue{"none", {}},
                    GoodValue{"v4l2:/dev/video7", {{Kind::V4l2, "/dev/video7"}}},
                    GoodValue{"pipewire", {{Kind::PipeWire, ""}}},
                    GoodValue{"fifo:/tmp/cam.y4m", {{Kind::Y4mStream, "/tmp/cam.y4m"}}},
                    GoodValue{"fifo:relative:name", {{Kind::Y4mStream, "relative:name"}}},
                    GoodValue{"records:/tmp/cam.rec", {{Kind::RecordStream, "/tmp/cam.rec"}}},
                    GoodValue{"v4l2:/dev/video10,pipewire", {{Kind::V4l2, "/dev/video10"}, {Kind::PipeWire, ""}}},
                    GoodValue{" pipewire , records:/tmp/a b ,fifo:/tmp/y",
                              {{Kind::PipeWire, ""}, {Kind::RecordStream, "/tmp/a b"}, {Kind::Y4mStream, "/tmp/y"}}},
                    GoodValue{"pipewire,pipewire,auto", {{Kind::PipeWire, ""}, {Kind::Auto, ""}}}));

class BadValues : public testing::TestWithParam<const char*> {};

// Every refused value must give an error that names VEXMIRA_VCAM.
TEST_P(BadValues, AreRefusedWithTheChoices) {
  const VirtualCameraConfigResult result = ParseVirtualCameraConfig(GetParam());
  EXPECT_FALSE(result.config);
  EXPECT_NE(result.error.find("VEXMIRA_VCAM"), std::string::npos) << result.error;
}

// Refused here: keywords in another letter case, kinds with no path, unknown kinds, bare paths,
// empty entries from stray commas, and none combined with anything. pipewire,PipeWire shows that
// duplicate removal does not hide a case mismatch.
INSTANTIATE_TEST_SUITE_P(Values, BadValues,
                         testing::Values("AUTO", "v4l2:", "fifo:", "records:", "pipe:/tmp/x", "/dev/video0",
                                         "pipewire,", ",pipewire", "pipewire,,fifo:/x", "none,pipewire",
                                         "pipewire,PipeWire"));

// A value, the two presence flags, the destinations it must resolve to, and the entry expected for
// them. name becomes the test's name.
struct AutoCase {
  const char* name;
  const char* value;
  PresentDestinations present;
  List destinations;
  std::optional<std::string> entry;
};

class AutoSelection : public testing::TestWithParam<AutoCase> {};

TEST_P(AutoSelection, PublishesToWhatIsPresentAndListsAnEntryOnlyWhereNoNodeCarriesTheLabel) {
  const VirtualCameraConfigResult parsed = ParseVirtualCameraConfig(GetParam().value);
  ASSERT_TRUE(parsed.config) << parsed.error;
  const List resolved = ResolveDestinations(*parsed.config, GetParam().present);
  EXPECT_EQ(resolved, GetParam().destinations);
  EXPECT_EQ(VirtualCameraEntryFor(resolved, GetParam().present), GetParam().entry);
}

const VirtualCameraDestination kByLabel{Kind::V4l2, ""};
const VirtualCameraDestination kPipeWire{Kind::PipeWire, ""};

// In these cases auto resolves to a path-less V4l2 destination at its own position, followed by
// PipeWire only when the second flag is set. The entry is absent when the first flag is set and
// that by-label destination is listed, or when no other destination is listed. Otherwise the entry
// is the text of the first destination other than the by-label one, as in NamedNode and
// AutoPlusRecords.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoSelection,
    testing::Values(
        AutoCase{"NothingPresent", "auto", {false, false}, {kByLabel}, std::nullopt},
        AutoCase{"LoopbackOnly", "auto", {true, false}, {kByLabel}, std::nullopt},
        AutoCase{"PipeWireOnly", "auto", {false, true}, {kByLabel, kPipeWire}, "pipewire"},
        AutoCase{"Both", "auto", {true, true}, {kByLabel, kPipeWire}, std::nullopt},
        AutoCase{"ExplicitPipeWire", "pipewire", {false, false}, {kPipeWire}, "pipewire"},
        AutoCase{"AutoPlusRecords", "auto,records:/r", {false, false}, {kByLabel, {Kind::RecordStream, "/r"}},
                 "records:/r"},
        AutoCase{"AutoTwiceWithPipeWire", "pipewire,auto", {false, true}, {kPipeWire, kByLabel}, "pipewire"},
        AutoCase{"NamedNode", "v4l2:/dev/video3,pipewire", {true, true}, {{Kind::V4l2, "/dev/video3"}, kPipeWire},
                 "v4l2:/dev/video3"},
        AutoCase{"None", "none", {true, true}, {}, std::nullopt}),
    [](const testing::TestParamInfo<AutoCase>& c) { return c.param.name; });

// "none" yields no object. An unparsable value also yields none, and its text is reported on
// stderr in quotes.
TEST(VirtualCameraFromEnvironment, NoneGivesNoCameraAndABadValueIsReported) {
  ::setenv("VEXMIRA_VCAM", "none", 1);
  EXPECT_FALSE(CreateVirtualCameraKsObjectFromEnvironment());
  ::setenv("VEXMIRA_VCAM", "sideways", 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CreateVirtualCameraKsObjectFromEnvironment());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("\"sideways\""), std::string::npos);
  ::setenv("VEXMIRA_VCAM", "records:/nonexistent-dir/x", 1);
  // A records destination in a directory that does not exist still yields an object with a handle,
  // with that destination as the entry.
  VirtualCameraSetup camera = CreateVirtualCameraFromEnvironment();
  ASSERT_TRUE(camera.object);
  EXPECT_NE(camera.object->KsGetObjectHandle(), nullptr);
  EXPECT_EQ(camera.entry, "records:/nonexistent-dir/x");
  ::unsetenv("VEXMIRA_VCAM");
}

// XDG_RUNTIME_DIR and PIPEWIRE_REMOTE point at nothing, so the PipeWire destination cannot
// connect. The failure is written to stderr, and the camera is still made, with the records
// destination as its entry.
TEST(VirtualCameraFromEnvironment, AnUnreachablePipeWireIsReportedAndLeftOut) {
  const char* runtime = ::getenv("XDG_RUNTIME_DIR");
  const std::string saved = runtime ? runtime : "";
  ::setenv("XDG_RUNTIME_DIR", "/nonexistent-vexmira-runtime", 1);
  ::setenv("PIPEWIRE_REMOTE", "vexmira-no-such-daemon", 1);
  ::setenv("VEXMIRA_VCAM", "pipewire,records:/nonexistent-dir/x", 1);
  testing::internal::CaptureStderr();
  VirtualCameraSetup camera = CreateVirtualCameraFromEnvironment();
  const std::string error = testing::internal::GetCapturedStderr();
  EXPECT_NE(error.find("pipewire"), std::string::npos) << error;
  EXPECT_TRUE(camera.object);
  EXPECT_EQ(camera.entry, "records:/nonexistent-dir/x");
  ::unsetenv("VEXMIRA_VCAM");
  ::unsetenv("PIPEWIRE_REMOTE");
  if (runtime) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

}  // namespace
