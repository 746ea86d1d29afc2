// Edit controls: the text and EN_CHANGE, the selection messages, typing
// (backspace, Enter, control characters, UTF-8), the length limit, read-only
// fields, caret keys with and without Shift, focus, and the dialog code.

#include <string>
#include <utility>

#include "platform/ui/edit_control.h"
#include "platform/ui/window_messages.h"
#include "ui_test_support.h"

namespace {

using ui_test::HeadlessTest;
using ui_test::RecordingWindow;

// Every field in these tests gets this id, so notifications are told apart by window handle as
// well.
constexpr int kEditId = 3001;

class EditTest : public HeadlessTest {
 protected:
  // The first call creates the top-level window, which all later fields in the test share. The log
  // is cleared after the initial text is set, so the EN_CHANGE that text causes is not counted.
  HWND Make(DWORD style, const char* text = "") {
    if (top == nullptr) top = MakeTopLevel(0, 0, 300, 200);
    HWND edit = CreateWindowExA(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 24, top,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), nullptr, nullptr);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    RecordingWindow::Log().clear();
    return edit;
  }
  static std::string Text(HWND edit) {
    // The buffer is prefilled with "?", so a WM_GETTEXT that writes nothing reads back as "?" and
    // not as stray bytes.
    char buffer[256] = "?";
    SendMessageA(edit, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  // from and to start at 99, so a pointer the field never wrote shows up. The return value must
  // also pack the same pair, start in the low word and end in the high word.
  static std::pair<int, int> Selection(HWND edit) {
    DWORD from = 99;
    DWORD to = 99;
    const auto packed = static_cast<DWORD>(
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to)));
    EXPECT_EQ(packed, MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to)));
    return {static_cast<int>(from), static_cast<int>(to)};
  }
  static void Select(HWND edit, int anchor, int caret) {
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(anchor), static_cast<LPARAM>(caret));
  }
  // Each code point goes straight to the field as one WM_CHAR, without passing through the queue.
  // This holds even above 0xFFFF; the field stores the text as UTF-8.
  static void Type(HWND edit, const std::u32string& characters) {
    for (char32_t c : characters) SendMessageA(edit, WM_CHAR, c, 0);
  }
  static int Notifications(HWND edit, WORD code) {
    int n = 0;
    // The filter matches the control id, the notification code and the sending handle.
    for (const MSG& m : RecordingWindow::Messages(WM_COMMAND))
      if (LOWORD(m.wParam) == kEditId && HIWORD(m.wParam) == code && reinterpret_cast<HWND>(m.lParam) == edit) ++n;
    return n;
  }

  HWND top = nullptr;
};

TEST_F(EditTest, SetTextIsReadBackAndTellsTheParent) {
  HWND edit = Make(0, "old");
  EXPECT_EQ(SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1280 x 720")), TRUE);
  EXPECT_EQ(Text(edit), "1280 x 720");
  EXPECT_EQ(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0), 10);
  char small[5];
  // Five bytes hold four characters and the terminator, and the return value counts only the four
  // copied.
  EXPECT_EQ(SendMessageA(edit, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 4);
  EXPECT_STREQ(small, "1280");
  EXPECT_EQ(Selection(edit), std::make_pair(0, 0));  // new text puts the caret at its start
  EXPECT_EQ(Notifications(edit, EN_CHANGE), 1);
}

struct SelectionCase {
  int from;
  int to;
  int start;
  int end;
};

class EditSelectionTest : public EditTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(EditSelectionTest, SetSelIsClampedToTheTextAndReadBackInOrder) {
  HWND edit = Make(0, "webcam");
  const SelectionCase& c = GetParam();
  Select(edit, c.from, c.to);
  EXPECT_EQ(Selection(edit), std::make_pair(c.start, c.end)) << "EM_SETSEL " << c.from << ", " << c.to;
}

// "webcam" has 6 characters. An end of -1 means the end of the text. A negative anchor also reads
// as 6, so {-1, 3} orders to (3, 6) and {-5, -1} gives (6, 6).
INSTANTIATE_TEST_SUITE_P(Table, EditSelectionTest,
                         ::testing::Values(SelectionCase{0, -1, 0, 6},     // all of it
                                           SelectionCase{2, 4, 2, 4},      //
                                           SelectionCase{4, 2, 2, 4},      // backwards reads back in order
                                           SelectionCase{3, 3, 3, 3},      // a caret alone
                                           SelectionCase{2, 100, 2, 6},    // past the end stops at the end
                                           SelectionCase{100, 200, 6, 6},  //
                                           SelectionCase{-1, 3, 3, 6},     // a negative end is the text's end
                                           SelectionCase{-5, -1, 6, 6}));

struct ReplaceCase {
  int from;
  int to;
  const char* with;
  const char* text;
  int caret;
  int changes;
};

class EditReplaceTest : public EditTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(EditReplaceTest, ReplaceSelReplacesTheSelectionAndLeavesTheCaretAfterIt) {
  HWND edit = Make(0, "640 x 480");
  const ReplaceCase& c = GetParam();
  Select(edit, c.from, c.to);
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.with));
  EXPECT_EQ(Text(edit), c.text);
  EXPECT_EQ(Selection(edit), std::make_pair(c.caret, c.caret));
  EXPECT_EQ(Notifications(edit, EN_CHANGE), c.changes);
}

