// Messages posted from another thread reach the user-interface thread in
// the order they were posted; a send from another thread waits for its result.

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ui/message_functions.h"
#include "ui_test_support.h"

namespace {

using ui_test::HeadlessTest;
using ui_test::RecordingWindow;

constexpr UINT kNumbered = WM_APP + 7;
constexpr UINT kStop = WM_APP + 8;

TEST_F(HeadlessTest, PostsFromAnotherThreadArriveInOrder) {
  HWND w = MakeTopLevel(0, 0, 50, 50);
  ASSERT_NE(w, nullptr);
  constexpr int kCount = 2000;
  std::thread poster([w] {
    for (int i = 0; i < kCount; ++i) ASSERT_TRUE(PostMessageA(w, kNumbered, static_cast<WPARAM>(i), 0));
    PostMessageA(w, kStop, 0, 0);
  });
  std::vector<WPARAM> seen;
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) {
    if (m.message == kNumbered) seen.push_back(m.wParam);
    if (m.message == kStop) break;
    DispatchMessageA(&m);
  }
  poster.join();
  ASSERT_EQ(seen.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], static_cast<WPARAM>(i));
}

TEST_F(HeadlessTest, SendFromAnotherThreadRunsOnTheOwnerAndReturnsItsResult) {
  HWND w = MakeTopLevel(0, 0, 50, 50);
  const auto owner = std::this_thread::get_id();
  std::atomic<bool> ranOnOwner{false};
  RecordingWindow::OnMessage() = [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg != kNumbered) return false;
    ranOnOwner = std::this_thread::get_id() == owner;
    result = static_cast<LRESULT>(wp * 2);
    return true;
  };
  std::atomic<LRESULT> answer{0};
  std::thread sender([&] {
    answer = SendMessageA(w, kNumbered, 21, 0);
    PostMessageA(w, kStop, 0, 0);
  });
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) && m.message != kStop) DispatchMessageA(&m);
  sender.join();
  EXPECT_TRUE(ranOnOwner);
  EXPECT_EQ(answer.load(), 42);
}

TEST_F(HeadlessTest, PostingToADestroyedWindowFails) {
  HWND w = MakeTopLevel(0, 0, 50, 50);
  DestroyWindow(w);
  EXPECT_FALSE(PostMessageA(w, kNumbered, 0, 0));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(HeadlessTest, QuitComesAfterEverythingPostedBeforeIt) {
  HWND w = MakeTopLevel(0, 0, 50, 50);
  PostMessageA(w, kNumbered, 1, 0);
  PostQuitMessage(3);
  PostMessageA(w, kNumbered, 2, 0);
  MSG m;
  std::vector<WPARAM> seen;
  while (GetMessageA(&m, nullptr, 0, 0)) seen.push_back(m.message == kNumbered ? m.wParam : 0);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2}));
}

// Another thread keeps sending to windows that their owner creates and
// destroys meanwhile: each send either runs on the owner or fails, and the
// sender never reads a window the owner has freed (ThreadSanitizer and
// AddressSanitizer watch this one). Every send under way when DestroyWindow
// returns is answered without the owner pumping again: none is left queued
// for a window that is gone.
TEST_F(HeadlessTest, SendingWhileTheOwnerDestroysTheWindowIsSafe) {
  constexpr int kWindows = 300;
  std::atomic<HWND> target{nullptr};
  std::atomic<bool> done{false};
  std::atomic<int> started{0};
  std::atomic<int> ended{0};
  std::atomic<int> answered{0};
  RecordingWindow::OnMessage() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg != kNumbered) return false;
    result = 1;
    return true;
  };
  std::thread sender([&] {
    while (!done) {
      const HWND w = target.load();
      if (w == nullptr) continue;
      ++started;
      const LRESULT result = SendMessageA(w, kNumbered, 0, 0);
      ++ended;
      if (result == 1) ++answered;
    }
  });
  const auto pump = [] {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  };
  int leftWaiting = 0;
  for (int i = 0; i < kWindows; ++i) {
    HWND w = MakeTopLevel(0, 0, 20, 20);
    ASSERT_NE(w, nullptr);
    target = w;
    if (i == 0) {
      // The sends do reach a live window, however busy the machine is.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (answered == 0 && std::chrono::steady_clock::now() < deadline) pump();
      EXPECT_GT(answered.load(), 0);
    }
    for (int pass = 0; pass < 3; ++pass) {
      pump();
      std::this_thread::yield();
    }
    DestroyWindow(w);
    const int underWay = started.load();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (ended < underWay && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (ended < underWay) {
      ++leftWaiting;
      while (ended < underWay) pump();  // release it, so a failure does not hang the run
    }
  }
  done = true;
  sender.join();
  EXPECT_EQ(leftWaiting, 0) << "sends were left waiting on destroyed windows";
}

}  // namespace
