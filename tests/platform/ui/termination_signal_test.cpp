// SIGINT and SIGTERM as a posted message: a blocked modal loop wakes and
// delivers it, so does a nested message box's loop; after delivery the next
// signal is posted again, before it the next one ends the program; stopping
// gives the signals back their earlier actions.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/ui/dialog_functions.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/message_box.h"
#include "platform/ui/termination_signals.h"
#include "ui_test_support.h"

namespace {

using ui_test::HeadlessTest;
using ui_test::RecordingWindow;
using vexmira::ui::DialogTemplate;

// Tests for PostMessageOnTerminationSignal, which turns SIGINT or SIGTERM into a message posted to
// one window, and for StopTerminationSignals. SignalDialog is the procedure for the modal cases.
// On WM_INITDIALOG it arms the signal and then either starts a thread that signals the process
// after 50 ms or posts kAskFirst to itself. On kSignalMessage it records the signal in g_seen,
// closes any "Question" box and ends the dialog with 7. The fixture points g_seen at its own Seen
// and calls StopTerminationSignals in TearDown, so no handler outlives a test.
constexpr UINT kSignalMessage = WM_APP + 40;
// Used both as WM_INITDIALOG's lParam and as a message id. Being above WM_APP, it cannot equal a
// signal number, so lParam can carry either.
constexpr UINT kAskFirst = WM_APP + 41;

struct Seen {
  std::vector<WPARAM> signals;
  bool boxWasUp = false;
};
// Null outside a test. SetUp points it at the fixture's Seen before any dialog runs.
Seen* g_seen = nullptr;

// A visible popup with no controls; only the procedure's behaviour is tested.
DialogTemplate EmptyDialog() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.title = "Vexmira";
  t.cx = 80;
  t.cy = 40;
  return t;
}

// lParam of WM_INITDIALOG: how the signal comes. SIGINT or SIGTERM is sent
// by another thread while the loop waits; kAskFirst raises SIGINT and then
// asks a question in a message box.
INT_PTR SignalDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Arming here means the handler is in place before the modal loop starts waiting.
      EXPECT_TRUE(PostMessageOnTerminationSignal(dialog, kSignalMessage));
      if (lParam == kAskFirst) {
        PostMessageA(dialog, kAskFirst, 0, 0);
      } else {
        // The 50 ms delay lets the modal loop block waiting for messages before the signal comes,
        // so the posted message has to wake it.
        std::thread([signal = static_cast<int>(lParam)] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          kill(getpid(), signal);
        }).detach();
      }
      return TRUE;
    case kAskFirst:
      // raise runs the handler before MessageBoxA starts, so the posted message waits in the queue
      // until the box's own nested loop delivers it.
      raise(SIGINT);
      MessageBoxA(dialog, "Stop the camera?", "Question", MB_OK);
      return TRUE;
    case kSignalMessage:
      g_seen->signals.push_back(wParam);
      // The box is found by its caption. boxWasUp shows that the signal came through while it was
      // showing, and the posted IDOK lets its loop end.
      if (HWND box = FindWindowA(nullptr, "Question")) {
        g_seen->boxWasUp = IsWindowVisible(box) != FALSE;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      }
      // 7 is what the tests expect from DialogBoxIndirectParamA, proving the dialog ended here.
      EndDialog(dialog, 7);
      return TRUE;
    default:
      return FALSE;
  }
}

class TerminationSignalTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    vexmira::ui::DialogScript::Use(nullptr);
    g_seen = &seen;
  }
  void TearDown() override {
    // Restores the signal actions from before arming, so later tests and the runner keep them.
    StopTerminationSignals();
    g_seen = nullptr;
    HeadlessTest::TearDown();
  }
  Seen seen;
};

TEST_F(TerminationSignalTest, ASignalWakesTheWaitingModalLoopAndReachesTheWindow) {
  const DialogTemplate t = EmptyDialog();
  for (int signal : {SIGTERM, SIGINT}) {
    seen.signals.clear();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, nullptr, SignalDialog, signal), 7);
    EXPECT_EQ(seen.signals, (std::vector<WPARAM>{static_cast<WPARAM>(signal)}));
  }
}

TEST_F(TerminationSignalTest, ANestedMessageBoxLoopDeliversItToo) {
  const DialogTemplate t = EmptyDialog();
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, nullptr, SignalDialog, kAskFirst), 7);
  EXPECT_EQ(seen.signals, (std::vector<WPARAM>{SIGINT}));
  EXPECT_TRUE(seen.boxWasUp);
}

TEST_F(TerminationSignalTest, OnceDeliveredTheNextSignalIsPostedAgain) {
  HWND window = MakeTopLevel(0, 0, 50, 50);
  ASSERT_TRUE(PostMessageOnTerminationSignal(window, kSignalMessage));
  raise(SIGTERM);
  // Pumping delivers the first message; only after that is the next signal posted rather than
  // fatal.
  ui_test::Pump();
  raise(SIGINT);
  ui_test::Pump();
  std::vector<WPARAM> signals;
  for (const MSG& m : RecordingWindow::Messages(kSignalMessage)) signals.push_back(m.wParam);
  EXPECT_EQ(signals, (std::vector<WPARAM>{SIGTERM, SIGINT}));
}

TEST_F(TerminationSignalTest, StoppingGivesTheSignalsBackTheirEarlierActions) {
  // Both signals are first set to SIG_IGN, with the runner's actions saved, so the test can see
  // that stopping brings back exactly SIG_IGN.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction savedTerm {};
  struct sigaction savedInt {};
  sigaction(SIGTERM, &ignore, &savedTerm);
  sigaction(SIGINT, &ignore, &savedInt);

  HWND window = MakeTopLevel(0, 0, 50, 50);
  ASSERT_TRUE(PostMessageOnTerminationSignal(window, kSignalMessage));
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  // Arming replaced the ignore action with its own handler.
  EXPECT_NE(now.sa_handler, SIG_IGN);
  StopTerminationSignals();
  for (int signal : {SIGTERM, SIGINT}) {
    sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << signal;
    raise(signal);  // ignored again
  }
  ui_test::Pump();
  // With SIG_IGN back in place, the raises above post nothing.
  EXPECT_TRUE(RecordingWindow::Messages(kSignalMessage).empty());

  // Gives the runner back the actions it had before the test.
  sigaction(SIGTERM, &savedTerm, nullptr);
  sigaction(SIGINT, &savedInt, nullptr);
}

TEST(TerminationSignalDeathTest, ASecondSignalBeforeTheFirstArrivesTakesTheDefaultAction) {
  // The "threadsafe" style makes gtest run each death test in a fresh run of the binary rather
  // than a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : {SIGTERM, SIGINT}) {
    // In the child no message loop runs, so the first SIGTERM leaves its message undelivered. The
    // next signal of either kind then takes its default action and kills the process with that
    // signal. Reaching std::exit(0) would fail the expectation.
    EXPECT_EXIT(
        {
          ui_test::UseHeadlessScreen();
          HWND window = CreateWindowExA(0, RecordingWindow::ClassName(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        nullptr, nullptr);
          PostMessageOnTerminationSignal(window, kSignalMessage);
          raise(SIGTERM);  // no loop runs: it never reaches the window
          raise(signal);
          std::exit(0);
        },
        testing::KilledBySignal(signal), "")
        << signal;
  }
}

}  // namespace
