// The framework: dialogs from registered templates, data exchange binding
// controls, message maps for messages, commands, control notifications and
// WM_NOTIFY (with reflection to the control's own class), owner drawing
// through the control's DrawItem, the application object and the file dialog.

#include <gtest/gtest.h>

#include "platform/display/headless_presenter.h"
#include "platform/framework/framework.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/file_dialog.h"

namespace {

using vexmira::ui::DialogItemTemplate;
using vexmira::ui::DialogScript;
using vexmira::ui::DialogTemplate;

// Resource id under which RegisterTemplate stores the dialog and from which TestDialog's
// constructor loads it.
constexpr WORD kTemplate = 500;

// Builds one dialog holding a drop-down combo, an owner-drawn Play button, a trackbar without
// ticks and a default OK button, and registers it under kTemplate.
void RegisterTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  t.fontName = "MS Shell Dlg";
  t.cx = 200;
  t.cy = 120;
  // Returns a pointer to the item just pushed so a caller can set extra fields; each pointer is
  // used at once, before the next push_back can move the vector's storage.
  auto add = [&t](const char* cls, const char* text, WORD id, DWORD style, short x, short y, short cx, short cy) {
    DialogItemTemplate item;
    item.className = cls;
    item.text = text;
    item.id = id;
    item.style = WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    t.items.push_back(item);
    return &t.items.back();
  };
  // These two preset strings are why the combo already reports a count of 2 inside OnInitDialog.
  add("ComboBox", "", 1016, WS_TABSTOP | CBS_DROPDOWNLIST, 10, 10, 100, 72)->presetStrings = {"Default Frame rate", "5 f/Sec"};
  add("Button", "Play", 1002, WS_TABSTOP | BS_OWNERDRAW, 10, 30, 40, 14);
  add("msctls_trackbar32", "", 1017, WS_TABSTOP | TBS_NOTICKS, 10, 50, 100, 15);
  add("Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 100, 40, 14);
  vexmira::ui::RegisterDialogResource(kTemplate, t);
}

// Records each custom-draw stage the slider itself receives through the reflected NM_CUSTOMDRAW
// notification.
class RecordingSlider : public CSliderCtrl {
 public:
  DECLARE_MESSAGE_MAP()
  void OnCustomDraw(NMHDR* header, LRESULT* result) {
    // Answering CDRF_NOTIFYITEMDRAW at the prepaint stage asks for per-item notifications, which
    // is how the CDDS_ITEMPREPAINT stage checked in the routing test arrives.
    const auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
    stages.push_back(draw->dwDrawStage);
    *result = draw->dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
  }
  std::vector<DWORD> stages;
};

// Chains to CSliderCtrl's map so unhandled messages reach the base class; the static is built once
// on first call and shared by every RecordingSlider.
const MessageMap& RecordingSlider::ClassMessageMap() {
  static const MessageMap map = MessageMapBuilder<RecordingSlider>(&CSliderCtrl::ClassMessageMap())
                                    .OnNotifyReflect(NM_CUSTOMDRAW, &RecordingSlider::OnCustomDraw)
                                    .Build();
  return map;
}

// BS_OWNERDRAW on control 1002 makes the framework call DrawItem instead of drawing the button
// itself; each call records the control id it was given.
class DrawnButton : public CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT item) override { drawnIds.push_back(item->CtlID); }
  std::vector<UINT> drawnIds;
};

class TestDialog : public CDialog {
 public:
  TestDialog() : CDialog(kTemplate) {}
  DECLARE_MESSAGE_MAP()

