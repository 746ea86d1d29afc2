#pragma once
// Owners of libpulse objects. Each releases its object the way libpulse asks:
// a context and a stream are disconnected before their last reference goes,
// an operation still running is cancelled first so that its callback can no
// longer reach data that is about to go away, a main loop is freed last (the
// owners declare it before what lives on it).

#include <memory>

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/simple.h>
#include <pulse/stream.h>

namespace vexmira::devices {

struct PulseMainloopFree {
  void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
using PulseMainloopHandle = std::unique_ptr<pa_mainloop, PulseMainloopFree>;

struct PulseContextRelease {
  void operator()(pa_context* context) const {
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
};
using PulseContextHandle = std::unique_ptr<pa_context, PulseContextRelease>;

struct PulseStreamRelease {
  void operator()(pa_stream* stream) const {
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) pa_stream_disconnect(stream);
    pa_stream_unref(stream);
  }
};
using PulseStreamHandle = std::unique_ptr<pa_stream, PulseStreamRelease>;

struct PulseOperationRelease {
  void operator()(pa_operation* operation) const {
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
    pa_operation_unref(operation);
  }
};
using PulseOperationHandle = std::unique_ptr<pa_operation, PulseOperationRelease>;

struct PulseSimpleFree {
  void operator()(pa_simple* simple) const { pa_simple_free(simple); }
};
using PulseSimpleHandle = std::unique_ptr<pa_simple, PulseSimpleFree>;

}  // namespace vexmira::devices
