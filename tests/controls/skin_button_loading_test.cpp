// Loading a skin button's images from a skin's files and from resources:
// which file fills which state, the fallbacks for missing ones, the settings'
// ranges, and the window shape and size a mask gives.

#include <ostream>

#include "skin_button_test_support.h"
#include "support/temp_dir.h"

namespace {

using namespace controls_test;

// A 40 x 20 place, the size of every skin file image, so a stretched image maps one to one; the
// point (30, 30) that the tests hover and press on falls inside it.
constexpr RECT kPlace{20, 20, 60, 40};
constexpr int kId = 1002;
// Plain button face, the colour the fallback cases expect where no image is drawn.
const COLORREF kFace = GetSysColor(COLOR_BTNFACE);

// A skin directory with flat 40 x 20 images and a description file.
class SkinFiles {
 public:
  // Five flat images, one per state colour, plus a mask whose left half is black; a later test
  // relies on the right half being cut out of the window.
  SkinFiles() {
    WriteImage("normal.bmp", Solid(kNormalColour));
    WriteImage("down.bmp", Solid(kDownColour));
    WriteImage("over.bmp", Solid(kOverColour));
    WriteImage("disabled.bmp", Solid(kDisabledColour));
    WriteImage("focus.bmp", Solid(kFocusColour));
    // The key colour in the right half.
    WriteImage("mask.bmp", [](int x, int) { return x < 20 ? RGB(0, 0, 0) : kSkinButtonMaskKey; });
    // gone.bmp in MissingFiles is never written. NoMask's Normal key points at over.bmp, so its
    // image can be told apart from Full's. No section is named Absent, which one fallback case
    // needs.
    m_description = m_dir.Write("skin/test.ini",
                                "[General]\n"
                                "Type=bmp\n"
                                "[Full]\n"
                                "Normal=normal.bmp\nDown=down.bmp\nOver=over.bmp\nDisabled=disabled.bmp\n"
                                "Focus=focus.bmp\nMask=mask.bmp\n"
                                "[NoDisabled]\n"
                                "Normal=normal.bmp\nDown=down.bmp\n"
                                "[MissingFiles]\n"
                                "Normal=normal.bmp\nDown=gone.bmp\nMask=gone.bmp\n"
                                "[NoMask]\n"
                                "Normal=over.bmp\nDown=down.bmp\n");
  }
  // The stored description path, passed to SetSkinFromFiles as its description argument.
  const std::string& Description() const { return m_description; }
  // The skin directory, with or without its trailing separator.
  std::string Directory(bool trailingSeparator = true) const {
    // One test passes false here to show that a directory without a trailing slash still loads.
    return m_dir.Path("skin") + (trailingSeparator ? "/" : "");
  }

 private:
  // Every image is 40 x 20, so each one fills kPlace at 1:1 when stretched.
  void WriteImage(const char* name, const Picture& picture) {
    const auto bytes = BitmapFileBytes(40, 20, picture);
    m_dir.Write(std::string("skin/") + name, std::string(bytes.begin(), bytes.end()));
  }

