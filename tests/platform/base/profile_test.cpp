/*
 * Tests the profile reader. GetPrivateProfileStringA and GetPrivateProfileIntA are run on files
 * written into a temporary directory, and ProfileDocument with its ProfileInt and ProfileString
 * helpers on in-memory text. The fixture writes one file that mixes CRLF and LF endings, a
 * comment, padded and quoted values, an empty value, a line without '=', a padded section header
 * and a repeated section. Most tests read that file through ReadText, which also checks that the
 * result is terminated. Special files (a directory, a named pipe), truncation to the buffer,
 * binary noise and integer parsing each get their own test.
 */
#include "platform/base/profile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <future>
#include <string>

#include "support/temp_dir.h"

namespace {

// Reads one value through GetPrivateProfileStringA into a buffer of size bytes prefilled with
// 0x7F, so a terminator that was never written shows up. The check asserts that '\0' sits right
// after the copied characters, and only those characters are returned.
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
  // The padded "  Total = 3  " must read as "3", and "[ Second ]" must be found as "second". The
  // later "[general]" with Total=99 is the repeated section that FirstSectionOfANameWins relies
  // on.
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
  // The integer reader returns an unsigned value, hence 3u; the default -5 is not used here.
  EXPECT_EQ(GetPrivateProfileIntA("general", "TOTAL", -5, file.c_str()), 3u);
  EXPECT_EQ(ReadText(file, "second", "KEY"), "second");
}

// The later "[general]" also holds Total, with 99; the earlier section's 3 must win.
TEST_F(Profile, FirstSectionOfANameWins) { EXPECT_EQ(ReadText(file, "General", "Total"), "3"); }

TEST_F(Profile, QuotesAroundAValueAreRemoved) { EXPECT_EQ(ReadText(file, "General", "Name"), "quoted value"); }

TEST_F(Profile, MissingPiecesGiveTheDefault) {
  EXPECT_EQ(ReadText(file, "General", "Absent", "fallback"), "fallback");
  EXPECT_EQ(ReadText(file, "Nowhere", "Total", "fallback"), "fallback");
  EXPECT_EQ(ReadText(dir.Path("missing.ini"), "General", "Total", "fallback"), "fallback");
  EXPECT_EQ(GetPrivateProfileIntA("General", "Absent", 42, file.c_str()), 42u);
  // An empty value counts as missing for the integer reader but not for the string reader, which
  // returns "" rather than the fallback.
  EXPECT_EQ(GetPrivateProfileIntA("General", "Empty", 42, file.c_str()), 42u);
  EXPECT_EQ(ReadText(file, "General", "Empty", "fallback"), "");
}

TEST_F(Profile, ValueIsCutToTheBuffer) {
  const std::string longFile = dir.Write("long.ini", "[s]\nk=" + std::string(1500, 'x') + "\n");
  // The size counts the terminator: 1500 characters into 1024 bytes keep 1023, and a size of 1
  // leaves only the terminator. A default is cut the same way, so "fallback" becomes "fal" in 4
  // bytes.
  EXPECT_EQ(ReadText(longFile, "s", "k", "", 1024), std::string(1023, 'x'));
  EXPECT_EQ(ReadText(longFile, "s", "k", "", 1), "");
  EXPECT_EQ(ReadText(file, "General", "Absent", "fallback", 4), "fal");
}

TEST_F(Profile, DirectoryInPlaceOfFileReadsAsEmpty) {
  // The temporary directory itself is passed as the file, and both readers give their defaults.
  EXPECT_EQ(ReadText(dir.Path().string(), "General", "Total", "d"), "d");
  EXPECT_EQ(GetPrivateProfileIntA("General", "Total", 7, dir.Path().string().c_str()), 7u);
}

// A named pipe in place of a profile (nobody writing to it) reads as empty at
// once instead of holding the reader forever.
TEST_F(Profile, NamedPipeInPlaceOfFileReadsAsEmptyWithoutWaiting) {
  const std::string pipe = dir.Path("skin.cfg");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The read runs on its own thread so that a reader blocked opening the pipe cannot hang the
  // test. The lambda holds pipe by reference, which stays valid because get() is reached before
  // the test returns.
  auto reading = std::async(std::launch::async, [&] { return GetPrivateProfileIntA("General", "Total", 7, pipe.c_str()); });
  if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Let the stuck reader go so the test ends with its failure.
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    ADD_FAILURE() << "reading a named pipe waited for a writer";
  }
  // 7 is the default, so the pipe read as holding no value.
  EXPECT_EQ(reading.get(), 7u);
}

// Lookups stay right after the document is moved (short texts live inside
// the string object itself, so positions must not be addresses).
TEST_F(Profile, MovedDocumentKeepsItsValues) {
  ProfileDocument first(std::string("[a]\nk=v\n"));
  ProfileDocument moved(std::move(first));
  ProfileDocument other(std::string("[b]\nx=y\n"));
  // Move assignment onto a document that already holds "[b]". SectionNames then shows only "a", so
  // nothing of the old content remains.
  other = std::move(moved);
  ASSERT_TRUE(other.Find("A", "K").has_value());
  EXPECT_EQ(*other.Find("A", "K"), "v");
  EXPECT_EQ(other.SectionNames(), (std::vector<std::string_view>{"a"}));
}

// Keys before any section belong to none; a later section of the same name
// adds nothing to the first.
TEST_F(Profile, KeysOutsideTheFirstSectionOfTheirNameAreNotSeen) {
  // "k=orphan" sits before any section. "[S]" matches "[s]" without regard to case, so its k=2 and
  // onlyLater=3 are ignored.
  const ProfileDocument document(std::string("k=orphan\n[s]\nk=1\n[S]\nk=2\nonlyLater=3\n"));
  EXPECT_EQ(document.Find("s", "k").value_or("none"), "1");
  EXPECT_FALSE(document.Find("s", "onlyLater").has_value());
  // The section is asked for as "S", so the lookup ignores case; 9 is the unused default.
  EXPECT_EQ(ProfileInt(document, "S", "k", 9), 1u);
  // Size 3 includes the terminator, so the default "dflt" comes back as "df".
  EXPECT_EQ(ProfileString(document, "s", "absent", "dflt", 3), "df");
}

TEST_F(Profile, BinaryJunkNeverBreaksTheReader) {
  std::string junk;
  // 4096 bytes of a fixed pattern. 131 is odd, so every run of 256 consecutive bytes holds each
  // byte value once, NULs and newlines included.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 131 + 7) & 0xFF);
  // The length 11 keeps the embedded NUL inside the value. The reader must stop there, giving "v",
  // and must find "[S]" even with noise on both sides.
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
  // The result is cast to int so that the negative case compares against a plain int.
  EXPECT_EQ(static_cast<int>(ParseProfileInt(GetParam().text)), GetParam().expected);
}

// Parsing skips leading spaces, takes an optional sign and stops at the first non-digit, so "2x"
// gives 2. Input with no digits ("abc", "", "-") gives 0. Values wrap modulo 2^32: 4294967297 is
// 2^32 + 1, giving 1.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileInt,
                         ::testing::Values(IntCase{"12", 12}, IntCase{"  7", 7}, IntCase{"-1", -1},
                                           IntCase{"+4", 4}, IntCase{"2x", 2}, IntCase{"abc", 0}, IntCase{"", 0},
                                           IntCase{"-", 0}, IntCase{"511", 511}, IntCase{"4294967297", 1}));

}  // namespace
