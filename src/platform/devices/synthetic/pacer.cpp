#include "platform/devices/synthetic/pacer.h"

#include <algorithm>

namespace vexmira::devices {

bool Pacer::WaitNextTick() {
  std::unique_lock lock(m_mutex);
  const Clock::time_point now = Clock::now();
  if (!m_started) {
    m_started = true;
    m_next = now;
  }
  m_wake.wait_until(lock, m_next, [&] { return m_interrupted; });
  if (m_interrupted) return false;
  // A consumer that fell behind gets the next frame a period after now,
  // not a burst of the frames it missed.
  m_next = std::max(m_next, Clock::now() - m_period) + m_period;
  return true;
}

void Pacer::Interrupt() {
  {
    std::lock_guard lock(m_mutex);
    m_interrupted = true;
  }
  m_wake.notify_all();
}

}  // namespace vexmira::devices
