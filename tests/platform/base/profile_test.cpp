#include "platform/base/profile.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/temp_dir.h"

namespace {

std::string ReadText(const std::string& file, const char* section, const char* key, const char* def = "",
                     DWORD size = 1024) {
  std::string buffer(size, '\x7F');
  const DWORD copied = GetPrivateProfileStringA(section, key, def, buffer.data(), size, file.c_str());
  EXPECT_EQ(buffer[copied], '\0');
  return buffer.substr(0, copied);
}

class Profile : public ::testing::Test {
 protected:
  TempDir dir;
  std::string file = dir.Write("a.ini",
                               "; comment\r\n"
                               "[General]\r\n"
                               "  Total = 3  \r\n"
                               "Name=\"quoted value\"\r\n"
                               "Empty=\r\n"
                               "noequals\r\n"
                               "[ Second ]\n"
                               "key=second\n"
                               "[general]\n"
                               "Total=99\n");
};

TEST_F(Profile, SectionsAndKeysMatchWithoutCase) {
  EXPECT_EQ(ReadText(file, "GENERAL", "total"), "3");
  EXPECT_EQ(GetPrivateProfileIntA("general", "TOTAL", -5, file.c_str()), 3u);
  EXPECT_EQ(ReadText(file, "second", "KEY"), "second");
}

TEST_F(Profile, FirstSectionOfANameWins) { EXPECT_EQ(ReadText(file, "General", "Total"), "3"); }

TEST_F(Profile, QuotesAroundAValueAreRemoved) { EXPECT_EQ(ReadText(file, "General", "Name"), "quoted value"); }

TEST_F(Profile, MissingPiecesGiveTheDefault) {
  EXPECT_EQ(ReadText(file, "General", "Absent", "fallback"), "fallback");
  EXPECT_EQ(ReadText(file, "Nowhere", "Total", "fallback"), "fallback");
  EXPECT_EQ(ReadText(dir.Path("missing.ini"), "General", "Total", "fallback"), "fallback");
  EXPECT_EQ(GetPrivateProfileIntA("General", "Absent", 42, file.c_str()), 42u);
  EXPECT_EQ(GetPrivateProfileIntA("General", "Empty", 42, file.c_str()), 42u);
  EXPECT_EQ(ReadText(file, "General", "Empty", "fallback"), "");
}

TEST_F(Profile, ValueIsCutToTheBuffer) {
  const std::string longFile = dir.Write("long.ini", "[s]\nk=" + std::string(1500, 'x') + "\n");
  EXPECT_EQ(ReadText(longFile, "s", "k", "", 1024), std::string(1023, 'x'));
  EXPECT_EQ(ReadText(longFile, "s", "k", "", 1), "");
  EXPECT_EQ(ReadText(file, "General", "Absent", "fallback", 4), "fal");
}

TEST_F(Profile, DirectoryInPlaceOfFileReadsAsEmpty) {
  EXPECT_EQ(ReadText(dir.Path().string(), "General", "Total", "d"), "d");
  EXPECT_EQ(GetPrivateProfileIntA("General", "Total", 7, dir.Path().string().c_str()), 7u);
}

TEST_F(Profile, BinaryJunkNeverBreaksTheReader) {
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 131 + 7) & 0xFF);
  const std::string junkFile = dir.Write("junk.ini", junk + std::string("\n[S]\nk=v\0w\n", 11) + junk);
  EXPECT_EQ(ReadText(junkFile, "S", "k"), "v");
  EXPECT_EQ(ReadText(junkFile, "S", "missing", "d"), "d");
}

struct IntCase {
  const char* text;
  int expected;
};

class ProfileInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(ProfileInt, ReadsLikeThePlatformReader) {
  EXPECT_EQ(static_cast<int>(ParseProfileInt(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileInt,
                         ::testing::Values(IntCase{"12", 12}, IntCase{"  7", 7}, IntCase{"-1", -1},
                                           IntCase{"+4", 4}, IntCase{"2x", 2}, IntCase{"abc", 0}, IntCase{"", 0},
                                           IntCase{"-", 0}, IntCase{"511", 511}, IntCase{"4294967297", 1}));

}  // namespace