// In the cases, inserting " p" at 9 leaves the caret at 11, just after it. Replacing an empty
// selection with nothing is no change and sends no EN_CHANGE. In a one-line field the CRLF is
// dropped, so "a\r\nb" goes in as "ab" with the caret at 2.
INSTANTIATE_TEST_SUITE_P(Table, EditReplaceTest,
                         ::testing::Values(ReplaceCase{0, 3, "1280", "1280 x 480", 4, 1},
                                           ReplaceCase{3, 0, "1280", "1280 x 480", 4, 1},  // either direction
                                           ReplaceCase{0, -1, "", "", 0, 1},
                                           ReplaceCase{9, 9, " p", "640 x 480 p", 11, 1},   // inserts at the caret
                                           ReplaceCase{3, 3, "", "640 x 480", 3, 0},        // nothing changed
                                           ReplaceCase{0, 3, "a\r\nb", "ab x 480", 2, 1}));  // one line stays one

struct TypingCase {
  const char* what;
  DWORD style;
  const char* before;
  int from;
  int to;
  std::u32string typed;
  const char* after;
  int caret;
};

class EditTypingTest : public EditTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(EditTypingTest, CharactersEditTheText) {
  const TypingCase& c = GetParam();
  HWND edit = Make(c.style, c.before);
  Select(edit, c.from, c.to);
  Type(edit, c.typed);
  EXPECT_EQ(Text(edit), c.after) << c.what;
  EXPECT_EQ(Selection(edit), std::make_pair(c.caret, c.caret)) << c.what;
  // EN_CHANGE is expected exactly when the text ended up different from what it was before.
  EXPECT_EQ(Notifications(edit, EN_CHANGE) > 0, std::string(c.before) != c.after) << c.what;
}

// Enter inserts a line break only with both styles. The break is "\r\n", so typing it at 1 in "ab"
// leaves the caret at 3.
constexpr DWORD kMultiline = ES_MULTILINE | ES_WANTRETURN;

// Positions count UTF-8 bytes. "é" after "caf" puts the caret at 5, and the euro sign (3 bytes)
// plus the four-byte character gives 7. Backspace at 4 removes the whole three-byte euro sign.
// 0x01, 0x1B, 0x7F and 0x85 are ignored. 0xD800 is a surrogate and 0x110000 lies past Unicode, so
// both are dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, EditTypingTest,
    ::testing::Values(
        TypingCase{"printable", 0, "", 0, 0, U"Cam 1", "Cam 1", 5},
        TypingCase{"typing replaces the selection", 0, "abcd", 1, 3, U"X", "aXd", 2},
        TypingCase{"backspace at the start", 0, "abc", 0, 0, U"\b", "abc", 0},
        TypingCase{"backspace in the middle", 0, "abc", 2, 2, U"\b", "ac", 1},
        TypingCase{"backspace with a selection", 0, "abcd", 3, 1, U"\b", "ad", 1},
        TypingCase{"Enter in one line", 0, "ab", 1, 1, U"\r", "ab", 1},
        TypingCase{"Enter in many lines", kMultiline, "ab", 1, 1, U"\r", "a\r\nb", 3},
        TypingCase{"control characters", 0, "ab", 1, 1, U"\x01\x1B\x7F\x85", "ab", 1},
        TypingCase{"two-byte character", 0, "caf", 3, 3, U"\u00E9", "caf\xC3\xA9", 5},
        TypingCase{"three- and four-byte", 0, "", 0, 0, U"\u20AC\U0001F3A5", "\xE2\x82\xAC\xF0\x9F\x8E\xA5", 7},
        TypingCase{"backspace takes a whole character", 0, "a\xE2\x82\xAC", 4, 4, U"\b", "a", 1},
        TypingCase{"not characters", 0, "ab", 2, 2, std::u32string{char32_t{0xD800}, char32_t{0x110000}}, "ab", 2}));

