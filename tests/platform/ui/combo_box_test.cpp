// Drop-down-list combo boxes: the item messages, the find rule with its
// start-after-index and wrap-around, the window text, the drop-down list
// window, and CBN_SELCHANGE for a user's choice only.

#include "platform/ui/combo_box_control.h"
#include "platform/ui/list_box_control.h"
#include "ui_test_support.h"

namespace {

using ui_test::HeadlessTest;
using ui_test::RecordingWindow;

// The fixture builds a 300 by 300 top-level window and a drop-down-list combo box with id 1001.
// SetUp reads style, so a test that needs another style sets it and then runs TearDown and SetUp
// again.
class ComboTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    top = MakeTopLevel(0, 0, 300, 300);
    combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | style, 10, 10, 150, 120, top,
                            reinterpret_cast<HMENU>(1001), nullptr, nullptr);
  }
  void Add(const char* text) { SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
  // start travels in WPARAM, so -1 arrives as all bits set. The result is the index found, or
  // CB_ERR.
  int Find(int start, const char* text) {
    return static_cast<int>(SendMessageA(combo, CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  std::string Text() {
    char buffer[256];
    GetWindowTextA(combo, buffer, sizeof buffer);
    return buffer;
  }
  // Counts CBN_SELCHANGE notifications from id 1001 only. Changes made by the program itself are
  // expected to add none.
  int SelChanges() {
    int n = 0;
    for (const MSG& m : RecordingWindow::Messages(WM_COMMAND))
      if (LOWORD(m.wParam) == 1001 && HIWORD(m.wParam) == CBN_SELCHANGE) ++n;
    return n;
  }
  // Returns the drop-down list window that the combo box reports through GetComboBoxInfo.
  HWND List() {
    COMBOBOXINFO info;
    GetComboBoxInfo(combo, &info);
    return info.hwndList;
  }

  DWORD style = 0;
  HWND top = nullptr;
  HWND combo = nullptr;
};

struct FindCase {
  int start;
  const char* text;
  int expected;
};

class ComboFindTest : public ComboTest, public ::testing::WithParamInterface<FindCase> {};

// The items sit at indices 0 "Camera A", 1 "camera B", 2 "Microphone", 3 "Cam" and 4 "Webcam". The
// search begins after start and wraps round. For example, start 1 with "CAM" tries 2 and fails,
// then matches "Cam" at 3; start 3 with "cam" tries 4 ("Webcam" is not a prefix match) and wraps
// to 0.
TEST_P(ComboFindTest, FindsCaseInsensitivePrefixAfterStartWrapping) {
  for (const char* s : {"Camera A", "camera B", "Microphone", "Cam", "Webcam"}) Add(s);
  const FindCase& c = GetParam();
  EXPECT_EQ(Find(c.start, c.text), c.expected) << "start " << c.start << " text '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComboFindTest,
    ::testing::Values(FindCase{-1, "cam", 0},          // from the top
                      FindCase{0, "cam", 1},           // starts after the index
                      FindCase{1, "CAM", 3},           // case does not matter
                      FindCase{3, "cam", 0},           // wraps round to the top
                      FindCase{2, "micro", 2},         // the start item itself comes last
                      FindCase{-1, "webcam", 4},       // a whole item is a prefix of itself
                      FindCase{-1, "cameras", CB_ERR}, // longer than any item
                      FindCase{-1, "phone", CB_ERR},   // not a prefix
                      FindCase{99, "cam", 0}));        // a start past the end searches from the top

// With no items even the empty prefix finds nothing.
TEST_F(ComboTest, FindOnAnEmptyListAnswersError) { EXPECT_EQ(Find(-1, ""), CB_ERR); }

// CBS_SORT is set and the fixture is rebuilt with it. Add keeps sorted order, while
// CB_INSERTSTRING at -1 appends "0 last" at the end even though it would sort first. A later Add
// puts "c" after it. Inserting at index 9, past the count of 4, fails with CB_ERR.
TEST_F(ComboTest, InsertAtMinusOneAppendsWhileAddKeepsSortedOrder) {
  style = CBS_SORT;
  TearDown();
  SetUp();
  Add("b");
  Add("a");
  SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("0 last"));
  Add("c");
  std::vector<std::string> items;
  char buffer[64];
  for (int i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
    ASSERT_GT(SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer)), 0);
    items.push_back(buffer);
  }
  EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "0 last", "c"}));
  EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), CB_ERR);
}

