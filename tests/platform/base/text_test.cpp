/*
 * Tests the UTF-8 and UTF-16 converters. Text with characters inside and beyond the Basic
 * Multilingual Plane must round-trip, and malformed input in either direction must come out with
 * U+FFFD in place of each bad piece.
 */
#include "platform/base/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, RoundTripsBmpAndSupplementaryCharacters) {
  const std::string utf8 = "Cam\xC3\xA9ra \xE2\x82\xAC \xF0\x9F\x8E\xA5";  // "Caméra € 🎥"
  const std::u16string wide = WideFromUtf8(utf8);
  // The character beyond the BMP becomes a surrogate pair, two char16_t units, in the expected
  // string.
  EXPECT_EQ(wide, u"Cam\u00E9ra \u20AC \U0001F3A5");
  EXPECT_EQ(Utf8FromWide(wide), utf8);
}

struct BadUtf8 {
  std::string input;
  std::u16string expected;
};

class TextReplacesMalformedUtf8 : public ::testing::TestWithParam<BadUtf8> {};

TEST_P(TextReplacesMalformedUtf8, WithReplacementCharacter) {
  EXPECT_EQ(WideFromUtf8(GetParam().input), GetParam().expected);
}

// Each byte of an overlong, surrogate or out-of-range sequence gets its own replacement, so two,
// three and four bytes give two, three and four U+FFFD. A truncated lead byte at the end gives
// one.
INSTANTIATE_TEST_SUITE_P(Cases, TextReplacesMalformedUtf8,
                         ::testing::Values(BadUtf8{"a\xFF"
                                                   "b",
                                                   u"a\uFFFDb"},
                                           BadUtf8{"\xC3", u"\uFFFD"},                   // truncated
                                           BadUtf8{"\xC0\xAF", u"\uFFFD\uFFFD"},         // overlong
                                           BadUtf8{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // surrogate
                                           BadUtf8{"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}));

TEST(Text, LoneSurrogatesBecomeReplacementCharacters) {
  // 0xD800 is a high surrogate with no low one after it, and 0xDC00 is a low surrogate with none
  // before it; each becomes one replacement character.
  const std::u16string lone{u'a', char16_t{0xD800}, u'b', char16_t{0xDC00}};
  EXPECT_EQ(Utf8FromWide(lone), "a\xEF\xBF\xBD"
                                "b\xEF\xBF\xBD");
}

}  // namespace