TEST_F(EditTest, LimitStopsTypingAndPastingAtTheLimit) {
  HWND edit = Make(0);
  SendMessageA(edit, EM_LIMITTEXT, 5, 0);
  Type(edit, U"abcdefg");
  EXPECT_EQ(Text(edit), "abcde");
  // The limit is 5, so "f" and "g" are refused, and only the five stored characters sent
  // EN_CHANGE.
  EXPECT_EQ(Notifications(edit, EN_CHANGE), 5);  // the refused keys changed nothing
  Select(edit, 1, 3);
  // Removing "bc" from "abcde" leaves 3 bytes, so X and Y fit, Z is refused, and the result is
  // "aXYde".
  Type(edit, U"XYZ");  // the selection makes room for two
  EXPECT_EQ(Text(edit), "aXYde");
  Select(edit, 0, -1);
  // Pasted text is cut at the limit: 9 characters become "12345".
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("123456789"));
  EXPECT_EQ(Text(edit), "12345");
  // A character that does not fit whole is not stored in part.
  Select(edit, 4, 5);
  // Selecting the "5" and typing the two-byte "é" leaves room for only one byte. The selection is
  // still removed, but "é" is not stored, which leaves "1234".
  Type(edit, U"\u00E9");
  EXPECT_EQ(Text(edit), "1234");
}

enum class ReadOnlyBy { Style, Message };

class EditReadOnlyTest : public EditTest, public ::testing::WithParamInterface<ReadOnlyBy> {};

// Either way the ES_READONLY style bit must be set. Typing, backspace and Delete are all tried,
// first with a caret and then with the whole text selected, and none of them may change the text
// or notify. Clearing the flag with EM_SETREADONLY makes typing work again.
TEST_P(EditReadOnlyTest, RefusesTypingBackspaceAndDeleteUntilMadeWritable) {
  HWND edit = Make(GetParam() == ReadOnlyBy::Style ? ES_READONLY : 0, "fixed");
  if (GetParam() == ReadOnlyBy::Message) {
    EXPECT_TRUE(SendMessageA(edit, EM_SETREADONLY, TRUE, 0));
  }
  EXPECT_NE(GetWindowLongPtrA(edit, GWL_STYLE) & ES_READONLY, 0);
  Select(edit, 2, 2);
  Type(edit, U"x\b");
  SendMessageA(edit, WM_KEYDOWN, VK_DELETE, 0);
  Select(edit, 0, -1);
  Type(edit, U"\b");
  SendMessageA(edit, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Text(edit), "fixed");
  EXPECT_EQ(Notifications(edit, EN_CHANGE), 0);

  EXPECT_TRUE(SendMessageA(edit, EM_SETREADONLY, FALSE, 0));
  Select(edit, 0, -1);
  Type(edit, U"ok");
  EXPECT_EQ(Text(edit), "ok");
}

INSTANTIATE_TEST_SUITE_P(Table, EditReadOnlyTest, ::testing::Values(ReadOnlyBy::Style, ReadOnlyBy::Message));

struct KeyCase {
  const char* text;
  int anchor;
  int caret;
  UINT key;
  bool shift;
  const char* after;
  int start;
  int end;
};

class EditKeyTest : public EditTest, public ::testing::WithParamInterface<KeyCase> {
 protected:
  // Shift is released and the queue pumped, so a held Shift does not carry into the next case.
  void TearDown() override {
    vexmira::ui::InjectKey(VK_SHIFT, false);
    ui_test::Pump();
    EditTest::TearDown();
  }
};

TEST_P(EditKeyTest, KeysMoveTheCaretShiftExtendsDeleteDeletes) {
  const KeyCase& c = GetParam();
  HWND edit = Make(0, c.text);
  if (c.shift) {
    // Shift goes in through the injected input and a pump, so GetKeyState sees it when the key is
    // sent.
    vexmira::ui::InjectKey(VK_SHIFT, true);
    ui_test::Pump();
    ASSERT_LT(GetKeyState(VK_SHIFT), 0);
  }
  Select(edit, c.anchor, c.caret);
  SendMessageA(edit, WM_KEYDOWN, c.key, 0);
  EXPECT_EQ(Text(edit), c.after);
  EXPECT_EQ(Selection(edit), std::make_pair(c.start, c.end));
}

constexpr const char* kCafe = "caf\xC3\xA9";  // the last character is two bytes