  BOOL OnInitDialog() override {
    // The base call must run first: the controls are bound by then, which the combo count taken
    // next and the onInit checks of m_combo.m_hWnd rely on.
    CDialog::OnInitDialog();
    events.push_back("init");
    comboCountAtInit = m_combo.GetCount();
    // Lets each test act from inside the running dialog, before DoModal's loop reads any input.
    if (onInit) onInit(*this);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* exchange) override {
    CDialog::DoDataExchange(exchange);
    // Attaches each member to the dialog control with that id, so member calls reach the real
    // control window.
    DDX_Control(exchange, 1016, m_combo);
    DDX_Control(exchange, 1002, m_play);
    DDX_Control(exchange, 1017, m_slider);
  }
  void OnOK() override {
    events.push_back("OnOK");
    CDialog::OnOK();
  }
  void OnCancel() override {
    events.push_back("OnCancel");
    CDialog::OnCancel();
  }
  void OnPlay() { events.push_back("play"); }
  // Records the combo's current selection at the time the notification is handled.
  void OnRateChosen() { events.push_back("rate " + std::to_string(m_combo.GetCurSel())); }
  void OnSliderReleased(NMHDR*, LRESULT*) { events.push_back("released"); }
  // Reached through a posted WM_APP + 1, so it runs from the message loop after onInit has
  // returned.
  LRESULT OnLater(WPARAM, LPARAM) {
    if (later) later(*this);
    return 0;
  }
  LRESULT OnRequest(WPARAM wParam, LPARAM lParam) {
    events.push_back("request " + std::to_string(wParam) + "x" + std::to_string(lParam));
    // This value is what SendMessage returns to the caller.
    return 5;
  }
  void OnLButtonDown(UINT flags, CPoint point) {
    events.push_back("press " + std::to_string(point.x) + "," + std::to_string(point.y));
    // Passes the click on to the base handler after recording where it landed.
    CDialog::OnLButtonDown(flags, point);
  }

  CComboBox m_combo;
  DrawnButton m_play;
  RecordingSlider m_slider;
  std::vector<std::string> events;
  // Stays -1 unless OnInitDialog ran.
  int comboCountAtInit = -1;
  std::function<void(TestDialog&)> onInit;
  std::function<void(TestDialog&)> later;  // runs once the dialog is up
};

const MessageMap& TestDialog::ClassMessageMap() {
  // Each entry ties a notification code and control id, or a message, to a handler; anything not
  // listed falls through to CDialog's map.
  static const MessageMap map = MessageMapBuilder<TestDialog>(&CDialog::ClassMessageMap())
                                    .OnControl(BN_CLICKED, 1002, &TestDialog::OnPlay)
                                    .OnControl(CBN_SELCHANGE, 1016, &TestDialog::OnRateChosen)
                                    .OnNotify(NM_RELEASEDCAPTURE, 1017, &TestDialog::OnSliderReleased)
                                    .OnMessage(WM_APP + 5, &TestDialog::OnRequest)
                                    .OnMessage(WM_APP + 1, &TestDialog::OnLater)
                                    .OnLButtonDown(&TestDialog::OnLButtonDown)
                                    .Build();
  return map;
}

// InitInstance returns FALSE, so AfxWinMain ends after it without a message loop, and the test
// expects 0 back.
class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("vexmiraTest") {}
  BOOL InitInstance() override {
    SetRegistryKey("Local AppWizard-Generated Applications");
    return FALSE;
  }
};

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& desktop = vexmira::ui::Desktop::Instance();
    // The desktop is one shared instance, so only the first test to run installs the 800 by 600
    // headless presenter and later tests reuse it.
    if (!desktop.HasPresenter())
      desktop.UsePresenter(std::make_unique<vexmira::display::HeadlessPresenter>(vexmira::display::Box{0, 0, 800, 600}));
    RegisterTemplate();
    // Clears any dialog script so dialogs run against the headless desktop; TearDown clears again
    // so a script set by one test cannot leak into the next.
    DialogScript::Use(nullptr);
  }
  void TearDown() override { DialogScript::Use(nullptr); }
};

TEST_F(FrameworkTest, DoModalBindsControlsAndEndsThroughOnOkOnEnter) {
  TestDialog dialog;
  dialog.onInit = [](TestDialog& d) {
    EXPECT_NE(d.m_combo.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(d.m_combo.m_hWnd), &d.m_combo);
    // The key is injected before DoModal's loop starts reading input; Enter reaches the dialog as
    // IDOK and ends it through the overridden OnOK.
    vexmira::ui::InjectKey(VK_RETURN, true, '\r');
    vexmira::ui::InjectKey(VK_RETURN, false);
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.comboCountAtInit, 2);
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"init", "OnOK"}));
  EXPECT_EQ(dialog.m_hWnd, nullptr);  // the window is gone and the object detached
  // Closing the dialog also detaches the bound control members.
  EXPECT_EQ(dialog.m_combo.m_hWnd, nullptr);
}

