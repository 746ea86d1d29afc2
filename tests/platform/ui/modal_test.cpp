// Dialogs from templates and modal loops: dialog units, preset strings,
// Enter and Esc, nesting two deep, and message boxes.

#include <fstream>

#include "platform/gfx/gdi.h"
#include "platform/ui/button_control.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/message_box.h"
#include "support/temp_dir.h"
#include "ui_test_support.h"

namespace {

using ui_test::HeadlessTest;
using vexmira::ui::DialogItemTemplate;
using vexmira::ui::DialogScript;
using vexmira::ui::DialogTemplate;

// A 100x80 dialog-unit dialog with a drop-down list combo box, id 1016, preset with three strings,
// and a default OK button at (10, 60).
DialogTemplate SmallDialog() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  t.fontName = "MS Shell Dlg";
  t.pointSize = 8;
  t.cx = 100;
  t.cy = 80;
  DialogItemTemplate ok;
  ok.className = "Button";
  ok.text = "OK";
  ok.id = IDOK;
  ok.style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
  ok.x = 10;
  ok.y = 60;
  ok.cx = 40;
  ok.cy = 14;
  DialogItemTemplate combo;
  combo.className = "ComboBox";
  combo.id = 1016;
  combo.style = WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST;
  combo.x = 10;
  combo.y = 10;
  combo.cx = 80;
  combo.cy = 72;
  combo.presetStrings = {"Default Frame rate", "5 f/Sec", "10 f/Sec"};
  t.items = {combo, ok};
  return t;
}

// events keeps what the dialog procedure saw in order; onInit, if set, runs from WM_INITDIALOG
// with the dialog handle.
struct Recorder {
  std::vector<std::string> events;
  std::function<void(HWND)> onInit;
};
// A global because RecordingDialog is a plain function pointer and cannot capture; the fixture
// points it at its recorder in SetUp and clears it in TearDown, and RecordingDialog dereferences
// it unchecked.
Recorder* g_recorder = nullptr;

// Records "init" and runs the hook on WM_INITDIALOG; ends the dialog with 100 for IDOK and 200 for
// IDCANCEL; returns FALSE for everything else so default handling applies.
INT_PTR RecordingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    g_recorder->events.push_back("init");
    if (g_recorder->onInit) g_recorder->onInit(dialog);
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    g_recorder->events.push_back(LOWORD(wParam) == IDOK ? "ok" : "cancel");
    EndDialog(dialog, LOWORD(wParam) == IDOK ? 100 : 200);
    return TRUE;
  }
  return FALSE;
}

class ModalTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    g_recorder = &recorder;
    DialogScript::Use(nullptr);
  }
  void TearDown() override {
    DialogScript::Use(nullptr);
    g_recorder = nullptr;
    HeadlessTest::TearDown();
  }
  // Must be called before building a script that logs, since logPath is empty until then.
  void TempDirForLog() { logPath = dir.Path("dialogs.log"); }
  Recorder recorder;
  TempDir dir;
  std::string logPath;
};

TEST_F(ModalTest, TemplateInDialogUnitsWithPresetStringsBeforeInit) {
  DialogTemplate t = SmallDialog();
  t.fontName = "DejaVu Sans";  // measured: a quarter of the average width, an eighth of the height
  int countAtInit = -1;
  recorder.onInit = [&](HWND dialog) {
    countAtInit = static_cast<int>(SendDlgItemMessageA(dialog, 1016, CB_GETCOUNT, 0, 0));
    RECT client;
    GetClientRect(dialog, &client);
    const SIZE base = vexmira::ui::DialogBaseUnitsOf(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    EXPECT_EQ(client.right, (100 * base.cx + 2) / 4);
    EXPECT_EQ(client.bottom, (80 * base.cy + 4) / 8);
    RECT ok;
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    POINT p{ok.left, ok.top};
    ScreenToClient(dialog, &p);
    EXPECT_EQ(p.x, (10 * base.cx + 2) / 4);
    // Posted rather than sent, so the modal loop handles the cancel after init returns; the dialog
    // then ends with 200.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  };
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, nullptr, RecordingDialog, 0), 200);
  EXPECT_EQ(countAtInit, 3);
}

