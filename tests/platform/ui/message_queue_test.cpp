// Messages posted from another thread reach the user-interface thread in
// the order they were posted; a send from another thread waits for its result.

#include <atomic>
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

}  // namespace