// Right with the selection (1, 4) collapses to 5, one past the caret. With Shift held the anchor
// stays put, and a backward result such as (2, 3) reads back in order. In kCafe, Left from 5 and
// Right from 3 each step over both bytes of "é", and Delete at 3 removes both bytes.
INSTANTIATE_TEST_SUITE_P(Table, EditKeyTest,
                         ::testing::Values(KeyCase{"webcam", 3, 3, VK_LEFT, false, "webcam", 2, 2},
                                           KeyCase{"webcam", 3, 3, VK_RIGHT, false, "webcam", 4, 4},
                                           KeyCase{"webcam", 0, 0, VK_LEFT, false, "webcam", 0, 0},
                                           KeyCase{"webcam", 6, 6, VK_RIGHT, false, "webcam", 6, 6},
                                           KeyCase{"webcam", 3, 3, VK_HOME, false, "webcam", 0, 0},
                                           KeyCase{"webcam", 3, 3, VK_END, false, "webcam", 6, 6},
                                           KeyCase{"webcam", 1, 4, VK_RIGHT, false, "webcam", 5, 5},
                                           KeyCase{"webcam", 3, 3, VK_LEFT, true, "webcam", 2, 3},
                                           KeyCase{"webcam", 1, 3, VK_RIGHT, true, "webcam", 1, 4},
                                           KeyCase{"webcam", 3, 3, VK_HOME, true, "webcam", 0, 3},
                                           KeyCase{"webcam", 3, 3, VK_END, true, "webcam", 3, 6},
                                           KeyCase{kCafe, 5, 5, VK_LEFT, false, kCafe, 3, 3},
                                           KeyCase{kCafe, 3, 3, VK_RIGHT, false, kCafe, 5, 5},
                                           KeyCase{"webcam", 3, 3, VK_DELETE, false, "webam", 3, 3},
                                           KeyCase{"webcam", 6, 6, VK_DELETE, false, "webcam", 6, 6},
                                           KeyCase{"webcam", 1, 3, VK_DELETE, false, "wcam", 1, 1},
                                           KeyCase{kCafe, 3, 3, VK_DELETE, false, "caf", 3, 3}));

// Focus selects all of a field's text, so the typed "x", which reaches the focused field through
// the queue, replaces "Camera". Moving focus to second sends EN_KILLFOCUS from first and
// EN_SETFOCUS from second, and second's text is selected in turn.
TEST_F(EditTest, FocusSelectsAllAndIsReportedBothWays) {
  HWND first = Make(0, "Camera");
  HWND second = Make(0, "Mic");
  SetFocus(first);
  EXPECT_EQ(Selection(first), std::make_pair(0, 6));
  EXPECT_EQ(Notifications(first, EN_SETFOCUS), 1);
  // Typed keys reach the field through the queue and replace what focus selected.
  ui_test::Key('X', 'x');
  ui_test::Pump();
  EXPECT_EQ(Text(first), "x");
  SetFocus(second);
  EXPECT_EQ(Notifications(first, EN_KILLFOCUS), 1);
  EXPECT_EQ(Notifications(second, EN_SETFOCUS), 1);
  EXPECT_EQ(Notifications(second, EN_KILLFOCUS), 0);
  EXPECT_EQ(Selection(second), std::make_pair(0, 3));
}

struct DialogCodeCase {
  DWORD style;
  bool wantsAllKeys;
};

class EditDialogCodeTest : public EditTest, public ::testing::WithParamInterface<DialogCodeCase> {};

TEST_P(EditDialogCodeTest, OnlyAMultilineFieldThatWantsReturnTakesEnterFromTheDialog) {
  HWND edit = Make(GetParam().style);
  const LRESULT code = SendMessageA(edit, WM_GETDLGCODE, 0, 0);
  // Every edit field asks for characters, arrows and the selection behaviour, whatever its style.
  const LRESULT always = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  EXPECT_EQ(code & always, always);
  EXPECT_EQ((code & DLGC_WANTALLKEYS) != 0, GetParam().wantsAllKeys);
}

// DLGC_WANTALLKEYS appears only when ES_MULTILINE and ES_WANTRETURN are both set; neither style
// alone is enough.
INSTANTIATE_TEST_SUITE_P(Table, EditDialogCodeTest,
                         ::testing::Values(DialogCodeCase{0, false}, DialogCodeCase{ES_MULTILINE, false},
                                           DialogCodeCase{ES_WANTRETURN, false},
                                           DialogCodeCase{ES_MULTILINE | ES_WANTRETURN, true}));

}  // namespace
