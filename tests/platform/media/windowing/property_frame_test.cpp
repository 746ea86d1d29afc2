// The property frame of the window layer: a modal dialog whose controls
// change the device at once, and the dialog script's answers.

#include <fstream>
#include <sstream>

#include "platform/com/task_memory.h"
#include "platform/media/media_classes.h"
#include "platform/media/property_pages.h"
#include "platform/media/video_proc_amp.h"
#include "platform/media/windowing/dialog_property_frame_presenter.h"
#include "platform/media/windowing/property_frame_dialog.h"
#include "platform/com/ref_counted.h"
#include "platform/ui/button_control.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/track_bar_control.h"
#include "platform/ui/virtual_keys.h"
#include "windowing_fixture.h"

namespace vexmira::media::testing {
namespace {

using ui_test::RecordingWindow;
using windowing::kFirstFrameControlId;
using windowing::kFrameValueOffset;

// A private message posted to the owner. It is handled only when a message loop dispatches it,
// which lets the drive callback run inside the frame's modal loop.
constexpr UINT kDriveFrame = WM_APP + 5;

// Each test uses its own device: control values last for the process.
constexpr const char* kDevices = R"({"realDevices": false, "video": [
    {"description": "Slider", "propertyPages": true, "procAmp": {"brightness": {"min": 0, "max": 100, "step": 5, "default": 50}}},
    {"description": "Refusing", "propertyPages": true,
     "procAmp": {"brightness": {"min": 0, "max": 100, "default": 50, "setFails": true}}},
    {"description": "Script0", "propertyPages": true, "procAmp": {"brightness": {"min": 0, "max": 255, "default": 128}}},
    {"description": "Script1", "propertyPages": true, "procAmp": {"brightness": {"min": 0, "max": 255, "default": 128}}},
    {"description": "Script2", "propertyPages": true, "procAmp": {"brightness": {"min": 0, "max": 255, "default": 128}}},
    {"description": "Script3", "propertyPages": true, "procAmp": {"brightness": {"min": 0, "max": 255, "default": 128}}},
    {"description": "Script4", "propertyPages": true, "procAmp": {"brightness": {"min": 0, "max": 255, "default": 128}}}]})";

class PropertyFrameTest : public WindowedMediaTest {
 protected:
  // Every test sees the devices in kDevices, so each can pick its own by description.
  void SetUp() override {
    WindowedMediaTest::SetUp();
    UseConfiguredDevices(kDevices);
  }

  // Opens the device's pages in a frame owned by `owner`.
  HRESULT OpenFrame(const ComPtr<IBaseFilter>& filter, HWND owner) {
    ComPtr<ISpecifyPropertyPages> pages;
    EXPECT_EQ(filter.As(&pages), S_OK);
    CAUUID list{};
    EXPECT_EQ(pages->GetPages(&list), S_OK);
    IUnknown* objects[] = {filter.Get()};
    // The 20 and 30 offset the frame from the owner: an owner at 100,100 puts it at 120,130. The
    // page list is task memory, freed once the frame has closed.
    const HRESULT hr =
        OleCreatePropertyFrame(owner, 20, 30, u"Camera", 1, objects, list.cElems, list.pElems, 0, 0, nullptr);
    CoTaskMemFree(list.pElems);
    return hr;
  }

  // Shows the device's pages with the window layer's presenter itself,
  // which tells OK (S_OK) from Cancel (S_FALSE).
  static HRESULT Present(const ComPtr<IBaseFilter>& filter, HWND owner) {
    PropertyFrameRequest request;
    request.owner = owner;
    request.x = 20;
    request.y = 30;
    request.caption = u"Camera";
    request.objects.emplace_back(filter.Get());
    ComPtr<IControlPage> page;
    EXPECT_EQ(CoCreateInstance(CLSID_VexmiraDeviceControlsPage, nullptr, CLSCTX_INPROC_SERVER, IID_IControlPage,
                               reinterpret_cast<void**>(page.ReleaseAndGetAddressOf())),
              S_OK);
    IUnknown* objects[] = {filter.Get()};
    EXPECT_EQ(page->SetObjects(1, objects), S_OK);
    request.pages.push_back(page);
    const HRESULT hr = windowing::MakeDialogPropertyFramePresenter()->Present(request);
    // Unbinds the page from the filter once the frame has closed.
    page->SetObjects(0, nullptr);
    return hr;
  }

  static LONG Brightness(const ComPtr<IBaseFilter>& filter) {
    ComPtr<IAMVideoProcAmp> amp;
    EXPECT_EQ(filter.As(&amp), S_OK);
    // -1 remains if Get fails, and the EXPECT reports that failure too.
    LONG value = -1, flags = 0;
    EXPECT_EQ(amp->Get(VideoProcAmp_Brightness, &value, &flags), S_OK);
    return value;
  }

