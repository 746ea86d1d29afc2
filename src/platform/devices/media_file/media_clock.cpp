/*
 * Keeps media time as an anchor pair: the media time at the anchor, plus the steady-clock time
 * since the anchor while running. Every change rebases the anchor under the mutex, then notifies
 * the condition variable outside the lock so a blocked WaitUntil wakes and checks again.
 */
#include "platform/devices/media_file/media_clock.h"

namespace vexmira::devices {
namespace {

constexpr std::int64_t kNanosecondsPerUnit = 100;

}  // namespace

std::int64_t MediaClock::NowLocked(Clock::time_point now) const {
  if (!m_running) return m_mediaAtAnchor;
  // Integer division turns nanoseconds into 100 ns units; e.g. 2,500 ns after the anchor adds 25.
  return m_mediaAtAnchor + std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_anchor).count() /
                               kNanosecondsPerUnit;
}

void MediaClock::Reset(std::int64_t mediaTime) {
  {
    std::lock_guard lock(m_mutex);
    m_mediaAtAnchor = mediaTime;
    m_anchor = Clock::now();
  }
  m_changed.notify_all();
}

void MediaClock::SetRunning(bool running) {
  {
    std::lock_guard lock(m_mutex);
    if (running == m_running) return;
    const Clock::time_point now = Clock::now();
    // Folds the time run so far into the anchor before flipping the flag, so pausing freezes the
    // current value and resuming continues from it.
    m_mediaAtAnchor = NowLocked(now);
    m_anchor = now;
    m_running = running;
  }
  m_changed.notify_all();
}

std::int64_t MediaClock::Now() const {
  std::lock_guard lock(m_mutex);
  return NowLocked(Clock::now());
}

bool MediaClock::WaitUntil(std::int64_t mediaTime, std::int64_t slack) {
  std::unique_lock lock(m_mutex);
  for (;;) {
    if (m_interrupted) return false;
    if (!m_running) {
      m_changed.wait(lock);
      continue;
    }
    const Clock::time_point now = Clock::now();
    const std::int64_t reached = NowLocked(now);
    if (reached >= mediaTime) {
      if (reached - mediaTime > slack) {
        m_mediaAtAnchor = mediaTime;
        m_anchor = now;
      }
      return true;
    }
    // Sleeps only for the media time still missing; a reset, a pause or an interrupt notifies, and
    // the loop checks again.
    const auto left = std::chrono::nanoseconds((mediaTime - reached) * kNanosecondsPerUnit);
    m_changed.wait_until(lock, now + left);
  }
}

void MediaClock::Interrupt() {
  {
    std::lock_guard lock(m_mutex);
    m_interrupted = true;
  }
  m_changed.notify_all();
}

void MediaClock::ClearInterrupt() {
  std::lock_guard lock(m_mutex);
  m_interrupted = false;
}

}  // namespace vexmira::devices