TEST_F(ModalTest, ShellDialogFontAtEightPointsHasBaseUnitsSixByThirteen) {
  struct Case {
    const char* face;
    WORD points;
    bool fixed;
  };
  // "MS Shell Dlg" at 8 points, in either spelling and any case, must give fixed base units; at 10
  // points or another face the base comes from the font.
  const Case cases[] = {
      {"MS Shell Dlg", 8, true}, {"ms shell dlg 2", 8, true}, {"MS Shell Dlg", 10, false}, {"DejaVu Sans", 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.face << " " << c.points);
    DialogTemplate t;
    t.style = WS_POPUP | DS_SETFONT;
    t.fontName = c.face;
    t.pointSize = c.points;
    t.cx = 200;
    t.cy = 150;
    DialogItemTemplate area;
    area.className = "Static";
    area.id = 1200;
    area.style = WS_VISIBLE;
    area.x = 10;
    area.y = 7;
    area.cx = 164;
    area.cy = 117;
    t.items = {area};
    HWND dialog = CreateDialogIndirectParamA(nullptr, &t, nullptr, RecordingDialog, 0);
    ASSERT_NE(dialog, nullptr);
    RECT placed;
    GetWindowRect(GetDlgItem(dialog, 1200), &placed);
    // Turns the item's screen rectangle into the dialog's client coordinates so it compares with
    // MapDialogRect.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&placed), 2);
    RECT mapped{10, 7, 10 + 164, 7 + 117};
    ASSERT_TRUE(MapDialogRect(dialog, &mapped));
    if (c.fixed) {
      // x * 6 / 4 and y * 13 / 8, rounded to the nearest; sizes apart from positions.
      EXPECT_EQ(placed, (RECT{15, 11, 261, 201}));
      EXPECT_EQ(mapped, (RECT{15, 11, 261, 202}));
    } else {
      const SIZE base = vexmira::ui::DialogBaseUnitsOf(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
      EXPECT_EQ(placed.left, (10 * base.cx + 2) / 4);
      EXPECT_EQ(mapped.right, (174 * base.cx + 2) / 4);
    }
    DestroyWindow(dialog);
  }
}

// An "HtmlView" item becomes a child with that class name, parented to the dialog; an item of
// unknown class instead makes both dialog calls fail.
TEST_F(ModalTest, HtmlViewItemsAreEmptyChildrenAndUnknownClassesFailTheDialog) {
  DialogTemplate t = SmallDialog();
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  DialogItemTemplate banner;
  banner.className = "HtmlView";
  banner.id = 1300;
  banner.style = WS_VISIBLE;
  banner.x = 10;
  banner.y = 30;
  banner.cx = 60;
  banner.cy = 20;
  t.items.push_back(banner);
  HWND dialog = CreateDialogIndirectParamA(nullptr, &t, nullptr, RecordingDialog, 0);
  ASSERT_NE(dialog, nullptr);
  HWND view = GetDlgItem(dialog, 1300);
  ASSERT_NE(view, nullptr);
  char name[32] = {};
  GetClassNameA(view, name, sizeof name);
  EXPECT_STREQ(name, "HtmlView");
  EXPECT_EQ(GetParent(view), dialog);
  // It takes any message and paints nothing over its dialog's background.
  EXPECT_EQ(SendMessageA(view, WM_APP + 3, 1, 2), 0);
  EXPECT_TRUE(SetWindowTextA(view, "about:blank"));
  // Paints everything pending before a pixel is read, so the check sees the view's finished
  // painting.
  vexmira::ui::FlushPainting();
  RECT r;
  GetClientRect(view, &r);
  EXPECT_EQ(vexmira::ui::WindowPixel(view, r.right / 2, r.bottom / 2), GetSysColor(COLOR_BTNFACE));
  DestroyWindow(dialog);

  // Top levels are counted before the failing calls so a window left behind by a half-built dialog
  // would show as a larger count.
  const std::size_t before = vexmira::ui::Desktop::Instance().TopLevels().size();
  t.items.back().className = "NoSuchClass";
  EXPECT_EQ(CreateDialogIndirectParamA(nullptr, &t, nullptr, RecordingDialog, 0), nullptr);
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, nullptr, RecordingDialog, 0), -1);
  EXPECT_EQ(vexmira::ui::Desktop::Instance().TopLevels().size(), before);  // nothing is left behind
}