  // Runs `drive` inside the frame's modal loop, with the frame's window.
  void WhileOpen(HWND owner, std::function<void(HWND frame)> drive) {
    // The handler is installed before the post. Callers open the frame after WhileOpen returns, so
    // the frame's modal loop is what dispatches the message.
    RecordingWindow::OnMessage() = [owner, drive](HWND window, UINT message, WPARAM, LPARAM, LRESULT&) {
      if (window != owner || message != kDriveFrame) return false;
      // The frame is found by its caption, which OpenFrame and Present both set to Camera.
      drive(FindWindowA(nullptr, "Camera"));
      return true;
    };
    PostMessageA(owner, kDriveFrame, 0, 0);
  }
};

TEST_F(PropertyFrameTest, TheFrameIsModalAndItsSliderChangesTheDeviceAtOnce) {
  auto filter = FindDevice(u"Slider");
  HWND owner = MakeOwner(100, 100, 300, 200);
  LONG during = -1;
  BOOL ownerEnabled = TRUE;
  std::string shown;
  WhileOpen(owner, [&](HWND frame) {
    ASSERT_NE(frame, nullptr);
    ownerEnabled = IsWindowEnabled(owner);
    RECT rect{};
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.top, 130);
    HWND slider = GetDlgItem(frame, kFirstFrameControlId);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 10);  // 50 in steps of 5
    SetFocus(slider);
    // One step to the right moves the position from 10 to 11. The frame writes 11 * 5 = 55 to the
    // device at once, so `during` already reads 55 before OK.
    SendMessageA(slider, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageA(slider, WM_KEYUP, VK_RIGHT, 0);
    during = Brightness(filter);
    char text[16] = {};
    // The value label sits kFrameValueOffset ids after its slider.
    GetDlgItemTextA(frame, kFirstFrameControlId + kFrameValueOffset, text, sizeof(text));
    shown = text;
    SendMessageA(GetDlgItem(frame, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(OpenFrame(filter, owner), S_OK);
  // The owner was disabled while the frame was open and is enabled again afterwards.
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(during, 55);
  EXPECT_EQ(shown, "55");
  EXPECT_EQ(Brightness(filter), 55);
  EXPECT_EQ(FindWindowA(nullptr, "Camera"), nullptr);
}

TEST_F(PropertyFrameTest, ARefusedChangePutsTheSliderBackAndCancelAnswersFalse) {
  auto filter = FindDevice(u"Refusing");
  HWND owner = MakeOwner(0, 0, 300, 200);
  LRESULT position = -1;
  WhileOpen(owner, [&](HWND frame) {
    ASSERT_NE(frame, nullptr);
    HWND slider = GetDlgItem(frame, kFirstFrameControlId);
    // With no step given, the position is the value itself. The device refuses the set, so the
    // slider goes back to 50.
    SendMessageA(slider, WM_KEYDOWN, VK_RIGHT, 0);
    position = SendMessageA(slider, TBM_GETPOS, 0, 0);
    SendMessageA(GetDlgItem(frame, IDCANCEL), BM_CLICK, 0, 0);
  });
  // Cancel answers S_FALSE, and the device keeps its 50.
  EXPECT_EQ(Present(filter, owner), S_FALSE);
  EXPECT_EQ(position, 50);
  EXPECT_EQ(Brightness(filter), 50);
}

// A page with one control of each kind that records what it is told.
class RecordingPage final : public RefCounted<IControlPage> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return QueryInterfaceOf<IControlPage, IUnknown>(this, iid, object);
  }
  HRESULT SetObjects(ULONG, IUnknown**) override { return S_OK; }
  // Content is built from the current values on every call, so it reflects any earlier SetControl.
  HRESULT GetContent(PropertyPageContent* content) override {
    content->title = "Settings";
    PropertyPageControl list;
    list.id = 7;
    list.label = "Power line";
    list.kind = PropertyPageControl::Kind::kList;
    // 50 is the second choice, so the list shows index 1.
    list.value = m_frequency;
    list.choices = {{0, "Off"}, {50, "50 Hz"}, {60, "60 Hz"}};
    PropertyPageControl check;
    check.id = 8;
    check.label = "Auto exposure";
    check.kind = PropertyPageControl::Kind::kCheck;
    check.maximum = 1;
    check.value = m_auto;
    content->controls = {list, check};
    return S_OK;
  }
  HRESULT SetControl(ULONG id, LONG value) override {
    // Records each change in the order the frame sends it.
    changes.emplace_back(id, value);
    if (id == 7) m_frequency = value;
    if (id == 8) m_auto = value;
    return S_OK;
  }

  std::vector<std::pair<ULONG, LONG>> changes;

 private:
  LONG m_frequency = 50;
  LONG m_auto = 1;
};

TEST_F(PropertyFrameTest, ListsAndCheckBoxesPassTheirChoicesToThePage) {
  HWND owner = MakeOwner(0, 0, 300, 200);
  auto page = ComPtr<RecordingPage>::Adopt(new RecordingPage);
  LRESULT shownChoice = -1;
  UINT shownCheck = 0;
  WhileOpen(owner, [&](HWND frame) {
    ASSERT_NE(frame, nullptr);
    HWND list = GetDlgItem(frame, kFirstFrameControlId);
    shownChoice = SendMessageA(list, CB_GETCURSEL, 0, 0);
    shownCheck = IsDlgButtonChecked(frame, kFirstFrameControlId + 1);
    // Down arrow selects 60 Hz, and the click clears the check. Each reaches SetControl with the
    // choice's value, not its index.
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(GetDlgItem(frame, kFirstFrameControlId + 1), BM_CLICK, 0, 0);
    // Closing the window answers like Cancel, with S_FALSE, yet the changes already sent stay
    // recorded.
    SendMessageA(frame, WM_CLOSE, 0, 0);
  });
  PropertyFrameRequest request;
  request.owner = owner;
  request.caption = u"Camera";
  request.pages.emplace_back(page.Get());
  EXPECT_EQ(windowing::MakeDialogPropertyFramePresenter()->Present(request), S_FALSE);
  EXPECT_EQ(shownChoice, 1);  // "50 Hz"
  EXPECT_EQ(shownCheck, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(page->changes, (std::vector<std::pair<ULONG, LONG>>{{7, 60}, {8, 0}}));
}

struct ScriptCase {
  const char* name;
  const char* script;  // the frame lines; none for a script without answers
  HRESULT result;
  LONG brightness;
  // What the log shows after the frame name and caption.
  const char* logged;
};

// Each case is paired with an index that picks device Script0 to Script4, so no case sees
// brightness left behind by another.
class ScriptedFrameTest : public PropertyFrameTest, public ::testing::WithParamInterface<std::pair<int, ScriptCase>> {};

TEST_P(ScriptedFrameTest, TheScriptAnswersTheFrameWithoutAWindowAndLogsIt) {
  const auto& [index, c] = GetParam();
  const std::string log = m_files.Path("dialogs.log");
  // The script opens with a log line naming a per-test file, followed by the case's frame lines;
  // Use makes the presenter answer from the script instead of showing a window.
  ui::DialogScript::Use(ui::DialogScript::Parse("log " + log + "\n" + c.script));
  // The index becomes one digit, for example 2 gives Script2; this only works for indices 0 to 9.
  auto filter = FindDevice(u"Script" + std::u16string(1, static_cast<char16_t>(u'0' + index)));
  HWND owner = MakeOwner(0, 0, 100, 100);
  EXPECT_EQ(Present(filter, owner), c.result);
  EXPECT_EQ(Brightness(filter), c.brightness);
  EXPECT_EQ(FindWindowA(nullptr, "Camera"), nullptr);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // One log line per frame: the word frame, the caption, then the case's answer text, separated by
  // tabs.
  EXPECT_EQ(text.str(), std::string("frame\tCamera\t") + c.logged + "\n");
}

// 999 lies outside 0 to 255 and Nonsense names no control, so both are logged as refused and
// brightness stays 128. An empty script is answered as Cancel. A change made before Cancel stays
// at 200 because changes apply at once. Tests are named after each case's name.
INSTANTIATE_TEST_SUITE_P(
    Answers, ScriptedFrameTest,
    ::testing::Values(std::pair{0, ScriptCase{"Ok", "frame ok\n", S_OK, 128, "OK"}},
                      std::pair{1, ScriptCase{"ChangeThenCancel", "frame Brightness=200; cancel\n", S_FALSE, 200,
                                              "Brightness=200; CANCEL"}},
                      std::pair{2, ScriptCase{"RefusedValue", "frame 1:Brightness=999; Nonsense; OK\n", S_OK, 128,
                                              "Brightness=999 refused; Nonsense refused; OK"}},
                      std::pair{3, ScriptCase{"NoAnswerLeft", "", S_FALSE, 128, "CANCEL"}},
                      std::pair{4, ScriptCase{"UnknownControl", "frame Zoom=3\n", S_OK, 128, "Zoom=3 refused; OK"}}),
    [](const auto& p) { return std::string(p.param.second.name); });

}  // namespace
}  // namespace vexmira::media::testing