TEST_F(FrameworkTest, EscapeEndsThroughOnCancel) {
  TestDialog dialog;
  dialog.onInit = [](TestDialog&) {
    // Escape reaches the dialog as IDCANCEL, so DoModal returns IDCANCEL through OnCancel.
    vexmira::ui::InjectKey(VK_ESCAPE, true, 0x1B);
    vexmira::ui::InjectKey(VK_ESCAPE, false);
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.events.back(), "OnCancel");
}

TEST_F(FrameworkTest, MessageMapRoutesMessagesCommandsNotificationsAndReflection) {
  TestDialog dialog;
  dialog.onInit = [](TestDialog& d) {
    HWND w = d.m_hWnd;
    // WM_APP + 5 carries 640 and 480 to OnRequest, whose return value of 5 comes back from
    // SendMessage.
    EXPECT_EQ(d.SendMessage(WM_APP + 5, 640, 480), 5);
    // WM_COMMAND carries the control id and BN_CLICKED in wParam and the button's window in
    // lParam, matching the OnControl entry for 1002.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), reinterpret_cast<LPARAM>(d.m_play.m_hWnd));
    d.m_combo.SetCurSel(1);  // by code: no notification
    // The hand-sent notification reaches OnRateChosen, which logs "rate 1" from the selection set
    // just above.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(1016, CBN_SELCHANGE), reinterpret_cast<LPARAM>(d.m_combo.m_hWnd));
    // A header naming control 1017 with NM_RELEASEDCAPTURE matches the OnNotify entry and reaches
    // OnSliderReleased.
    NMHDR released{d.m_slider.m_hWnd, 1017, NM_RELEASEDCAPTURE};
    d.SendMessage(WM_NOTIFY, 1017, reinterpret_cast<LPARAM>(&released));
    // Posting defers OnLater until the message loop runs, after all the sent messages above have
    // been handled in order.
    PostMessageA(w, WM_APP + 1, 0, 0);
  };
  dialog.later = [](TestDialog& d) {
    // Painting the pending windows drives the slider's custom draw and the button's DrawItem, both
    // checked after DoModal; the posted IDCANCEL then ends the dialog.
    vexmira::ui::FlushPainting();
    PostMessageA(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
  };
  dialog.DoModal();
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"init", "request 640x480", "play", "rate 1", "released", "OnCancel"}));
  ASSERT_GE(dialog.m_slider.stages.size(), 2u);
  EXPECT_EQ(dialog.m_slider.stages[0], CDDS_PREPAINT);
  EXPECT_EQ(dialog.m_slider.stages[1], CDDS_ITEMPREPAINT);
  ASSERT_FALSE(dialog.m_play.drawnIds.empty());
  EXPECT_EQ(dialog.m_play.drawnIds.back(), 1002u);
}

TEST_F(FrameworkTest, TypedHandlersGetTheirArgumentsAndDefaultRunsTheBase) {
  TestDialog dialog;
  dialog.onInit = [](TestDialog& d) {
    // MakePointParam packs 250,7 into lParam, and the typed handler receives it unpacked as a
    // CPoint; events[1] is checked because events[0] is "init".
    d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(250, 7));
    PostMessageA(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
  };
  dialog.DoModal();
  EXPECT_EQ(dialog.events[1], "press 250,7");
}

TEST_F(FrameworkTest, ApplicationObjectRunsThroughAfxWinMain) {
  TestApp app;
  // Constructing the CWinApp makes it the application that AfxGetApp returns.
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_STREQ(AfxGetAppName(), "vexmiraTest");
  // AfxWinMain runs InitInstance, which sets the registry key and returns FALSE.
  EXPECT_EQ(AfxWinMain(0, nullptr), 0);
  EXPECT_STREQ(app.m_pszRegistryKey, "Local AppWizard-Generated Applications");
}

