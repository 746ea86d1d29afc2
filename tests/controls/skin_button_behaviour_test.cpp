// A skin button under the mouse and the keyboard: hover and leave, a press
// dragged off and back, clicks only on a release over the button, the kinds
// its style gives, radio groups settling through WM_SKINBUTTON_UNCHECK,
// double clicks, the space key, focus loss and the tooltip.

#include <algorithm>
#include <ostream>

#include "skin_button_test_support.h"

namespace {

using namespace controls_test;

constexpr RECT kPlace{20, 20, 60, 40};
constexpr int kId = 1002;
// kOver is the centre of kPlace in screen coordinates; Shown reads the same point in client
// coordinates, (20, 10).
constexpr POINT kOver{40, 30};
constexpr POINT kOff{150, 100};  // on the dialog's backdrop

class SkinButtonBehaviourTest : public SkinButtonTest {
 protected:
  TestButton& Make(DWORD style, const RECT& place = kPlace, int id = kId) {
    TestButton& button = AddButton(style, place, id);
    // No focus image: a pressed button has the focus, and shows its normal
    // image when not pushed.
    button.SetSkinFromResources(kNormalId, kDownId, kOverId, kDisabledId, 0, 0, kStretch, 0, 0);
    // Flushing leaves the button painted in its normal image before the test starts.
    Flush();
    return button;
  }
  static COLORREF Shown(const CxSkinButton& button) { return Pixel(button.m_hWnd, 20, 10); }
};

TEST_F(SkinButtonBehaviourTest, HoverShowsTheOverImageUntilThePointerLeaves) {
  TestButton& button = Make(BS_PUSHBUTTON);
  MovePointer(kOver.x, kOver.y);
  Flush();
  // Hovering comes from pointer moves alone, with no button pressed.
  EXPECT_TRUE(button.Hovering());
  EXPECT_EQ(Shown(button), kOverColour);
  MovePointer(kOver.x + 5, kOver.y + 2);  // moving within keeps it
  Flush();
  EXPECT_EQ(Shown(button), kOverColour);
  MovePointer(kOff.x, kOff.y);
  Flush();
  EXPECT_FALSE(button.Hovering());
  EXPECT_EQ(Shown(button), kNormalColour);
}

struct DragCase {
  const char* name;
  DWORD style;
  // The expected check state after the second press, which is released over the button.
  int checkAfterClick;
  friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
};

const DragCase kDrags[] = {
    {"PushButton", BS_PUSHBUTTON, BST_UNCHECKED},
    {"CheckBox", BS_AUTOCHECKBOX, BST_CHECKED},
    {"RadioButton", BS_AUTORADIOBUTTON, BST_CHECKED},
};

class SkinButtonDragTest : public SkinButtonBehaviourTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SkinButtonDragTest, PressDraggedOffAndBackFollowsThePointerAndClicksOnlyOverTheButton) {
  TestButton& button = Make(GetParam().style);
  Press(kOver.x, kOver.y);
  Flush();
  EXPECT_EQ(Shown(button), kDownColour);
  // While pressed, the down image replaces hover.
  EXPECT_FALSE(button.Hovering());
  MovePointer(kOff.x, kOff.y);
  Flush();
  EXPECT_EQ(Shown(button), kNormalColour);
  MovePointer(kOver.x, kOver.y);
  Flush();
  EXPECT_EQ(Shown(button), kDownColour);
  MovePointer(kOff.x, kOff.y);
  // Released off the button: no click and no toggle, and the capture taken on press is given up.
  Release(kOff.x, kOff.y);
  Flush();
  EXPECT_EQ(dialog->Clicks(kId), 0);
  EXPECT_EQ(button.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_FALSE(button.Pressed());

  // There is no Flush in this round: only the outcome of a press that wanders off and back before
  // its release is checked.
  Press(kOver.x, kOver.y);
  MovePointer(kOff.x, kOff.y);
  MovePointer(kOver.x + 3, kOver.y);
  Release(kOver.x + 3, kOver.y);
  Flush();
  EXPECT_EQ(dialog->Clicks(kId), 1);
  EXPECT_EQ(button.GetCheck(), GetParam().checkAfterClick);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SkinButtonDragTest, ::testing::ValuesIn(kDrags),
                         [](const auto& test) { return std::string(test.param.name); });

constexpr WORD kCornerMaskId = 61030;

TEST_F(SkinButtonBehaviourTest, ReleaseOverACutOutCornerIsNoClick) {
  // The key colour in the button's top-left 10 x 10 pixels.
  RegisterPicture(kCornerMaskId, 40, 20,
                  [](int x, int y) { return x < 10 && y < 10 ? kSkinButtonMaskKey : RGB(0, 0, 0); });
  TestButton& button = AddButton(BS_AUTOCHECKBOX, kPlace, kId);
  button.SetSkinFromResources(kNormalId, kDownId, kOverId, 0, 0, kCornerMaskId, kStretch, 0, 0);
  Flush();
  Press(kOver.x, kOver.y);
  MovePointer(kPlace.left + 2, kPlace.top + 2);
  Flush();
  EXPECT_EQ(Shown(button), kNormalColour);  // not pushed while off the shape
  Release(kPlace.left + 2, kPlace.top + 2);
  Flush();
  EXPECT_EQ(dialog->Clicks(kId), 0);
  EXPECT_EQ(button.GetCheck(), BST_UNCHECKED);
}

TEST_F(SkinButtonBehaviourTest, ReleaseWithoutAPressOnTheButtonToggleNothing) {
  TestButton& button = Make(BS_AUTOCHECKBOX);
  // A bare WM_LBUTTONUP at the button's centre with no earlier press on it.
  button.SendMessage(WM_LBUTTONUP, 0, MakePointParam(20, 10));
  Pump();
  EXPECT_EQ(button.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(dialog->Clicks(kId), 0);
}

struct KindCase {
  const char* name;
  DWORD style;
  int afterOneClick;
  int afterTwoClicks;
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

// The kind comes from the low bits of the style: both of bits 0 and 1 make a
// check box, bits 0 and 3 a radio button, anything else a push button.
const KindCase kKinds[] = {
    {"PushButton", BS_PUSHBUTTON, BST_UNCHECKED, BST_UNCHECKED},
    {"DefaultPushButton", BS_DEFPUSHBUTTON, BST_UNCHECKED, BST_UNCHECKED},
    {"PlainCheckBoxIsAPushButton", BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED},
    {"AutoCheckBox", BS_AUTOCHECKBOX, BST_CHECKED, BST_UNCHECKED},
    {"PlainRadioButtonIsAPushButton", BS_RADIOBUTTON, BST_UNCHECKED, BST_UNCHECKED},
    {"AutoRadioButton", BS_AUTORADIOBUTTON, BST_CHECKED, BST_CHECKED},
    {"OwnerDrawIsACheckBox", BS_OWNERDRAW, BST_CHECKED, BST_UNCHECKED},
    {"AutoCheckBoxWithLeftText", BS_AUTOCHECKBOX | BS_LEFTTEXT, BST_CHECKED, BST_UNCHECKED},
};

class SkinButtonKindTest : public SkinButtonBehaviourTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SkinButtonKindTest, ClicksToggleByTheKindTheStyleGives) {
  const KindCase& c = GetParam();
  // WS_GROUP keeps a lone auto radio button in a group of its own, so a second click leaves it
  // checked.
  TestButton& button = Make(c.style | WS_GROUP);
  // Whatever kind is asked for, the stored type bits become BS_OWNERDRAW, so the kind must be kept
  // apart from the style.
  EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
  Click(kOver.x, kOver.y);
  Flush();
  EXPECT_EQ(button.GetCheck(), c.afterOneClick);
  // A checked button keeps showing its down image after the click.
  EXPECT_EQ(Shown(button), c.afterOneClick == BST_CHECKED ? kDownColour : kNormalColour);
  Click(kOver.x, kOver.y);
  Flush();
  EXPECT_EQ(button.GetCheck(), c.afterTwoClicks);
  // Every kind, push buttons included, notifies the parent on each click.
  EXPECT_EQ(dialog->Clicks(kId), 2);
  // BM_SETCHECK checks only the check and radio kinds.
  button.SetCheck(BST_CHECKED);
  EXPECT_EQ(button.GetCheck(), c.afterOneClick == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED);
}

INSTANTIATE_TEST_SUITE_P(Styles, SkinButtonKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& test) { return std::string(test.param.name); });

class SkinButtonRadioTest : public SkinButtonBehaviourTest {
 protected:
  void SetUp() override {
    SkinButtonBehaviourTest::SetUp();
    // a starts the group a-b-c and other starts a new one. c and other begin checked, and the
    // Flush runs any unchecks those SetCheck calls posted.
    a = &Make(BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 10, 40, 30}, 1);
    b = &Make(BS_AUTORADIOBUTTON, RECT{50, 10, 80, 30}, 2);
    c = &Make(BS_AUTORADIOBUTTON, RECT{90, 10, 120, 30}, 3);
    other = &Make(BS_AUTORADIOBUTTON | WS_GROUP, RECT{130, 10, 160, 30}, 4);
    c->SetCheck(BST_CHECKED);
    other->SetCheck(BST_CHECKED);
    Flush();
  }
  TestButton* a = nullptr;
  TestButton* b = nullptr;
  TestButton* c = nullptr;
  TestButton* other = nullptr;
};

