/*
 * Tests reading one skin's description file: the General section's image type, background and key
 * colour components, the image names of a button section, joining a skin directory with a file
 * name, and ReadProfileText. Missing files, sections or keys come back as empty text or zero
 * rather than as errors.
 */
#include "skin/skin_description.h"

#include <gtest/gtest.h>

#include <string>

#include "skin/profile_text.h"
#include "support/temp_dir.h"

namespace {

TEST(SkinDescription, ReadsGeneralSection) {
  TempDir dir;
  const std::string file = dir.Write("s/skin.ini",
                                     "[General]\nType=PNG\nBackground=back.png\nRed=511\nGreen=0\nBlue=255\n"
                                     "[Close]\nNormal=close.png\nDown=close_down.png\nMask=close_mask.png\n");
  CSkinDescription description;
  description.Read(file);
  EXPECT_EQ(description.Type, "PNG");
  EXPECT_EQ(description.Background, "back.png");
  EXPECT_EQ(description.Red, 511);
  EXPECT_EQ(description.Blue, 255);
  // Only the low eight bits of a component count: 511 keys like 255.
  EXPECT_EQ(description.KeyColour(), 0x00FF00FFu);
}

TEST(SkinDescription, MissingFileGivesEmptyValues) {
  CSkinDescription description;
  description.Read("/no/such/vexmira/skin.ini");
  EXPECT_EQ(description.Type, "");
  EXPECT_EQ(description.Red, 0);
  EXPECT_EQ(description.KeyColour(), 0u);
}

TEST(SkinImageSet, ReadsTheSixStatesEachEmptyWhenMissing) {
  TempDir dir;
  // Section and key names are written in other letter cases and are still matched against "Close"
  // and the state names.
  const std::string file = dir.Write("skin.ini", "[close]\nnormal=n.png\nOVER=o.png\nMask=m.png\n");
  CSkinImageSet images;
  images.Read("Close", file);
  EXPECT_EQ(images.Normal, "n.png");
  EXPECT_EQ(images.Down, "");
  EXPECT_EQ(images.Over, "o.png");
  EXPECT_EQ(images.Disabled, "");
  EXPECT_EQ(images.Focus, "");
  EXPECT_EQ(images.Mask, "m.png");
}

TEST(ResolveSkinFile, PutsExactlyOneSeparatorBetweenDirectoryAndName) {
  TempDir dir;
  dir.Write("skin/a.png", "x");
  const std::string base = dir.Path("skin");
  // The directory with and without a trailing slash must both give a single slash before the name.
  for (const std::string& directory : {base, base + "/"}) {
    std::string out;
    EXPECT_TRUE(ResolveSkinFile(directory, "a.png", out));
    EXPECT_EQ(out, base + "/a.png");
  }
}

TEST(ResolveSkinFile, MissingFileIsFalseButThePathIsStillSet) {
  TempDir dir;
  std::string out;
  // The joined path is written even though no file is there, so callers can still report it.
  EXPECT_FALSE(ResolveSkinFile(dir.Path().string(), "none.png", out));
  EXPECT_EQ(out, dir.Path("none.png"));
}

TEST(ResolveSkinFile, EmptyNameLeavesTheOutputUntouched) {
  std::string out = "unchanged";
  // An empty name returns false before anything is joined, so out keeps its value.
  EXPECT_FALSE(ResolveSkinFile("/tmp", "", out));
  EXPECT_EQ(out, "unchanged");
}

TEST(ReadProfileText, EmptyWhenAnythingIsMissing) {
  TempDir dir;
  const std::string file = dir.Write("x.ini", "[A]\nk=v\n");
  EXPECT_EQ(ReadProfileText("A", "k", file), "v");
  EXPECT_EQ(ReadProfileText("A", "missing", file), "");
  EXPECT_EQ(ReadProfileText("B", "k", file), "");
  EXPECT_EQ(ReadProfileText("A", "k", dir.Path("none.ini")), "");
}

}  // namespace
