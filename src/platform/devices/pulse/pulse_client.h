#pragma once
// A connection to a PulseAudio server on a main loop of its own.
//
// Threads: libpulse runs nothing by itself here. Its callbacks run inside
// RunUntil, on the thread that calls it; one thread at a time may use a
// client (it may pass from one thread to another, as from the thread that
// starts a stream to the streaming thread). Wakeup may be called from any
// thread at any time.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/devices/pulse/pulse_endpoint.h"
#include "platform/devices/pulse/pulse_handles.h"

namespace vexmira::devices {

class PulseClient {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Outcome { kDone, kTimedOut, kInterrupted, kFailed };

  // Connects to the endpoint's server, waiting at most its timeout. Null,
  // with `error` set, when no server answers.
  static std::unique_ptr<PulseClient> Connect(const PulseEndpoint& endpoint, std::string* error);

  PulseClient(const PulseClient&) = delete;
  PulseClient& operator=(const PulseClient&) = delete;

  pa_context* Context() const { return m_context.get(); }

  // Runs the main loop until `done` says so (kDone), `deadline` passes
  // (kTimedOut), `interrupt` is set (kInterrupted) or the connection is lost
  // (kFailed). `done` is asked before the first wait and after every event.
  Outcome RunUntil(const std::function<bool()>& done, std::optional<Clock::time_point> deadline,
                   const std::atomic<bool>* interrupt = nullptr);

  // Any thread: makes a waiting RunUntil look at its conditions again.
  void Wakeup() { pa_mainloop_wakeup(m_loop.get()); }

  // The last error libpulse reported on this connection, as text.
  std::string LastError() const;

 private:
  PulseClient(PulseMainloopHandle loop, PulseContextHandle context)
      : m_loop(std::move(loop)), m_context(std::move(context)) {}

  PulseMainloopHandle m_loop;     // declared first: freed after the context
  PulseContextHandle m_context;
};

}  // namespace vexmira::devices
