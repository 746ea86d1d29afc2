/*
 * Gives window-layer tests a shared fixture on an 800 x 600 headless screen. HeadlessTest::SetUp
 * installs that screen and clears RecordingWindow's static log and handler. Tests then make
 * windows of RecordingWindow's class, whose procedure appends every message to that one shared log
 * before the test's handler or default processing runs. The injection helpers feed pointer and key
 * events that tests follow with Pump to get them dispatched. TearDown destroys every top-level
 * window and pumps, so destruction messages are handled before the next test starts.
 */
#pragma once
// Helpers for window-layer tests: a headless desktop, pumping messages,
// and a pointer that clicks and drags in screen coordinates.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/display/headless_presenter.h"
#include "platform/ui/desktop.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/paint_functions.h"
#include "platform/ui/window_functions.h"

namespace ui_test {

// Every test runs on a headless screen of 800 x 600.
inline void UseHeadlessScreen() {
  auto& desktop = vexmira::ui::Desktop::Instance();
  // Swaps the presenter only when none is set or another one is active, so repeated SetUp calls
  // reuse the existing headless screen.
  if (!desktop.HasPresenter() || desktop.Presenter().Name() != "headless")
    desktop.UsePresenter(std::make_unique<vexmira::display::HeadlessPresenter>(vexmira::display::Box{0, 0, 800, 600}));
}

// Dispatches everything waiting (posted, input, painting) without blocking.
inline void Pump() {
  MSG m;
  // The guard stops after 10000 messages so a window that keeps posting cannot hang a test; a null
  // window with PM_REMOVE takes this thread's messages without waiting.
  for (int guard = 0; guard < 10000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    // WM_QUIT is already removed from the queue here and is not dispatched.
    if (m.message == WM_QUIT) break;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// The pointer is moved to the spot first, then button 1 goes down and up there.
inline void Click(int x, int y) {
  vexmira::ui::InjectPointerMove(x, y);
  vexmira::ui::InjectButton(x, y, 1, true);
  vexmira::ui::InjectButton(x, y, 1, false);
}

// Leaves button 1 down so a test can move the pointer and then call Release to finish a drag.
inline void Press(int x, int y) {
  vexmira::ui::InjectPointerMove(x, y);
  vexmira::ui::InjectButton(x, y, 1, true);
}

inline void Release(int x, int y) { vexmira::ui::InjectButton(x, y, 1, false); }

// Key down carries the character ch (0 by default); key up carries none.
inline void Key(UINT vk, char32_t ch = 0) {
  vexmira::ui::InjectKey(vk, true, ch);
  vexmira::ui::InjectKey(vk, false);
}

// A top-level window of a plain class whose messages a test can watch.
class RecordingWindow {
 public:
  using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;

  static const char* ClassName() {
    // The static initialiser registers the class once, on the first call; later calls only return
    // the name.
    static bool registered = [] {
      WNDCLASSA c;
      c.lpfnWndProc = &Procedure;
      c.lpszClassName = "VexmiraTestWindow";
      c.hbrBackground = reinterpret_cast<HBRUSH>(5 + 1);
      c.style = 0x0008;  // CS_DBLCLKS
      return RegisterClassA(&c) != 0;
    }();
    (void)registered;
    return "VexmiraTestWindow";
  }

  // One log for every RecordingWindow, kept until a test or SetUp clears it.
  static std::vector<MSG>& Log() {
    static std::vector<MSG> log;
    return log;
  }
  static Handler& OnMessage() {
    static Handler handler;
    return handler;
  }

  static LRESULT Procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    MSG record;
    record.hwnd = w;
    record.message = m;
    record.wParam = wp;
    record.lParam = lp;
    Log().push_back(record);
    LRESULT result = 0;
    // Logging first means even messages the handler answers are recorded; a handler returning true
    // makes `result` the reply and skips DefWindowProcA.
    if (OnMessage() && OnMessage()(w, m, wp, lp, result)) return result;
    return DefWindowProcA(w, m, wp, lp);
  }

  static std::vector<MSG> Messages(UINT message) {
    std::vector<MSG> out;
    for (const MSG& m : Log())
      if (m.message == message) out.push_back(m);
    return out;
  }
};

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessScreen();
    RecordingWindow::Log().clear();
    RecordingWindow::OnMessage() = nullptr;
  }
  void TearDown() override {
    for (HWND h : vexmira::ui::Desktop::Instance().TopLevels()) DestroyWindow(h);
    Pump();
    RecordingWindow::OnMessage() = nullptr;
  }

  HWND MakeTopLevel(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE) {
    return CreateWindowExA(0, RecordingWindow::ClassName(), "test", style, x, y, w, h, nullptr, nullptr, nullptr,
                           nullptr);
  }
};

}  // namespace ui_test