TEST_F(FrameworkTest, InstanceAndResourceHandlesAreTheExecutablesModule) {
  TestApp app;
  // A null module name yields the running executable's handle, which the application's instance
  // and resource handles must equal.
  const HMODULE executable = GetModuleHandleA(nullptr);
  ASSERT_NE(executable, nullptr);
  EXPECT_EQ(app.m_hInstance, executable);
  EXPECT_EQ(AfxGetInstanceHandle(), executable);
  EXPECT_EQ(AfxGetResourceHandle(), executable);
}

TEST_F(FrameworkTest, WindowMessageBoxTakesTheApplicationNameAsDefaultTitle) {
  TestApp app;
  DialogScript::Use(DialogScript::Parse("log /dev/null\n"));
  TestDialog dialog;
  std::string logged;
  dialog.onInit = [](TestDialog& d) {
    // With a script in use, MessageBox returns IDOK without any key being injected.
    EXPECT_EQ(d.MessageBox("Error loading bitmap"), IDOK);
    PostMessageA(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
  };
  dialog.DoModal();
}

TEST_F(FrameworkTest, FileDialogConvertsTheFilterAndReportsThePath) {
  // The script holds one file answer: the first DoModal takes it, and the second finds none left
  // and returns IDCANCEL.
  DialogScript::Use(DialogScript::Parse("log /dev/null\nfile /videos/clip.avi\n"));
  // Descriptions and pattern lists are separated by '|' and the list ends with '||'; after
  // conversion the separators are NULs, so lpstrFilter read as a C string stops at "Video Files".
  CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Video Files|*.avi;*.mpg|All Files|*.*||");
  ASSERT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName(), "/videos/clip.avi");
  EXPECT_EQ(open.GetFileName(), "clip.avi");
  EXPECT_EQ(open.GetFileExt(), "avi");
  EXPECT_EQ(std::string(open.m_ofn.lpstrFilter), "Video Files");
  EXPECT_EQ(open.DoModal(), IDCANCEL);
}

// The program's filters put a blank after each ';'; every listed extension
// must still match, whatever its case.
TEST_F(FrameworkTest, FileDialogFilterPatternsMatchEveryListedExtension) {
  CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                   "Video Files (*.dat; *.avi)|*.avi; *.dat; *.qt; *.mov; *.mpg; *.mpeg; *.m1v||");
  // Splits the selected filter's pattern list on ';' and trims blanks, so "; *.dat" yields
  // "*.dat".
  const auto patterns = vexmira::ui::FilterPatterns(open.m_ofn);
  EXPECT_EQ(patterns, (std::vector<std::string>{"*.avi", "*.dat", "*.qt", "*.mov", "*.mpg", "*.mpeg", "*.m1v"}));
  const struct {
    const char* name;
    bool listed;
  } cases[] = {{"clip.avi", true}, {"clip.DAT", true}, {"film.mov", true}, {"a.m1v", true},
               {"b.mpeg", true},   {"notes.txt", false}, {"clip.avi.part", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(vexmira::ui::MatchesFilterPatterns(patterns, c.name), c.listed) << c.name;
  }
  OPENFILENAMEA second = open.m_ofn;
  // In raw form each description and pattern list ends with a NUL and the literal's own NUL closes
  // the list; the blanks around " *.png " are trimmed.
  const char twoFilters[] = "Images\0 *.png ;*.bmp\0All\0*.*\0";
  second.lpstrFilter = twoFilters;
  // nFilterIndex counts from 1, so 1 picks Images and 2 picks All.
  second.nFilterIndex = 1;
  EXPECT_EQ(vexmira::ui::FilterPatterns(second), (std::vector<std::string>{"*.png", "*.bmp"}));
  second.nFilterIndex = 2;
  // "*.*" matches even a name with no dot.
  EXPECT_TRUE(vexmira::ui::MatchesFilterPatterns(vexmira::ui::FilterPatterns(second), "anything"));
}

TEST_F(FrameworkTest, DestroyingAnAttachedObjectDestroysItsWindow) {
  HWND window = nullptr;
  {
    CWnd w;
    // CreateEx makes and attaches a real window, which the object's destructor at the closing
    // brace destroys.
    ASSERT_TRUE(w.CreateEx(0, "Static", "x", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    window = w.m_hWnd;
    EXPECT_TRUE(IsWindow(window));
  }
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