TEST_F(ComboTest, WindowTextIsTheSelectionAndSetCurSelMinusOneClearsIt) {
  Add("640 x 480 ");
  Add("320 x 240 ");
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(Text(), "320 x 240 ");
  // CB_SETCURSEL with -1 returns CB_ERR, yet it still clears the selection and the window text.
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(Text(), "");
  // Index 5 is past the two items, so both setting it and reading its text fail.
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 5, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 5, 0), CB_ERR);
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(Text(), "");
  // None of the selection changes in this test came from the user, so none of them sent
  // CBN_SELCHANGE.
  EXPECT_EQ(SelChanges(), 0);  // none of this was the user's doing
}

TEST_F(ComboTest, UserPickInTheDropDownListSelectsAndNotifies) {
  for (const char* s : {"zero", "one", "two"}) Add(s);
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  ui_test::Pump();
  RECT face;
  GetWindowRect(combo, &face);
  // GetWindowRect gives screen coordinates, and a click on the face opens the list.
  ui_test::Click(face.left + 5, face.top + 5);
  ui_test::Pump();
  ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  HWND list = List();
  ASSERT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
  char text[32];
  SendMessageA(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "two");
  RECT item;
  ASSERT_EQ(SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item)), 0);
  POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  // The item rectangle is in the list's client coordinates, so it is converted to screen
  // coordinates as Click expects.
  ClientToScreen(list, &at);
  ui_test::Click(at.x, at.y);
  ui_test::Pump();
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(), "two");
  EXPECT_EQ(SelChanges(), 1);
}

TEST_F(ComboTest, PressOutsideTheOpenListCancels) {
  for (const char* s : {"zero", "one"}) Add(s);
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  // (280, 280) is inside the top-level window but outside both the combo box and its open list.
  // The press closes the list and leaves no selection.
  ui_test::Click(280, 280);
  ui_test::Pump();
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(SelChanges(), 0);
}

TEST_F(ComboTest, ArrowKeysChangeTheSelectionAsTheUsersChoice) {
  for (const char* s : {"zero", "one"}) Add(s);
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  SetFocus(combo);
  ui_test::Key(VK_DOWN);
  ui_test::Pump();
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SelChanges(), 1);
  // The selection is already on the last item, so this press changes nothing and sends no
  // CBN_SELCHANGE.
  ui_test::Key(VK_DOWN);  // already at the end: no change, no notification
  ui_test::Pump();
  EXPECT_EQ(SelChanges(), 1);
}

TEST_F(ComboTest, TheDropDownListAsksTheComboBoxForItsColours) {
  Add("zero");
  static HWND s_seenList = nullptr;
  static WNDPROC s_original = nullptr;
  s_seenList = nullptr;
  // The combo box is subclassed with a captureless lambda, turned into a function pointer by unary
  // plus. For that reason its state lives in the function statics. It records the handle from
  // WM_CTLCOLORLISTBOX when that handle is some window other than the combo box itself.
  s_original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(
      +[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_CTLCOLORLISTBOX && reinterpret_cast<HWND>(lp) != w) s_seenList = reinterpret_cast<HWND>(lp);
        return CallWindowProcA(s_original, w, m, wp, lp);
      })));
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  vexmira::ui::FlushPainting();
  // The painting of the open list must have sent WM_CTLCOLORLISTBOX to the combo box with the
  // list's own handle.
  EXPECT_EQ(s_seenList, List());
  SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace
