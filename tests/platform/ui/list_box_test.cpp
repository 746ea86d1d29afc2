// List boxes (not a combo box's drop-down list): the item messages, bad
// indexes, finding, the selection and the item data following their items,
// sorted lists, and a user's click or arrow key selecting with LBN_SELCHANGE.

#include <string>
#include <vector>

#include "platform/ui/list_box_control.h"
#include "platform/ui/window_messages.h"
#include "ui_test_support.h"

namespace {

using ui_test::HeadlessTest;
using ui_test::RecordingWindow;

// Control id given to the list through the HMENU argument of CreateWindowExA; SelChanges matches
// it against the low word of each recorded WM_COMMAND, so a notification counts only if it names
// this id.
constexpr int kListId = 2001;

// Each test calls Make exactly once before sending anything, because every helper below reads the
// list handle that Make stores.
class ListBoxTest : public HeadlessTest {
 protected:
  // Builds a fresh 300x300 top-level window and a 150x200 list box child at (10, 10); the caller's
  // style bits are or'ed onto WS_CHILD | WS_VISIBLE, which is how tests ask for LBS_NOTIFY or
  // LBS_SORT.
  HWND Make(DWORD style = 0) {
    top = MakeTopLevel(0, 0, 300, 300);
    list = CreateWindowExA(0, WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, 200, top,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), nullptr, nullptr);
    return list;
  }
  // Returns the index the string landed at, or LB_ERR, straight from LB_ADDSTRING.
  LRESULT Add(const char* text) { return SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
  LRESULT Insert(WPARAM at, const char* text) {
    return SendMessageA(list, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(text));
  }
  LRESULT Count() { return SendMessageA(list, LB_GETCOUNT, 0, 0); }
  LRESULT Selection() { return SendMessageA(list, LB_GETCURSEL, 0, 0); }
  // Reads every item by first asking LB_GETTEXTLEN, sizing a string of that many '?' characters,
  // then letting LB_GETTEXT fill it; the '?' fill makes any character the control failed to write
  // show up in the comparison, and the returned length must equal the asked length. Count() is
  // re-sent on each pass.
  std::vector<std::string> Items() {
    std::vector<std::string> out;
    for (LRESULT i = 0; i < Count(); ++i) {
      std::string text(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), '?');
      EXPECT_EQ(SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data())),
                static_cast<LRESULT>(text.size()));
      out.push_back(text);
    }
    return out;
  }
  // Counts the LBN_SELCHANGE notifications recorded so far as WM_COMMAND messages whose low word
  // is kListId, high word LBN_SELCHANGE and lParam this list; the count is cumulative over the
  // test, which the click test relies on when it expects twice the per-click number.
  int SelChanges() {
    int n = 0;
    for (const MSG& m : RecordingWindow::Messages(WM_COMMAND))
      if (LOWORD(m.wParam) == kListId && HIWORD(m.wParam) == LBN_SELCHANGE && reinterpret_cast<HWND>(m.lParam) == list)
        ++n;
    return n;
  }

  HWND top = nullptr;
  HWND list = nullptr;
};

using Names = std::vector<std::string>;

// Trace: "b" goes to 0 and "a" to 1; inserting "x" at 1 gives b, x, a; index -1 appends "end" at
// 3; "" at 0 shifts everything to give five items.
TEST_F(ListBoxTest, AddInsertDeleteAndResetKeepTheItemsInOrder) {
  Make();
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Add("b"), 0);
  EXPECT_EQ(Add("a"), 1);  // unsorted: at the end
  EXPECT_EQ(Insert(1, "x"), 1);
  EXPECT_EQ(Insert(static_cast<WPARAM>(-1), "end"), 3);
  EXPECT_EQ(Insert(0, ""), 0);
  // With five items the last valid index is 4, so 6 lies past the end: LB_ERR, and the unchanged
  // list on the next line shows nothing was added.
  EXPECT_EQ(Insert(6, "past the end"), LB_ERR);
  EXPECT_EQ(Items(), (Names{"", "b", "x", "a", "end"}));
  EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 4, 0), 3);
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 4, 0), 3);  // no buffer: the length
  EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 4);  // the count left
  // After removing "" the list is b, x, a, end, so index 2 is "a" and three items remain.
  EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 2, 0), 3);
  EXPECT_EQ(Items(), (Names{"b", "x", "end"}));
  EXPECT_EQ(SendMessageA(list, LB_RESETCONTENT, 0, 0), LB_OKAY);
  EXPECT_EQ(Count(), 0);
  // Emptying the list also leaves no selection.
  EXPECT_EQ(Selection(), LB_ERR);
}

// One message and the wParam index it is sent with; each case is out of range for a three-item
// list.
struct BadIndexCase {
  UINT message;
  WPARAM index;
};

class ListBoxBadIndexTest : public ListBoxTest, public ::testing::WithParamInterface<BadIndexCase> {};

// Beyond LB_ERR, checks for side effects: the buffer, passed as lParam to every message, keeps its
// text, so no text or rect was written; the three items remain; and item 1's data 11 survives, so
// a bad LB_SETITEMDATA, whose lParam is the buffer pointer, stored it nowhere.
TEST_P(ListBoxBadIndexTest, AnswersErrorAndChangesNothing) {
  Make();
  for (const char* s : {"zero", "one", "two"}) Add(s);
  SendMessageA(list, LB_SETITEMDATA, 1, 11);
  char buffer[32] = "untouched";
  const BadIndexCase& c = GetParam();
  EXPECT_EQ(SendMessageA(list, c.message, c.index, reinterpret_cast<LPARAM>(buffer)), LB_ERR)
      << "message " << c.message << " index " << static_cast<long long>(c.index);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(Items(), (Names{"zero", "one", "two"}));
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 11);
}

// -1 with every bit of WPARAM set; it is a bad index here and means "search from the top" for the
// find messages.
constexpr WPARAM kMinusOne = static_cast<WPARAM>(-1);

// Index 3 is one past the last of three items, and kMinusOne is negative once read as an int;
// LB_SETTOPINDEX is tried with 7.
INSTANTIATE_TEST_SUITE_P(Table, ListBoxBadIndexTest,
                         ::testing::Values(BadIndexCase{LB_GETTEXT, 3}, BadIndexCase{LB_GETTEXT, kMinusOne},
                                           BadIndexCase{LB_GETTEXTLEN, 3}, BadIndexCase{LB_GETTEXTLEN, kMinusOne},
                                           BadIndexCase{LB_GETITEMDATA, 3}, BadIndexCase{LB_GETITEMDATA, kMinusOne},
                                           BadIndexCase{LB_SETITEMDATA, 3}, BadIndexCase{LB_SETITEMDATA, kMinusOne},
                                           BadIndexCase{LB_DELETESTRING, 3}, BadIndexCase{LB_DELETESTRING, kMinusOne},
                                           BadIndexCase{LB_GETITEMRECT, 3}, BadIndexCase{LB_SETTOPINDEX, 7}));

// An index is a 32-bit int wherever it is read: bits above it in the message
// parameter never reach the items.
TEST_F(ListBoxTest, IndexesIgnoreTheParametersHighBits) {
  Make();
  for (const char* s : {"zero", "one", "two"}) Add(s);
  SendMessageA(list, LB_SETITEMDATA, 1, 11);
  // 2^32 + 1: the low 32 bits read as index 1, so each message below must act on "one" and its
  // data 11.
  const WPARAM one = (WPARAM{1} << 32) | 1;
  char buffer[32] = "";
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, one, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_STREQ(buffer, "one");
  EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, one, 0), 3);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, one, 0), 11);
  EXPECT_EQ(SendMessageA(list, LB_SETITEMDATA, one, 12), LB_OKAY);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 12);
  // The low 32 bits give 5, past the end of three items, so the answer is LB_ERR whatever the high
  // bits hold.
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, WPARAM{3} << 32 | 5, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
}

