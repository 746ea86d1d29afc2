#pragma once
// Skin buttons on the parent dialog, and the state images every button test
// uses: flat colours, registered as bitmap resources.

#include <deque>
#include <memory>

#include "control_test_support.h"
#include "controls/skin_button.h"
#include "controls/skin_image_drawing.h"

namespace controls_test {

inline constexpr COLORREF kNormalColour = RGB(200, 30, 30);
inline constexpr COLORREF kDownColour = RGB(30, 30, 200);
inline constexpr COLORREF kOverColour = RGB(30, 200, 30);
inline constexpr COLORREF kDisabledColour = RGB(120, 120, 120);
inline constexpr COLORREF kFocusColour = RGB(200, 200, 30);

inline constexpr WORD kNormalId = 61001;
inline constexpr WORD kDownId = 61002;
inline constexpr WORD kOverId = 61003;
inline constexpr WORD kDisabledId = 61004;
inline constexpr WORD kFocusId = 61005;

inline void RegisterStateImages() {
  RegisterPicture(kNormalId, 2, 2, Solid(kNormalColour));
  RegisterPicture(kDownId, 2, 2, Solid(kDownColour));
  RegisterPicture(kOverId, 2, 2, Solid(kOverColour));
  RegisterPicture(kDisabledId, 2, 2, Solid(kDisabledColour));
  RegisterPicture(kFocusId, 2, 2, Solid(kFocusColour));
}

// A skin button whose state the tests can read.
class TestButton : public CxSkinButton {
 public:
  bool Hovering() const { return hovering; }
  bool Pressed() const { return pressed; }
  std::int16_t DrawMode() const { return drawMode; }
  std::int16_t FocusMargin() const { return focusMargin; }
  HRGN Region() const { return region; }
};

class SkinButtonTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterStateImages();
  }
  void TearDown() override {
    ControlsTest::TearDown();
    buttons.clear();
  }

  // A skin button made with `style` at `rect` of the dialog and subclassed.
  TestButton& AddButton(DWORD style, const RECT& rect, int id, const char* caption = "") {
    HWND window = dialog->AddChild("Button", caption, style, rect, id);
    buttons.push_back(std::make_unique<TestButton>());
    EXPECT_TRUE(buttons.back()->SubclassWindow(window));
    return *buttons.back();
  }
  // The five flat state images, stretched, no border, no focus margin.
  static void GiveStateImages(CxSkinButton& button) {
    button.SetSkinFromResources(kNormalId, kDownId, kOverId, kDisabledId, kFocusId, 0, kStretch, 0, 0);
  }

  std::deque<std::unique_ptr<TestButton>> buttons;
};

}  // namespace controls_test
