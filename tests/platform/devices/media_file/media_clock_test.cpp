/*
 * Checks MediaClock in three ways. It holds its position while paused and runs on from there.
 * WaitUntil blocks until a time comes, or jumps back to a time long past. Interrupt makes every
 * wait fail until ClearInterrupt.
 */
#include "platform/devices/media_file/media_clock.h"

#include <thread>

#include <gtest/gtest.h>

namespace vexmira::devices {
namespace {

using namespace std::chrono_literals;
// Clock times count in hundred-nanosecond units, so this is one millisecond.
constexpr std::int64_t kMillisecond = 10'000;

TEST(MediaClockTest, StandsStillWhilePausedAndRunsOnFromThere) {
  MediaClock clock;
  clock.Reset(500 * kMillisecond);
  std::this_thread::sleep_for(30ms);
  // After Reset the clock is paused, so the 30 ms sleep leaves it at 500 ms.
  EXPECT_EQ(clock.Now(), 500 * kMillisecond);
  clock.SetRunning(true);
  std::this_thread::sleep_for(30ms);
  clock.SetRunning(false);
  const std::int64_t paused = clock.Now();
  // 525 rather than 530 leaves room for timer slack.
  EXPECT_GE(paused, 525 * kMillisecond);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(clock.Now(), paused);
}

TEST(MediaClockTest, WaitsForItsTimeAndMovesBackWhenFarBehind) {
  MediaClock clock;
  clock.Reset(0);
  clock.SetRunning(true);
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(clock.WaitUntil(40 * kMillisecond, 0));
  EXPECT_GE(std::chrono::steady_clock::now() - before, 39ms);
  // A moment long past: the clock goes back to it rather than hurrying on.
  ASSERT_TRUE(clock.WaitUntil(-5000 * kMillisecond, 100 * kMillisecond));
  // Far below the 40 ms the clock had reached, so it went back near −5000 ms.
  EXPECT_LT(clock.Now(), -4000 * kMillisecond);
}

TEST(MediaClockTest, AnInterruptEndsAWaitOfAPausedClock) {
  MediaClock clock;
  // The clock was never set running, so only Interrupt can end this wait.
  std::thread waiter([&] { EXPECT_FALSE(clock.WaitUntil(0, 0)); });
  std::this_thread::sleep_for(20ms);
  clock.Interrupt();
  waiter.join();
  // The interrupt persists: a new wait fails at once until ClearInterrupt.
  EXPECT_FALSE(clock.WaitUntil(0, 0));
  clock.ClearInterrupt();
  clock.SetRunning(true);
  EXPECT_TRUE(clock.WaitUntil(0, 0));
}

}  // namespace
}  // namespace vexmira::devices
