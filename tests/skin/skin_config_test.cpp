/*
 * Tests CSkinConfig::Load on a skin list file: a [General] section with Total and Current, then
 * caseN sections each holding Name, Directory and iniFile. An entry missing any of the three keys
 * is dropped without leaving a gap, entries are ordered by their section number, and section and
 * key names match in any letter case. A missing file still loads, with no skins, and CurrentIndex
 * turns the Current text into a number the way atoi does.
 */
#include "skin/skin_config.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace {

// An empty argument leaves its key out entirely, which is how the tests build incomplete entries.
std::string Entry(int n, const std::string& name, const std::string& dir, const std::string& ini) {
  std::string s = "[case" + std::to_string(n) + "]\n";
  if (!name.empty()) s += "Name=" + name + "\n";
  if (!dir.empty()) s += "Directory=" + dir + "\n";
  if (!ini.empty()) s += "iniFile=" + ini + "\n";
  return s;
}

class SkinConfigLoad : public ::testing::Test {
 protected:
  // Writes the text to skin/skin.cfg in the scratch directory; a failing Load is reported but the
  // config is still returned.
  CSkinConfig Load(const std::string& content) {
    CSkinConfig config;
    EXPECT_TRUE(config.Load(dir.Write("skin/skin.cfg", content)));
    return config;
  }
  TempDir dir;
};

TEST_F(SkinConfigLoad, ReadsTheHandWrittenExample) {
  const CSkinConfig config = Load(
      "[General]\nTotal=2\nCurrent=0\n"
      "[case0]\nName=Classic\nDirectory=classic\niniFile=classic.ini\n"
      "[case1]\nName=Night\nDirectory=night\niniFile=night.ini\n");
  EXPECT_EQ(config.Total, 2);
  // Current is kept as text; CurrentIndex does the conversion.
  EXPECT_EQ(config.Current, "0");
  ASSERT_EQ(config.Items.size(), 2u);
  EXPECT_EQ(config.Items[1].Name, "Night");
  EXPECT_EQ(config.Items[1].Directory, "night");
  EXPECT_EQ(config.Items[1].iniFile, "night.ini");
}

TEST_F(SkinConfigLoad, IncompleteEntryTakesNoIndex) {
  // Entry 1 has no iniFile, so C moves up to index 1 rather than leaving index 1 empty.
  const CSkinConfig config = Load("[General]\nTotal=3\n" + Entry(0, "A", "a", "a.ini") + Entry(1, "B", "b", "") +
                                  Entry(2, "C", "c", "c.ini"));
  ASSERT_EQ(config.Items.size(), 2u);
  EXPECT_EQ(config.Items[0].Name, "A");
  EXPECT_EQ(config.Items[1].Name, "C");
}

TEST_F(SkinConfigLoad, OnlyEntriesBelowTotalAreRead) {
  std::string content = "[General]\nTotal=2\n";
  // Five sections exist but Total is 2, so case2 to case4 are ignored.
  for (int i = 0; i < 5; ++i) content += Entry(i, "S" + std::to_string(i), "d", "i.ini");
  const CSkinConfig config = Load(content);
  ASSERT_EQ(config.Items.size(), 2u);
  EXPECT_EQ(config.Items[1].Name, "S1");
}

TEST_F(SkinConfigLoad, EntriesKeepTheOrderOfTheirNumbersNotOfTheFile) {
  const CSkinConfig config =
      Load("[General]\nTotal=3\n" + Entry(2, "Two", "d", "i") + Entry(0, "Zero", "d", "i") + Entry(1, "One", "d", "i"));
  ASSERT_EQ(config.Items.size(), 3u);
  EXPECT_EQ(config.Items[0].Name, "Zero");
  EXPECT_EQ(config.Items[2].Name, "Two");
}

TEST_F(SkinConfigLoad, NamesInOtherLetterCasesAreFound) {
  const CSkinConfig config = Load("[general]\nTOTAL=1\ncurrent=-1\n[CASE0]\nname=X\nDIRECTORY=x\nInIfIlE=x.ini\n");
  EXPECT_EQ(config.Total, 1);
  EXPECT_EQ(config.CurrentIndex(), -1);
  ASSERT_EQ(config.Items.size(), 1u);
}

TEST_F(SkinConfigLoad, MissingFileOrGeneralSectionGivesNoSkins) {
  CSkinConfig missing;
  // Load returns true for a missing file and leaves every field empty.
  EXPECT_TRUE(missing.Load(dir.Path("nowhere/skin.cfg")));
  EXPECT_EQ(missing.Total, 0);
  EXPECT_EQ(missing.Current, "");
  EXPECT_TRUE(missing.Items.empty());

  const CSkinConfig noGeneral = Load(Entry(0, "A", "a", "a.ini"));
  EXPECT_EQ(noGeneral.Total, 0);
  EXPECT_TRUE(noGeneral.Items.empty());
}

TEST_F(SkinConfigLoad, HugeTotalReadsOnlyTheSectionsThatExist) {
  const CSkinConfig config =
      Load("[General]\nTotal=2147483647\n" + Entry(0, "A", "a", "a.ini") + Entry(2000000000, "Far", "f", "f.ini"));
  ASSERT_EQ(config.Items.size(), 2u);
  EXPECT_EQ(config.Items[1].Name, "Far");
}

TEST_F(SkinConfigLoad, NegativeTotalExaminesNothing) {
  const CSkinConfig config = Load("[General]\nTotal=-3\n" + Entry(0, "A", "a", "a.ini"));
  // A negative Total is kept as read but no section is examined.
  EXPECT_EQ(config.Total, -3);
  EXPECT_TRUE(config.Items.empty());
}

TEST_F(SkinConfigLoad, LongValueKeepsItsFirst1023Characters) {
  const CSkinConfig config = Load("[General]\nTotal=1\n" + Entry(0, std::string(1500, 'n'), "d", "i.ini"));
  ASSERT_EQ(config.Items.size(), 1u);
  // A 1500-character name is cut to its first 1023 characters.
  EXPECT_EQ(config.Items[0].Name, std::string(1023, 'n'));
}

struct CurrentCase {
  const char* text;
  int index;
};

class SkinConfigCurrent : public ::testing::TestWithParam<CurrentCase> {};

TEST_P(SkinConfigCurrent, ParsesLikeAtoi) {
  CSkinConfig config;
  config.Current = GetParam().text;
  EXPECT_EQ(config.CurrentIndex(), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinConfigCurrent,
                         ::testing::Values(CurrentCase{"abc", 0}, CurrentCase{"2x", 2}, CurrentCase{"-1", -1},
                                           CurrentCase{"", 0}, CurrentCase{" 3", 3}));

}  // namespace
