/*
 * Tests graph event reporting with a synthetic clip of eight frames and with a live camera.
 * RecordingPoster is installed through MediaEnvironment::eventPoster. It keeps every notification
 * it is handed under a mutex, so the test thread can read what was posted from other threads. The
 * tests check that the end of the clip gives one EC_COMPLETE and one post, and that seeking back
 * replays it. They also check that StopWhenReady cues one frame and that a live source reports it
 * cannot cue. Finally, they check that clearing the notify window stops posts while GetEvent still
 * waits.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"

namespace vexmira::media::testing {
namespace {

// Eight frames at 200 a second, then the end of the stream.
constexpr const char* kShortClip = R"({"video": [{"description": "Clip", "formats": [
    {"subtype": "RGB24", "width": 16, "height": 8, "fps": 200, "maxFps": 200}], "frames": {"count": 8}}]})";

class RecordingPoster final : public GraphEventPoster {
 public:
  // May be called off the test thread, hence the lock shared with Posts.
  void Post(OAHWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    std::lock_guard lock(m_mutex);
    m_posts.push_back({window, message, wParam, lParam});
  }
  struct Posted {
    OAHWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // Returns a copy, so the caller can inspect it without holding the lock while more posts arrive.
  std::vector<Posted> Posts() const {
    std::lock_guard lock(m_mutex);
    return m_posts;
  }

 private:
  // Mutable so that the const Posts can lock it.
  mutable std::mutex m_mutex;
  std::vector<Posted> m_posts;
};

class GraphEventsTest : public MediaTest {};

TEST_F(GraphEventsTest, TheEndOfASourceIsReportedOnceAndRewindingPlaysItAgain) {
  auto poster = std::make_shared<RecordingPoster>();
  MediaEnvironment environment;
  environment.eventPoster = poster;
  UseDevices(kShortClip, environment);
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  auto g = BuildCameraGraph(FindDevice(u"Clip"), 320, 240, callback.Get());
  ASSERT_TRUE(SUCCEEDED(g.render));
  // The poster records this window and message pair; posts[0] is checked against them below.
  ASSERT_EQ(g.events->SetNotifyWindow(0x4242, 0x8001, 0), S_OK);
  ASSERT_EQ(g.control->Run(), S_OK);

  LONG code = 0;
  // Eight frames at 200 per second take about 40 ms, well within the 5000 ms timeout.
  ASSERT_EQ(g.events->WaitForCompletion(5000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  // One callback per frame, matching the clip's count of 8.
  EXPECT_EQ(callback->Calls(), 8);
  LONG_PTR first = 0, second = 0;
  ASSERT_EQ(g.events->GetEvent(&code, &first, &second, 0), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_EQ(g.events->FreeEventParams(code, first, second), S_OK);
  // WaitForCompletion left the EC_COMPLETE in the queue for GetEvent. After that one is taken, a
  // zero timeout finds the queue empty and returns E_ABORT.
  EXPECT_EQ(g.events->GetEvent(&code, &first, &second, 0), E_ABORT);  // one EC_COMPLETE for the graph
  const auto posts = poster->Posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].window, 0x4242);
  EXPECT_EQ(posts[0].message, 0x8001u);

  ComPtr<IMediaSeeking> seeking;
  ASSERT_EQ(g.graph.As(&seeking), S_OK);
  LONGLONG start = 0;
  // Seeking to zero while running replays the clip, so a second completion arrives and the count
  // reaches 8 + 8 = 16.
  ASSERT_EQ(seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
  ASSERT_EQ(g.events->WaitForCompletion(5000, &code), S_OK);
  EXPECT_EQ(callback->Calls(), 16);
  g.control->Stop();
  TearDownCameraGraph(g);
}

TEST_F(GraphEventsTest, StopWhenReadyCuesTheFirstFrameOfASourceThatCanSeek) {
  UseDevices(kShortClip);
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  auto g = BuildCameraGraph(FindDevice(u"Clip"), 320, 240, callback.Get());
  // Cueing delivers the first frame to the callback, yet the graph ends up stopped.
  ASSERT_EQ(g.control->StopWhenReady(), S_OK);
  EXPECT_EQ(callback->Calls(), 1);
  OAFilterState state = State_Running;
  EXPECT_EQ(g.control->GetState(0, &state), S_OK);
  EXPECT_EQ(state, State_Stopped);
  // The cued frame stays the current one: running plays the clip from it, whole.
  ComPtr<IMediaSeeking> seeking;
  ASSERT_EQ(g.graph.As(&seeking), S_OK);
  LONGLONG position = -1;
  ASSERT_EQ(seeking->GetCurrentPosition(&position), S_OK);
  EXPECT_EQ(position, 0);
  ASSERT_EQ(g.control->Run(), S_OK);
  LONG code = 0;
  ASSERT_EQ(g.events->WaitForCompletion(5000, &code), S_OK);
  // Running from position 0 delivers all eight frames again, on top of the cued one: 1 + 8 = 9.
  EXPECT_EQ(callback->Calls(), 1 + 8);
  g.control->Stop();
  TearDownCameraGraph(g);
}

TEST_F(GraphEventsTest, ALiveSourceCannotCueWhilePaused) {
  UseDevices(R"({"video": [{"description": "Cam"}]})");
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  auto g = BuildCameraGraph(FindDevice(u"Cam"), 320, 240, callback.Get());
  ASSERT_EQ(g.control->Pause(), S_OK);
  OAFilterState state = State_Stopped;
  // VFW_S_CANT_CUE is a success code: the graph reports Paused, but no frame reaches the callback.
  EXPECT_EQ(g.control->GetState(100, &state), VFW_S_CANT_CUE);
  EXPECT_EQ(state, State_Paused);
  EXPECT_EQ(callback->Calls(), 0);
  ComPtr<IMediaSeeking> seeking;
  ASSERT_EQ(g.graph.As(&seeking), S_OK);
  LONGLONG start = 0;
  // A live camera does not support seeking.
  EXPECT_EQ(seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning),
            E_NOTIMPL);
  g.control->Stop();
  TearDownCameraGraph(g);
}

TEST_F(GraphEventsTest, WithoutANotifyWindowNothingIsPostedAndGetEventWaits) {
  auto poster = std::make_shared<RecordingPoster>();
  MediaEnvironment environment;
  environment.eventPoster = poster;
  UseDevices(kShortClip, environment);
  auto g = BuildCameraGraph(FindDevice(u"Clip"), 320, 240, nullptr);
  ASSERT_EQ(g.events->SetNotifyWindow(0x10, 0x8001, 7), S_OK);
  // A window handle of 0 clears the earlier registration. Events still queue, so GetEvent with a
  // 5000 ms timeout blocks until the clip ends.
  ASSERT_EQ(g.events->SetNotifyWindow(0, 0, 0), S_OK);
  ASSERT_EQ(g.control->Run(), S_OK);
  LONG code = 0;
  LONG_PTR first = 0, second = 0;
  ASSERT_EQ(g.events->GetEvent(&code, &first, &second, 5000), S_OK);  // waits for the end
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_TRUE(poster->Posts().empty());
  g.control->Stop();
  TearDownCameraGraph(g);
}

}  // namespace
}  // namespace vexmira::media::testing
