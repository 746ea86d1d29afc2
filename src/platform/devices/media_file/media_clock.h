#pragma once
// The clock a file plays by: media time runs with the steady clock while
// the graph runs and stands still while it is paused, so a pause never
// leads to a burst of catch-up frames afterwards.
//
// Threads: every member may be called from any thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vexmira::devices {

class MediaClock {
 public:
  using Clock = std::chrono::steady_clock;

  // Puts the clock at `mediaTime` (100 ns units), running or not as before.
  void Reset(std::int64_t mediaTime);
  void SetRunning(bool running);
  std::int64_t Now() const;

  // Waits until the clock runs and has reached `mediaTime`. A moment
  // already more than `slack` in the past moves the clock back to it, so a
  // slow consumer gets the rest on time rather than all at once. False
  // when interrupted.
  bool WaitUntil(std::int64_t mediaTime, std::int64_t slack);
  // Wakes a waiter; every later wait returns false until ClearInterrupt.
  void Interrupt();
  void ClearInterrupt();

 private:
  std::int64_t NowLocked(Clock::time_point now) const;

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_running = false;
  bool m_interrupted = false;
  std::int64_t m_mediaAtAnchor = 0;
  Clock::time_point m_anchor = Clock::now();
};

}  // namespace vexmira::devices