// start is the index the search begins after, kept as an int so that -1 becomes all bits set when
// cast to WPARAM; expected is an index or LB_ERR.
struct FindCase {
  UINT message;
  int start;
  const char* text;
  LRESULT expected;
};

class ListBoxFindTest : public ListBoxTest, public ::testing::WithParamInterface<FindCase> {};

// Items by index: 0 "Camera A", 1 "camera B", 2 "Microphone", 3 "Cam", 4 "Webcam"; "Webcam" holds
// "cam" only in its middle, so no prefix search picks it.
TEST_P(ListBoxFindTest, FindsIgnoringCaseAfterTheStartWrapping) {
  Make();
  for (const char* s : {"Camera A", "camera B", "Microphone", "Cam", "Webcam"}) Add(s);
  const FindCase& c = GetParam();
  EXPECT_EQ(SendMessageA(list, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.expected)
      << (c.message == LB_FINDSTRING ? "prefix" : "exact") << " start " << c.start << " '" << c.text << "'";
}

// Traces: start 3 with "cam" checks 4, which fails, then wraps to 0; start 2 with "micro" tries 3,
// 4, 0, 1 and finds item 2 last; start 99 is past the end and searches from the top; exact "cam"
// from the top skips "Camera A" and "camera B" and finds 3.
INSTANTIATE_TEST_SUITE_P(Table, ListBoxFindTest,
                         ::testing::Values(FindCase{LB_FINDSTRING, -1, "cam", 0},      // from the top
                                           FindCase{LB_FINDSTRING, 0, "cam", 1},       // after the start
                                           FindCase{LB_FINDSTRING, 1, "CAM", 3},       // any case
                                           FindCase{LB_FINDSTRING, 3, "cam", 0},       // wraps to the top
                                           FindCase{LB_FINDSTRING, 2, "micro", 2},     // the start item last
                                           FindCase{LB_FINDSTRING, 99, "cam", 0},      // a start past the end
                                           FindCase{LB_FINDSTRING, -1, "phone", LB_ERR},  // not a prefix
                                           FindCase{LB_FINDSTRING, -1, "cameras", LB_ERR},
                                           FindCase{LB_FINDSTRINGEXACT, -1, "cam", 3},  // whole text only
                                           FindCase{LB_FINDSTRINGEXACT, -1, "CAMERA b", 1},
                                           FindCase{LB_FINDSTRINGEXACT, 3, "cam", 3},  // wraps round to the start
                                           FindCase{LB_FINDSTRINGEXACT, -1, "camera", LB_ERR}));

// With no items there is nothing for either search to match, so both answer LB_ERR.
TEST_F(ListBoxTest, FindInAnEmptyListAnswersError) {
  Make();
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, kMinusOne, reinterpret_cast<LPARAM>("")), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, kMinusOne, reinterpret_cast<LPARAM>("")), LB_ERR);
}

// The index sent with LB_SETCURSEL, the value it must return, and what LB_GETCURSEL must then
// report.
struct SetCurSelCase {
  int index;
  LRESULT answer;
  LRESULT selection;
};

class ListBoxSetCurSelTest : public ListBoxTest, public ::testing::WithParamInterface<SetCurSelCase> {};

// Item 1 is selected first so that clearing shows: a valid index returns itself, while -1, 3 and
// -7 return LB_ERR and leave nothing selected. LBS_NOTIFY is on, so zero notifications proves a
// programmatic selection sends none.
TEST_P(ListBoxSetCurSelTest, SelectsAValidIndexAndClearsOtherwiseWithoutNotifying) {
  Make(LBS_NOTIFY);
  for (const char* s : {"zero", "one", "two"}) Add(s);
  ASSERT_EQ(SendMessageA(list, LB_SETCURSEL, 1, 0), 1);
  const SetCurSelCase& c = GetParam();
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(c.index), 0), c.answer) << "index " << c.index;
  EXPECT_EQ(Selection(), c.selection) << "index " << c.index;
  EXPECT_EQ(SelChanges(), 0);  // the program's doing, not the user's
}

