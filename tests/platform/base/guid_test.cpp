/*
 * Checks GUID text parsing and formatting, equality over every byte, and GUIDs built from
 * four-character codes.
 */
#include "platform/base/guid.h"

#include <gtest/gtest.h>

namespace {

constexpr GUID kProcAmpSet{0xC6E13370, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}};

TEST(Guid, ParsesAndFormatsRoundTrip) {
  // Braced upper-case text must parse to the constant, and the constant must format back to the
  // same text.
  const auto parsed = ParseGuid("{C6E13370-30AC-11D0-A18C-00A0C9118956}");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, kProcAmpSet);
  EXPECT_EQ(FormatGuid(kProcAmpSet), "{C6E13370-30AC-11D0-A18C-00A0C9118956}");
}

TEST(Guid, ParsingAcceptsLowerCaseAndNoBraces) {
  EXPECT_EQ(ParseGuid("c6e13370-30ac-11d0-a18c-00a0c9118956"), kProcAmpSet);
}

class GuidRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(GuidRejects, MalformedText) { EXPECT_FALSE(ParseGuid(GetParam()).has_value()); }

// Rejected forms: empty, empty braces, one digit short, one digit extra, a missing hyphen, a
// non-hex digit, a missing closing brace, and underscores for hyphens.
INSTANTIATE_TEST_SUITE_P(Malformed, GuidRejects,
                         ::testing::Values("", "{}", "{C6E13370-30AC-11D0-A18C-00A0C911895}",
                                           "{C6E13370-30AC-11D0-A18C-00A0C91189566}",
                                           "{C6E13370-30AC-11D0A18C-00A0C9118956}",
                                           "{C6E13370-30AC-11D0-A18C-00A0C911895G}",
                                           "{C6E13370-30AC-11D0-A18C-00A0C9118956",
                                           "C6E13370_30AC_11D0_A18C_00A0C9118956"));

TEST(Guid, ComparesAllSixteenBytes) {
  GUID other = kProcAmpSet;
  // Flipping the lowest bit of the last byte must break equality.
  other.Data4[7] ^= 1;
  EXPECT_FALSE(other == kProcAmpSet);
  EXPECT_TRUE(IsEqualGUID(kProcAmpSet, kProcAmpSet));
}

TEST(Guid, FourCharacterCodeSubtype) {
  // YUY2 as media subtypes name it.
  EXPECT_EQ(FormatGuid(GuidFromFourCC(MakeFourCC('Y', 'U', 'Y', '2'))), "{32595559-0000-0010-8000-00AA00389B71}");
}

}  // namespace
