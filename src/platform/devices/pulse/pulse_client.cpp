/*
 * Wraps a PulseAudio main loop and context. Connect builds both, connects, and runs the loop until
 * the context is ready or has failed. RunUntil is the one place the loop is driven, so every wait
 * elsewhere is a condition passed to it. Each condition can come with an optional deadline and
 * interrupt flag.
 */
#include "platform/devices/pulse/pulse_client.h"

#include <algorithm>
#include <climits>

#include <pulse/error.h>

namespace vexmira::devices {

std::unique_ptr<PulseClient> PulseClient::Connect(const PulseEndpoint& endpoint, std::string* error) {
  PulseMainloopHandle loop(pa_mainloop_new());
  if (!loop) {
    *error = "cannot make a PulseAudio main loop";
    return nullptr;
  }
  PulseContextHandle context(pa_context_new(pa_mainloop_get_api(loop.get()), endpoint.clientName.c_str()));
  if (!context) {
    *error = "cannot make a PulseAudio context";
    return nullptr;
  }
  // An empty server name passes null, which lets libpulse find the default server.
  const char* server = endpoint.server.empty() ? nullptr : endpoint.server.c_str();
  // With NOAUTOSPAWN, a missing server is reported rather than started.
  if (pa_context_connect(context.get(), server, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    *error = std::string("no sound server: ") + pa_strerror(pa_context_errno(context.get()));
    return nullptr;
  }
  std::unique_ptr<PulseClient> client(new PulseClient(std::move(loop), std::move(context)));
  pa_context* raw = client->Context();
  const Outcome outcome = client->RunUntil(
      [raw] {
        const pa_context_state_t state = pa_context_get_state(raw);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
      },
      Clock::now() + endpoint.timeout);
  // Only READY counts; a context still connecting at the deadline is dropped along with the
  // client.
  if (pa_context_get_state(raw) == PA_CONTEXT_READY) return client;
  *error = outcome == Outcome::kTimedOut ? "the sound server did not answer in time"
                                         : "no sound server: " + client->LastError();
  return nullptr;
}

PulseClient::Outcome PulseClient::RunUntil(const std::function<bool()>& done, std::optional<Clock::time_point> deadline,
                                           const std::atomic<bool>* interrupt) {
  pa_mainloop* loop = m_loop.get();
  for (;;) {
    // The condition is checked before the interrupt and the context state, so a wait that is
    // already satisfied succeeds even if either has changed.
    if (done()) return Outcome::kDone;
    if (interrupt != nullptr && interrupt->load()) return Outcome::kInterrupted;
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context.get()))) return Outcome::kFailed;
    // Without a deadline the timeout stays -1 and the poll blocks until an event or a wakeup; with
    // one, the remaining time is recomputed each round.
    int timeoutUs = -1;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return Outcome::kTimedOut;
      // Clamped because the loop takes its timeout as an int number of microseconds.
      timeoutUs = static_cast<int>(std::min<long long>(left, INT_MAX));
    }
    if (pa_mainloop_prepare(loop, timeoutUs) < 0) return Outcome::kFailed;
    // Preparing drains the loop's wake-up pipe, so a Wakeup that came just
    // before it would be lost: look at the interrupt again and, when it is
    // set, wake the poll that follows ourselves.
    if (interrupt != nullptr && interrupt->load()) pa_mainloop_wakeup(loop);
    if (pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) return Outcome::kFailed;
  }
}

std::string PulseClient::LastError() const { return pa_strerror(pa_context_errno(m_context.get())); }

}  // namespace vexmira::devices