INSTANTIATE_TEST_SUITE_P(Table, ListBoxSetCurSelTest,
                         ::testing::Values(SetCurSelCase{0, 0, 0}, SetCurSelCase{2, 2, 2}, SetCurSelCase{1, 1, 1},
                                           SetCurSelCase{-1, LB_ERR, LB_ERR}, SetCurSelCase{3, LB_ERR, LB_ERR},
                                           SetCurSelCase{-7, LB_ERR, LB_ERR}));

TEST_F(ListBoxTest, SelectionAndItemDataFollowTheirItems) {
  Make();
  for (const char* s : {"zero", "one", "two"}) Add(s);
  // A value wider than 32 bits, so reading it back unchanged shows item data is kept at full
  // LPARAM width.
  const auto pointerSized = static_cast<LPARAM>(0x7EADBEEF12345678LL);
  // A new item's data starts at 0.
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), 0);
  EXPECT_EQ(SendMessageA(list, LB_SETITEMDATA, 2, pointerSized), LB_OKAY);
  SendMessageA(list, LB_SETCURSEL, 2, 0);
  // Trace: zero, one, two with 2 selected; inserting at 0 moves "two" to 3, then deleting "zero"
  // moves it to 2, each time carrying its selection and data.
  Insert(0, "new first");
  EXPECT_EQ(Selection(), 3);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 3, 0), pointerSized);
  SendMessageA(list, LB_DELETESTRING, 1, 0);
  EXPECT_EQ(Selection(), 2);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), pointerSized);
  SendMessageA(list, LB_DELETESTRING, 2, 0);  // the selected item itself
  EXPECT_EQ(Selection(), LB_ERR);
  EXPECT_EQ(Items(), (Names{"new first", "one"}));
}

// Trace: "b" to 0; "C" sorts after it to 1; "a" to 0; "B" equals "b" ignoring case and goes after
// it, giving a, b, B, C. Selecting 3 ("C") and then adding "aa" between "a" and "b" moves "C" to
// 4. An insert at 0 ignores the sort, so "z" ends up first.
TEST_F(ListBoxTest, SortedListAddsInPlaceIgnoringCaseButInsertsWhereTold) {
  Make(LBS_SORT);
  EXPECT_EQ(Add("b"), 0);
  EXPECT_EQ(Add("C"), 1);
  EXPECT_EQ(Add("a"), 0);
  EXPECT_EQ(Add("B"), 2);  // after the equal item already there
  SendMessageA(list, LB_SETCURSEL, 3, 0);
  EXPECT_EQ(Add("aa"), 1);
  EXPECT_EQ(Items(), (Names{"a", "aa", "b", "B", "C"}));
  EXPECT_EQ(Selection(), 4);  // still "C"
  EXPECT_EQ(Insert(0, "z"), 0);
  EXPECT_EQ(Items().front(), "z");
}

// The list style and how many LBN_SELCHANGE notifications one click that changes the selection
// must produce.
struct ClickCase {
  DWORD style;
  int expectedNotifications;
};

class ListBoxClickTest : public ListBoxTest, public ::testing::WithParamInterface<ClickCase> {};

