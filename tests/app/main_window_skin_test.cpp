// Skins on the main window: the configuration's current skin at start, the
// Skin menu and its check mark, and what a broken skin leaves.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "main_window_fixture.h"
#include "platform/gfx/sys_color.h"
#include "platform/ui/paint_functions.h"

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);

// A 24-bit bitmap file of `width` x `height`, the key colour in a 10 x 10
// top-left corner and grey elsewhere.
std::string BitmapFile(int width, int height) {
  const int stride = (width * 3 + 3) & ~3;
  const std::uint32_t pixels = static_cast<std::uint32_t>(stride * height);
  std::string file;
  auto put16 = [&](std::uint32_t v) { file += static_cast<char>(v & 0xFF), file += static_cast<char>((v >> 8) & 0xFF); };
  auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  file += "BM";
  put32(54 + pixels), put32(0), put32(54);
  put32(40), put32(static_cast<std::uint32_t>(width)), put32(static_cast<std::uint32_t>(height)), put16(1), put16(24);
  put32(0), put32(pixels), put32(2835), put32(2835), put32(0), put32(0);
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) {
      const bool key = x < 10 && row < 10;
      const COLORREF c = key ? kKey : RGB(90, 90, 90);
      file += static_cast<char>((c >> 16) & 0xFF), file += static_cast<char>((c >> 8) & 0xFF), file += static_cast<char>(c & 0xFF);
    }
    file.append(static_cast<std::size_t>(stride - width * 3), '\0');
  }
  return file;
}

class MainWindowSkin : public MainWindow {
 protected:
  // A file skin in skin/<name>/ with a background of the given size.
  void WriteSkin(const std::string& name, int width, int height) {
    dir.Write("skin/" + name + "/" + name + ".ini",
              "[General]\nType=bmp\nBackground=back.bmp\nRed=255\nGreen=0\nBlue=255\n");
    dir.Write("skin/" + name + "/back.bmp", BitmapFile(width, height));
  }
  void WriteConfig(const std::string& current, const std::vector<std::string>& names) {
    std::string text = "[General]\nTotal=" + std::to_string(names.size()) + "\nCurrent=" + current + "\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
      text += "[case" + std::to_string(i) + "]\nName=" + names[i] + "\nDirectory=" + names[i] + "\niniFile=" + names[i] + ".ini\n";
    }
    dir.Write("skin/skin.cfg", text);
  }
  SIZE WindowSize() const {
    RECT r{};
    window->GetWindowRect(&r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  POINT WindowPlace() const {
    RECT r{};
    window->GetWindowRect(&r);
    return POINT{r.left, r.top};
  }
  std::vector<std::string> SkinMenu() const {
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(window->m_hSkinMenu); ++i) {
      char text[64] = {};
      GetMenuStringA(window->m_hSkinMenu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      items.push_back(std::string(text) + "=" + std::to_string(GetMenuItemID(window->m_hSkinMenu, i)) +
                      ((GetMenuState(window->m_hSkinMenu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) ? "*" : ""));
    }
    return items;
  }
  // One quiet camera, so a start says nothing of its own.
  static constexpr const char* kOneCamera = R"({"realDevices": false, "video": [{"description": "Cam"}]})";
};

TEST_F(MainWindowSkin, WithoutConfigurationTheWindowKeepsItsOwnLook) {
  Start(kOneCamera);
  EXPECT_EQ(SkinMenu(), std::vector<std::string>{"Default=31*"});
  EXPECT_NE(WindowSize().cx, 513);
  EXPECT_EQ(window->GetStyle() & WS_VISIBLE, WS_VISIBLE);
}

TEST_F(MainWindowSkin, BuiltInSkinAtStartShapesTheWindow) {
  WriteConfig("-1", {"alpha"});
  WriteSkin("alpha", 120, 90);
  Start(kOneCamera);
  EXPECT_EQ(WindowSize().cx, 513);
  EXPECT_EQ(WindowSize().cy, 543);
  // Centred on the 1280 x 1024 screen.
  EXPECT_EQ(WindowPlace().x, 1280 / 2 - 513 / 2);
  EXPECT_EQ(WindowPlace().y, 1024 / 2 - 543 / 2);
  // No entry stands for the built-in skin, so nothing is checked.
  EXPECT_EQ(SkinMenu(), std::vector<std::string>{"Default=31"});
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window->m_hWnd, region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 256, 270));
  DeleteObject(region);
  EXPECT_TRUE(MessageBoxTexts().empty());
}

TEST_F(MainWindowSkin, MenuListsTheEntriesAndTheCheckFollowsTheChoice) {
  WriteConfig("0", {"alpha", "beta", "gamma"});
  WriteSkin("alpha", 120, 90);
  WriteSkin("beta", 140, 100);
  WriteSkin("gamma", 160, 110);
  Start(kOneCamera);
  EXPECT_EQ(WindowSize().cx, 120);
  EXPECT_EQ(SkinMenu(), (std::vector<std::string>{"Default=31*", "beta=32", "gamma=33"}));
  window->SendMessage(WM_COMMAND, 33, 0);
  EXPECT_EQ(WindowSize().cx, 160);
  EXPECT_EQ(WindowSize().cy, 110);
  EXPECT_EQ(SkinMenu(), (std::vector<std::string>{"Default=31", "beta=32", "gamma=33*"}));
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window->m_hWnd, region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 5, 5));
  EXPECT_TRUE(PtInRegion(region, 50, 50));
  DeleteObject(region);
}