TEST_F(ModalTest, EnterEndsThroughOkAndEscThroughCancel) {
  const DialogTemplate t = SmallDialog();
  // Posted from init, the key is handled by the modal loop: Return ends through IDOK with 100,
  // Escape through IDCANCEL with 200.
  recorder.onInit = [](HWND) { ui_test::Key(VK_RETURN, '\r'); };
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, nullptr, RecordingDialog, 0), 100);
  recorder.onInit = [](HWND) { ui_test::Key(VK_ESCAPE, 0x1B); };
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, nullptr, RecordingDialog, 0), 200);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"init", "ok", "init", "cancel"}));
}

// The owner is checked from inside the outer dialog's init, and the outer dialog from inside the
// inner's; after both loops return, the owner must be enabled again.
TEST_F(ModalTest, ModalLoopsNestTwoDeepAndDisableTheirOwners) {
  HWND owner = MakeTopLevel(0, 0, 300, 300);
  const DialogTemplate t = SmallDialog();
  int depth = 0;
  bool ownerDisabledInside = false;
  bool outerDisabledInside = false;
  recorder.onInit = [&](HWND dialog) {
    ++depth;
    if (depth == 1) {
      ownerDisabledInside = !IsWindowEnabled(owner);
      recorder.events.push_back("outer open");
      // The outer loop handles this by running the inner dialog.
      PostMessageA(dialog, WM_APP, 0, 0);
    } else {
      outerDisabledInside = !IsWindowEnabled(GetParent(dialog));
      recorder.events.push_back("inner open");
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
  };
  // Statics, because the unary + turns the lambda into a plain function pointer, which cannot
  // capture; they are assigned before the outer dialog starts.
  static DialogTemplate s_template;
  static Recorder* s_recorder = nullptr;
  s_template = t;
  s_recorder = &recorder;
  // The outer dialog answers WM_APP by running the inner dialog, then ends itself.
  auto outerProcedure = +[](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
    if (message == WM_APP) {
      // The inner dialog is owned by the outer one, which is what disables the outer one while it
      // runs; its own OK makes it return 100.
      const INT_PTR inner = DialogBoxIndirectParamA(nullptr, &s_template, dialog, RecordingDialog, 0);
      s_recorder->events.push_back("inner returned " + std::to_string(inner));
      EndDialog(dialog, 7);
      return TRUE;
    }
    return RecordingDialog(dialog, message, wParam, lParam);
  };
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, owner, outerProcedure, 0), 7);
  EXPECT_TRUE(ownerDisabledInside);
  EXPECT_TRUE(outerDisabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"init", "outer open", "init", "inner open", "ok", "inner returned 100"}));
}

TEST_F(ModalTest, MessageBoxIsModalOwnedAndAnswersOkWhenClicked) {
  HWND owner = MakeTopLevel(0, 0, 400, 300);
  // A timer clicks the box's OK button once the box is up.
  static HWND s_owner = nullptr;
  s_owner = owner;
  // A timer with no window fires through MessageBoxA's own loop; the callback kills it first so
  // the click happens once, then checks that the topmost window is the box, owned by the disabled
  // owner, with the caption "Error" given for a null caption.
  SetTimer(nullptr, 0, 20, +[](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND box = GetTopWindow(nullptr);
    ASSERT_NE(box, s_owner);
    EXPECT_FALSE(IsWindowEnabled(s_owner));
    EXPECT_EQ(GetParent(box), s_owner);
    char caption[64];
    GetWindowTextA(box, caption, sizeof caption);
    EXPECT_STREQ(caption, "Error");
    RECT ok;
    GetWindowRect(GetDlgItem(box, IDOK), &ok);
    ui_test::Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
  });
  EXPECT_EQ(MessageBoxA(owner, "Skin configuration error.", nullptr, MB_OK), IDOK);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

// The script answers the first box with cancel; the second, an MB_OK box, still answers IDOK. Each
// box adds a tab-separated line with kind, caption, text and answer, and the null caption is
// logged as "Error".
TEST_F(ModalTest, ScriptedMessageBoxesAreAnsweredAndLoggedInOrder) {
  TempDirForLog();
  auto script = DialogScript::Parse("log " + logPath + "\nmessagebox cancel\n");
  DialogScript::Use(std::move(script));
  EXPECT_EQ(MessageBoxA(nullptr, "Run returns error.", "Error", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "Device 'x' not found in list!", nullptr, MB_OK), IDOK);
  std::ifstream in(logPath);
  std::string first;
  std::string second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "messagebox\tError\tRun returns error.\tIDCANCEL");
  EXPECT_EQ(second, "messagebox\tError\tDevice 'x' not found in list!\tIDOK");
}

}  // namespace