TEST_F(SkinButtonRadioTest, CheckingOneUnchecksTheRestOfItsGroupAfterTheCurrentMessage) {
  EXPECT_EQ(c->GetCheck(), BST_CHECKED);
  b->SetCheck(BST_CHECKED);
  // The unchecks are posted, so c stays checked until Flush dispatches WM_SKINBUTTON_UNCHECK.
  EXPECT_EQ(c->GetCheck(), BST_CHECKED);  // posted, not sent
  Flush();
  EXPECT_EQ(a->GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(b->GetCheck(), BST_CHECKED);
  EXPECT_EQ(c->GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(other->GetCheck(), BST_CHECKED);
  EXPECT_EQ(Shown(*c), kNormalColour);
  EXPECT_EQ(Shown(*b), kDownColour);
  // (25, 20) is the centre of a, which spans 10..40 by 10..30.
  Click(25, 20);  // on a
  Flush();
  EXPECT_EQ(a->GetCheck(), BST_CHECKED);
  EXPECT_EQ(b->GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(other->GetCheck(), BST_CHECKED);
}

TEST_F(SkinButtonRadioTest, UncheckMessageClearsOnlyACheckedButton) {
  // Sent, not posted, so c is already clear when SendMessage returns; the repaint waits for Flush.
  EXPECT_EQ(c->SendMessage(WM_SKINBUTTON_UNCHECK), 0);
  EXPECT_EQ(c->GetCheck(), BST_UNCHECKED);
  Flush();
  EXPECT_EQ(Shown(*c), kNormalColour);
  // b is already unchecked, and the message leaves it so.
  b->SendMessage(WM_SKINBUTTON_UNCHECK);
  EXPECT_EQ(b->GetCheck(), BST_UNCHECKED);
}

TEST_F(SkinButtonRadioTest, ADisabledMemberCheckedByCodeStillSettlesItsGroup) {
  // The group walk skips disabled members, so it never comes back to b.
  b->EnableWindow(FALSE);
  b->SetCheck(BST_CHECKED);
  Flush();
  // A disabled button still takes a check set by code.
  EXPECT_EQ(b->GetCheck(), BST_CHECKED);
  EXPECT_EQ(a->GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(c->GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(other->GetCheck(), BST_CHECKED);
}

TEST_F(SkinButtonBehaviourTest, DoubleClickOnACheckBoxTogglesTwice) {
  TestButton& button = Make(BS_AUTOCHECKBOX);
  std::vector<UINT> seen;
  // Two press-release pairs with no pump between them, so the second press reaches the button as
  // WM_LBUTTONDBLCLK.
  Press(kOver.x, kOver.y);
  Release(kOver.x, kOver.y);
  Press(kOver.x, kOver.y);
  Release(kOver.x, kOver.y);
  MSG m;
  // A manual loop instead of Pump, to record which messages were addressed to the button.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.hwnd == button.m_hWnd) seen.push_back(m.message);
    DispatchMessageA(&m);
  }
  ASSERT_NE(std::find(seen.begin(), seen.end(), WM_LBUTTONDBLCLK), seen.end());
  // The double click toggles like a single one, so two toggles leave it unchecked, with two
  // clicks.
  EXPECT_EQ(button.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(dialog->Clicks(kId), 2);
}

TEST_F(SkinButtonBehaviourTest, SpaceTogglesOnEveryKeyDownAndClicksOnKeyUp) {
  TestButton& button = Make(BS_AUTOCHECKBOX);
  button.SetFocus();
  vexmira::ui::InjectKey(VK_SPACE, true, U' ');
  // Three key-downs toggle three times, an odd number, so the box ends checked; the click waits
  // for key-up.
  vexmira::ui::InjectKey(VK_SPACE, true, U' ');  // the key repeats
  vexmira::ui::InjectKey(VK_SPACE, true, U' ');
  Pump();
  EXPECT_EQ(button.GetCheck(), BST_CHECKED);
  EXPECT_EQ(dialog->Clicks(kId), 0);
  vexmira::ui::InjectKey(VK_SPACE, false);
  Pump();
  EXPECT_EQ(dialog->Clicks(kId), 1);
  // A push button ignores it for its check.
  TestButton& push = Make(BS_PUSHBUTTON, RECT{100, 20, 140, 40}, kId + 1);
  push.SetFocus();
  vexmira::ui::InjectKey(VK_SPACE, true, U' ');
  vexmira::ui::InjectKey(VK_SPACE, false);
  Pump();
  EXPECT_EQ(push.GetCheck(), BST_UNCHECKED);
  // Its click is counted under its own id, kId + 1.
  EXPECT_EQ(dialog->Clicks(kId + 1), 1);
}

TEST_F(SkinButtonBehaviourTest, LosingTheFocusEndsAPress) {
  TestButton& button = Make(BS_AUTOCHECKBOX);
  TestButton& other = Make(BS_PUSHBUTTON, RECT{100, 20, 140, 40}, kId + 1);
  Press(kOver.x, kOver.y);
  Pump();
  ASSERT_EQ(::GetCapture(), button.m_hWnd);
  other.SetFocus();
  // Checked right after SetFocus with no pump: the capture and the press end inside the focus
  // change itself.
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_FALSE(button.Pressed());
  Release(kOver.x, kOver.y);
  Flush();
  EXPECT_EQ(button.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(dialog->Clicks(kId), 0);
  // The later release finds no press, so it neither toggles nor clicks, and the normal image is
  // shown.
  EXPECT_EQ(Shown(button), kNormalColour);
}

TEST_F(SkinButtonBehaviourTest, TooltipGetsTheButtonsMouseMessagesOnceItExists) {
  TestButton& button = Make(BS_PUSHBUTTON);
  MovePointer(kOver.x, kOver.y);
  // Hovering before the tooltip exists must go through without anything being relayed.
  Pump();  // no tooltip window yet: nothing to relay to
  MovePointer(kOff.x, kOff.y);
  Pump();
  ASSERT_TRUE(button.Tooltip().Create(dialog.get()));
  ASSERT_TRUE(button.Tooltip().AddTool(&button, "Play"));
  MovePointer(kOver.x, kOver.y);
  // Once created and given a tool, the tooltip shows on hover within three seconds.
  EXPECT_TRUE(PumpUntil([&] { return button.Tooltip().IsWindowVisible() != FALSE; }, 3000));
  Press(kOver.x, kOver.y);
  Pump();
  // A button press hides the tooltip.
  EXPECT_FALSE(button.Tooltip().IsWindowVisible());
  // Released so the next test starts with no button held.
  Release(kOver.x, kOver.y);
  Pump();
}

}  // namespace
