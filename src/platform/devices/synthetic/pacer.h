#pragma once
// Keeps the rate of a synthetic stream: waits for each frame's moment,
// never bursts to catch up after a slow consumer, and wakes at once when
// interrupted. Wait runs on the streaming thread, Interrupt on any thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vexmira::devices {

class Pacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Pacer(std::chrono::nanoseconds period) : m_period(period) {}

  // Waits until the next tick is due. The first tick is due at once.
  // Returns false when interrupted.
  bool WaitNextTick();
  void Interrupt();

 private:
  const std::chrono::nanoseconds m_period;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_interrupted = false;
  bool m_started = false;
  Clock::time_point m_next;
};

}  // namespace vexmira::devices