  // Holds skin/ and the description file, and lives as long as the fixture.
  TempDir m_dir;
  std::string m_description;
};

// gtest builds a new fixture for each test, so each test gets its own SkinFiles directory.
class SkinButtonLoadingTest : public SkinButtonTest {
 protected:
  // Samples button pixel (10, 10), which lies in the Full mask's black left half, so it stays
  // visible when the right half is cut out.
  COLORREF Centre(const CxSkinButton& button) { return Pixel(button.m_hWnd, 10, 10); }
  SkinFiles files;
};

// The states are entered so that each one's image takes over from the last: focus, then hover over
// the focused button, then press, then disabled once the press has ended.
TEST_F(SkinButtonLoadingTest, EachKeyOfTheSectionFillsItsState) {
  CxSkinButton& button = AddButton(BS_PUSHBUTTON, kPlace, kId);
  button.SetSkinFromFiles("Full", files.Description(), files.Directory(), "bmp", kStretch, 0, 0);
  Flush();
  EXPECT_EQ(Centre(button), kNormalColour);
  button.SetFocus();
  Flush();
  EXPECT_EQ(Centre(button), kFocusColour);
  MovePointer(30, 30);
  Flush();
  EXPECT_EQ(Centre(button), kOverColour);
  Press(30, 30);
  Flush();
  EXPECT_EQ(Centre(button), kDownColour);
  // The release is made and messages are pumped first, so the press has ended before the button is
  // disabled.
  Release(30, 30);
  Pump();
  button.EnableWindow(FALSE);
  Flush();
  EXPECT_EQ(Centre(button), kDisabledColour);
}

// Both variants, the missing trailing slash and the upper-case type, must load the same Full
// section as the test above.
TEST_F(SkinButtonLoadingTest, TheDirectoryMayLackItsTrailingSeparatorAndTheTypeAnyLetterCase) {
  CxSkinButton& button = AddButton(BS_PUSHBUTTON, kPlace, kId);
  button.SetSkinFromFiles("Full", files.Description(), files.Directory(false), "BMP", kStretch, 0, 0);
  Flush();
  EXPECT_EQ(Centre(button), kNormalColour);
}

// One fallback case. PrintTo makes gtest print the case name instead of the struct's bytes.
struct MissingCase {
  const char* name;
  const char* section;
  const char* type;
  bool disable;
  bool press;
  COLORREF expected;
  friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

// NoDisabled has no Disabled key, MissingFiles names a Down file that was never written, Absent is
// not a section of the file, and jpg is a type that loads nothing from Full.
const MissingCase kMissing[] = {
    {"NoDisabledKeyShowsTheNormalImageWhenDisabled", "NoDisabled", "bmp", true, false, kNormalColour},
    {"MissingDownFileIsButtonFaceWhenPressed", "MissingFiles", "bmp", false, true, kFace},
    {"SectionTheFileLacksIsButtonFace", "Absent", "bmp", false, false, kFace},
    {"UnknownTypeLoadsNothing", "Full", "jpg", false, false, kFace},
};

class SkinButtonMissingTest : public SkinButtonLoadingTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(SkinButtonMissingTest, FallsBack) {
  const MissingCase& c = GetParam();
  CxSkinButton& button = AddButton(BS_PUSHBUTTON, kPlace, kId);
  // Every case uses the same description and directory; only the section and the type differ.
  button.SetSkinFromFiles(c.section, files.Description(), files.Directory(), c.type, kStretch, 0, 0);
  if (c.disable) button.EnableWindow(FALSE);
  // The press happens before Flush, so the sampled pixel shows the pressed state.
  if (c.press) Press(30, 30);
  Flush();
  EXPECT_EQ(Centre(button), c.expected);
  // Release and Pump run for every case, so a pressed button is let go before teardown.
  Release(30, 30);
  Pump();
}

// Each test's name is its case's name field.
INSTANTIATE_TEST_SUITE_P(Fallbacks, SkinButtonMissingTest, ::testing::ValuesIn(kMissing),
                         [](const auto& test) { return std::string(test.param.name); });

// Which of the button's pixels the shape covers, by the window under each.
std::vector<bool> Shape(const RECT& place, HWND button) {
  // Hit-tests each point of place row by row from the top-left, so index (y - top) * width + (x -
  // left) holds that point; an entry is false where another window, such as the dialog behind a
  // cut-out pixel, is found.
  std::vector<bool> inside;
  for (LONG y = place.top; y < place.bottom; ++y)
    for (LONG x = place.left; x < place.right; ++x) inside.push_back(WindowFromPoint(POINT{x, y}) == button);
  return inside;
}

// A mask of 8 x 6 pixels whose key-coloured pixels make a staircase.
bool StairKey(int x, int y) { return x > y + 2 || (x == 0 && y == 5); }
constexpr WORD kStairMaskId = 61020;

TEST_F(SkinButtonLoadingTest, MaskBecomesTheWindowShapePixelForPixel) {
  // StairKey cuts columns 3 to 7 in row 0 (x > 2) and only column 7 in row 4 (x > 6). In row 5 the
  // first rule cuts nothing, and the second rule adds the single pixel (0, 5).
  RegisterPicture(kStairMaskId, 8, 6, [](int x, int y) { return StairKey(x, y) ? kSkinButtonMaskKey : RGB(0, 0, 0); });
  // An 8 x 6 place is the mask's own size, so each mask pixel maps to exactly one button pixel.
  const RECT place{30, 30, 38, 36};
  TestButton& button = AddButton(BS_PUSHBUTTON, place, kId);
  // Only a normal image and the mask are given, so the shape comes from the mask alone.
  button.SetSkinFromResources(kNormalId, 0, 0, 0, 0, kStairMaskId, kStretch, 0, 0);
  ASSERT_NE(button.Region(), nullptr);
  const std::vector<bool> shape = Shape(place, button.m_hWnd);
  // y * 8 + x matches Shape's row-major order for a place 8 pixels wide; a pixel must be inside
  // exactly when the mask did not key it.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(shape[static_cast<size_t>(y * 8 + x)], !StairKey(x, y)) << "at " << x << "," << y;
}

TEST_F(SkinButtonLoadingTest, ASectionWithoutMaskKeepsTheEarlierShapeButDrawsUnmasked) {
  CxSkinButton& button = AddButton(BS_PUSHBUTTON, kPlace, kId);
  button.SetSkinFromFiles("Full", files.Description(), files.Directory(), "bmp", kStretch, 0, 0);
  // Shapes are read right after each load, with no Flush, so the region set by loading is what
  // gets compared.
  const std::vector<bool> masked = Shape(kPlace, button.m_hWnd);
  // Button point (30, 10) is in the mask's key-coloured right half, so the dialog under it is hit.
  EXPECT_EQ(WindowFromPoint(POINT{kPlace.left + 30, kPlace.top + 10}), dialog->m_hWnd);
  button.SetSkinFromFiles("NoMask", files.Description(), files.Directory(), "bmp", kStretch, 0, 0);
  // NoMask has no Mask key, yet the region made from Full stays.
  EXPECT_EQ(Shape(kPlace, button.m_hWnd), masked);
  // A mask file that is missing leaves the shape too.
  button.SetSkinFromFiles("MissingFiles", files.Description(), files.Directory(), "bmp", kStretch, 0, 0);
  EXPECT_EQ(Shape(kPlace, button.m_hWnd), masked);
  // Loading NoMask again after MissingFiles shows its newly loaded normal image at (10, 10), a
  // point the kept shape still covers.
  button.SetSkinFromFiles("NoMask", files.Description(), files.Directory(), "bmp", kStretch, 0, 0);
  Flush();
  EXPECT_EQ(Pixel(button.m_hWnd, 10, 10), kOverColour);  // NoMask's normal image
}

constexpr WORD kWideMaskId = 61021;

TEST_F(SkinButtonLoadingTest, NaturalSizeWithAMaskTakesTheMasksSizeAndKeepsItsPlace) {
  // A black mask keys no pixel, so only its 40 x 20 size matters here.
  RegisterPicture(kWideMaskId, 40, 20, Solid(RGB(0, 0, 0)));
  // The button is created 70 x 30. With kNaturalSize it shrinks to the mask's 40 x 20 and keeps
  // its top-left (15, 25), giving {15, 25, 55, 45}.
  CxSkinButton& button = AddButton(BS_PUSHBUTTON, RECT{15, 25, 85, 55}, kId);
  button.SetSkinFromResources(kNormalId, 0, 0, 0, 0, kWideMaskId, kNaturalSize, 0, 0);
  RECT r;
  button.GetWindowRect(&r);
  EXPECT_EQ(r, (RECT{15, 25, 55, 45}));
  // Stretched, the button keeps its size.
  CxSkinButton& other = AddButton(BS_PUSHBUTTON, RECT{100, 25, 170, 55}, kId + 1);
  other.SetSkinFromResources(kNormalId, 0, 0, 0, 0, kWideMaskId, kStretch, 0, 0);
  other.GetWindowRect(&r);
  EXPECT_EQ(r, (RECT{100, 25, 170, 55}));
}

constexpr WORD kTwoPixelId = 61022;
constexpr COLORREF kLeftColour = RGB(250, 0, 0);
constexpr COLORREF kRightColour = RGB(0, 0, 250);

struct ModeCase {
  const char* name;
  std::int16_t drawMode;
  COLORREF third;  // the button's pixel (2, 0), beyond the 2 x 1 image
  friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

// The button is 6 x 2 and the image 2 x 1. Stretched, pixel 2 maps to image column 2 / 3 = 0;
// tiled, it maps to 2 % 2 = 0; so both show the left colour. At natural size pixel 2 lies beyond
// the image and shows the dialog's backdrop at (60 + 2, 20).
const ModeCase kModes[] = {
    {"SevenTiles", 7, kLeftColour},
    {"TwoTiles", 2, kLeftColour},
    {"MinusThreeIsNaturalSize", -3, Backdrop(62, 20)},
    {"OneStretches", 1, kLeftColour},
};

// Uses the plain fixture, because these cases load only resources, not skin files.
class SkinButtonModeTest : public SkinButtonTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SkinButtonModeTest, DrawModeOutsideItsRangeIsClamped) {
  RegisterPicture(kTwoPixelId, 2, 1, [](int x, int) { return x == 0 ? kLeftColour : kRightColour; });
  CxSkinButton& button = AddButton(BS_PUSHBUTTON, RECT{60, 20, 66, 22}, kId);
  button.SetSkinFromResources(kTwoPixelId, 0, 0, 0, 0, 0, GetParam().drawMode, 0, 0);
  Flush();
  // Pixel 0 is the left colour in every mode, so only pixel 2 tells the modes apart.
  EXPECT_EQ(Pixel(button.m_hWnd, 0, 0), kLeftColour);
  EXPECT_EQ(Pixel(button.m_hWnd, 2, 0), GetParam().third);
}

INSTANTIATE_TEST_SUITE_P(Modes, SkinButtonModeTest, ::testing::ValuesIn(kModes),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SkinButtonLoadingTest, NegativeFocusMarginMeansNone) {
  TestButton& button = AddButton(BS_PUSHBUTTON, kPlace, kId);
  // A margin of -5 is stored as 0, so no dotted rectangle is drawn and every pixel of the focused
  // 40 x 20 button keeps the focus colour.
  button.SetSkinFromResources(kNormalId, 0, 0, 0, kFocusId, 0, kStretch, 0, -5);
  EXPECT_EQ(button.FocusMargin(), 0);
  button.SetFocus();
  Flush();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(Pixel(button.m_hWnd, x, y), kFocusColour) << "at " << x << "," << y;
}

TEST_F(SkinButtonLoadingTest, ResourceIdsUseTheirLow16Bits) {
  CxSkinButton& button = AddButton(BS_PUSHBUTTON, kPlace, kId);
  // 0x10000 + kOverId differs from kOverId only above bit 15, so the over image is loaded as the
  // normal one.
  button.SetSkinFromResources(0x10000u + kOverId, 0, 0, 0, 0, 0, kStretch, 0, 0);
  Flush();
  EXPECT_EQ(Centre(button), kOverColour);
}

TEST_F(SkinButtonLoadingTest, ReloadingReplacesEveryImage) {
  CxSkinButton& button = AddButton(BS_PUSHBUTTON, kPlace, kId);
  GiveStateImages(button);
  Flush();
  // The reload gives only a normal image, the down one. The over image that GiveStateImages set is
  // dropped with the rest, so hovering still shows the down colour.
  button.SetSkinFromResources(kDownId, 0, 0, 0, 0, 0, kStretch, 0, 0);
  Flush();
  EXPECT_EQ(Centre(button), kDownColour);  // repainted without being asked
  MovePointer(30, 30);
  Flush();
  EXPECT_EQ(Centre(button), kDownColour);  // the old over image is gone
}

}  // namespace