// The click lands 5 pixels in from the left, halfway down item 2's row; LB_GETITEMRECT returning 0
// and a positive height show the rect is usable before any click depends on it.
TEST_P(ListBoxClickTest, ClickOnARowSelectsItNotifyingOnlyWithNotifyStyle) {
  Make(GetParam().style);
  for (const char* s : {"zero", "one", "two"}) Add(s);
  RECT row;
  ASSERT_EQ(SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row)), 0);
  ASSERT_GT(row.bottom, row.top);
  const LPARAM onRow = MakePointParam(5, (row.top + row.bottom) / 2);
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, onRow);
  SendMessageA(list, WM_LBUTTONUP, 0, onRow);
  EXPECT_EQ(Selection(), 2);
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(SelChanges(), GetParam().expectedNotifications);
  // The same row again, and the empty space under the items, change nothing.
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, onRow);
  // A point three row heights below the last row's bottom edge, in the space under the items.
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(5, row.bottom + 3 * (row.bottom - row.top)));
  EXPECT_EQ(Selection(), 2);
  EXPECT_EQ(SelChanges(), GetParam().expectedNotifications);
  // A real click through the queue on the first row.
  ASSERT_EQ(SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)), 0);
  POINT at{5, (row.top + row.bottom) / 2};
  // ui_test::Click takes screen coordinates, so the point inside the first row is converted from
  // the list's client coordinates.
  ClientToScreen(list, &at);
  ui_test::Click(at.x, at.y);
  // The click is queued, so it takes effect only once it is pumped; one more selection change adds
  // one more notification with LBS_NOTIFY.
  ui_test::Pump();
  EXPECT_EQ(Selection(), 0);
  EXPECT_EQ(SelChanges(), 2 * GetParam().expectedNotifications);
}

INSTANTIATE_TEST_SUITE_P(Table, ListBoxClickTest, ::testing::Values(ClickCase{LBS_NOTIFY, 1}, ClickCase{0, 0}));

// How many items the list holds, the index selected beforehand (-1 for none), the key pressed and
// the selection expected afterwards.
struct KeyCase {
  int items;
  int selected;
  UINT key;
  LRESULT expected;
};

class ListBoxKeyTest : public ListBoxTest, public ::testing::WithParamInterface<KeyCase> {};

// LB_SETCURSEL sends no notification, so the only one counted comes from the key. Example: on an
// empty list, selected is -1 and expected LB_ERR, which is also -1, so no notification is
// expected.
TEST_P(ListBoxKeyTest, KeysMoveTheSelectionAsTheUsersChoice) {
  Make(LBS_NOTIFY);
  const KeyCase& c = GetParam();
  for (int i = 0; i < c.items; ++i) Add("item");
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(c.selected), 0);
  SendMessageA(list, WM_KEYDOWN, c.key, 0);
  EXPECT_EQ(Selection(), c.expected);
  EXPECT_EQ(SelChanges(), c.expected != c.selected ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ListBoxKeyTest,
                         ::testing::Values(KeyCase{3, -1, VK_DOWN, 0}, KeyCase{3, 0, VK_DOWN, 1},
                                           KeyCase{3, 2, VK_DOWN, 2},  // at the end already
                                           KeyCase{3, 1, VK_UP, 0}, KeyCase{3, 0, VK_UP, 0},
                                           KeyCase{3, 1, VK_HOME, 0}, KeyCase{3, 0, VK_END, 2},
                                           KeyCase{0, -1, VK_DOWN, LB_ERR},  // an empty list has nothing to select
                                           KeyCase{0, -1, VK_UP, LB_ERR}, KeyCase{0, -1, VK_HOME, LB_ERR},
                                           KeyCase{0, -1, VK_END, LB_ERR}));

// Key input goes through the queue to the focused window, which is why focus is set first; the two
// downs move from no selection to 0 and then to 1, notifying each time.
TEST_F(ListBoxTest, ArrowKeyThroughTheQueueReachesTheFocusedList) {
  Make(LBS_NOTIFY);
  for (const char* s : {"zero", "one"}) Add(s);
  SetFocus(list);
  ui_test::Key(VK_DOWN);
  ui_test::Key(VK_DOWN);
  ui_test::Pump();
  EXPECT_EQ(Selection(), 1);
  EXPECT_EQ(SelChanges(), 2);
}

}  // namespace
