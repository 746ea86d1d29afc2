/*
 * Checks the format helpers. FrameTimeOfRateEntry turns a frame-rate list entry into a frame time,
 * SubtypeName gives media subtypes short names, and IsListedCapability and FormatLabel decide
 * which capabilities are offered and how they are labelled.
 */
#include "frames/format_names.h"

#include <gtest/gtest.h>

#include "platform/media/media_type.h"

namespace {

struct RateCase {
  int index;
  std::int64_t frameTime;
};
// Lets googletest name a failing case by its entry instead of dumping raw bytes.
void PrintTo(const RateCase& c, std::ostream* out) { *out << "entry " << c.index; }

class FrameTime : public ::testing::TestWithParam<RateCase> {};

TEST_P(FrameTime, FollowsTheFrameRateList) {
  EXPECT_EQ(FrameTimeOfRateEntry(GetParam().index), GetParam().frameTime);
}

// Entries 0..5 each have their own frame time. The out-of-range −1 falls back to entry 0's value
// of 333333.
INSTANTIATE_TEST_SUITE_P(Entries, FrameTime,
                         ::testing::Values(RateCase{0, 333333}, RateCase{1, 2000000}, RateCase{2, 1000000},
                                           RateCase{3, 666666}, RateCase{4, 500000}, RateCase{5, 400000},
                                           RateCase{-1, 333333}));

struct SubtypeCase {
  GUID subtype;
  const char* name;
};
void PrintTo(const SubtypeCase& c, std::ostream* out) { *out << c.name; }

class Subtype : public ::testing::TestWithParam<SubtypeCase> {};

TEST_P(Subtype, HasItsShortName) { EXPECT_EQ(SubtypeName(GetParam().subtype), GetParam().name); }

// A GUID that is not one of the named subtypes, here FORMAT_VideoInfo, gets "UNKNOWN".
INSTANTIATE_TEST_SUITE_P(Names, Subtype,
                         ::testing::Values(SubtypeCase{MEDIASUBTYPE_YUY2, "YUY2"}, SubtypeCase{MEDIASUBTYPE_MJPG, "MJPG"},
                                           SubtypeCase{MEDIASUBTYPE_RGB24, "RGB24"},
                                           SubtypeCase{MEDIASUBTYPE_RGB32, "RGB32"},
                                           SubtypeCase{MEDIASUBTYPE_RGB555, "RGB555"},
                                           SubtypeCase{MEDIASUBTYPE_RGB565, "RGB565"},
                                           SubtypeCase{MEDIASUBTYPE_RGB8, "RGB8"},
                                           SubtypeCase{FORMAT_VideoInfo, "UNKNOWN"}));

// YUY2 is listed up to a width of exactly 800, RGB24 is never listed, and the label ends with a
// space.
TEST(FormatList, OffersNeitherRgb24NorSizesWiderThan800) {
  EXPECT_TRUE(IsListedCapability(MEDIASUBTYPE_YUY2, 800));
  EXPECT_FALSE(IsListedCapability(MEDIASUBTYPE_YUY2, 801));
  EXPECT_FALSE(IsListedCapability(MEDIASUBTYPE_RGB24, 320));
  EXPECT_TRUE(IsListedCapability(MEDIASUBTYPE_RGB32, 320));
  EXPECT_EQ(FormatLabel(640, 480), "640 x 480 ");
}

}  // namespace