// Commands 31 to 50 choose a skin: a twenty-first entry is not offered, so no
// item carries the id of another command.
TEST_F(MainWindowSkin, SkinMenuStopsAtTwentyEntries) {
  std::vector<std::string> names;
  for (int i = 0; i < 22; ++i) names.push_back("s" + std::to_string(i));
  WriteConfig("-1", names);
  Start(kOneCamera);
  ASSERT_EQ(GetMenuItemCount(window->m_hSkinMenu), 20);
  EXPECT_EQ(GetMenuItemID(window->m_hSkinMenu, 19), static_cast<UINT>(ID_SKIN_LAST));
}

TEST_F(MainWindowSkin, CurrentBeyondTheEntriesAppliesNothing) {
  WriteConfig("4", {"alpha"});
  WriteSkin("alpha", 120, 90);
  Start(kOneCamera);
  EXPECT_NE(WindowSize().cx, 120);
  EXPECT_TRUE(MessageBoxTexts().empty());
}

struct BrokenSkinCase {
  const char* name;
  std::string message;
};
void PrintTo(const BrokenSkinCase& c, std::ostream* out) { *out << c.name; }

class BrokenSkin : public MainWindowSkin, public ::testing::WithParamInterface<BrokenSkinCase> {};

// A skin that can't be worn leaves the window as it was, says why, and the
// check mark still moves to the chosen entry.
TEST_P(BrokenSkin, KeepsThePreviousLook) {
  WriteConfig("0", {"alpha", "broken"});
  WriteSkin("alpha", 120, 90);
  if (std::string(GetParam().name) == "BadBackground") {
    WriteSkin("broken", 100, 100);
    dir.Write("skin/broken/back.bmp", "this is not a bitmap");
  }
  Start(kOneCamera);
  window->SendMessage(WM_COMMAND, 32, 0);
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{GetParam().message});
  EXPECT_EQ(WindowSize().cx, 120);
  EXPECT_EQ(SkinMenu(), (std::vector<std::string>{"Default=31", "broken=32*"}));
  EXPECT_EQ(window->m_skinIniFile, dir.Path("skin/broken/broken.ini"));
}

INSTANTIATE_TEST_SUITE_P(Skins, BrokenSkin,
                         ::testing::Values(BrokenSkinCase{"MissingDescription", "Skin configuration error."},
                                           BrokenSkinCase{"BadBackground", "Error loading bitmap"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The built-in images have no masks: a button shaped by a file skin's mask
// gets its whole rectangle back when the built-in skin is applied.
TEST_F(MainWindowSkin, BuiltInSkinDropsTheShapesOfTheSkinBefore) {
  WriteConfig("0", {"alpha"});
  WriteSkin("alpha", 120, 90);
  dir.Write("skin/alpha/alpha.ini", "[General]\nType=bmp\nBackground=back.bmp\nRed=255\nGreen=0\nBlue=255\n"
                                    "[Close]\nNormal=back.bmp\nMask=mask.bmp\n");
  // Any mask gives the button a shape of its own.
  std::string mask = BitmapFile(14, 16);
  dir.Write("skin/alpha/mask.bmp", mask);
  Start(kOneCamera);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window->m_closeButton.m_hWnd, region), ERROR);
  window->SelectSkin(ID_BUILT_IN_SKIN);
  EXPECT_EQ(GetWindowRgn(window->m_closeButton.m_hWnd, region), ERROR);
  DeleteObject(region);
}

// The sound button never goes blank: the built-in skin swaps its own two
// pictures, and after a skin that failed to apply the button keeps showing
// the skin the window wears.
TEST_F(MainWindowSkin, SoundButtonKeepsAPicture) {
  WriteConfig("-1", {"alpha", "broken"});
  WriteSkin("alpha", 120, 90);
  Start(kOneCamera);
  auto centre = [&] {
    window->m_soundButton.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Where the muted picture crosses the speaker out.
    return vexmira::ui::WindowPixel(window->m_soundButton.m_hWnd, 26, 9);
  };
  const COLORREF on = centre();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  ASSERT_NE(on, face);
  window->SendMessage(WM_COMMAND, IDC_SOUND, 0);
  EXPECT_EQ(window->m_soundOn, 0);
  const COLORREF off = centre();
  EXPECT_NE(off, face);
  EXPECT_NE(off, on);
  window->SendMessage(WM_COMMAND, IDC_SOUND, 0);
  EXPECT_EQ(centre(), on);

  // The broken skin never applied: the built-in pictures stay.
  window->SendMessage(WM_COMMAND, 32, 0);
  window->SendMessage(WM_COMMAND, IDC_SOUND, 0);
  EXPECT_EQ(centre(), off);
}

// A background larger than the screen is placed where centring puts it.
TEST_F(MainWindowSkin, BackgroundLargerThanTheScreenGoesNegative) {
  WriteConfig("0", {"huge"});
  WriteSkin("huge", 2000, 1500);
  Start(kOneCamera);
  EXPECT_EQ(WindowPlace().x, 1280 / 2 - 2000 / 2);
  EXPECT_EQ(WindowPlace().y, 1024 / 2 - 1500 / 2);
}

}  // namespace
