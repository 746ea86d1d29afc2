// Method calls to the control service as another process could send them:
// any bytes taken as a message in wire form, read, checked and turned into
// the window message they stand for, or answered with an error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/bus/bus_message.h"
#include "shell/control_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto call = vexmira::bus::CallFromWire(data, size);
  if (!call) return 0;
  const control_bus::ControlCall parsed = control_bus::ParseControlCall(*call);
  switch (parsed.kind) {
    case control_bus::ControlCall::Kind::Answer:
      // An error always names itself.
      if (parsed.answer.IsError() && parsed.answer.errorText.empty()) std::abort();
      break;
    case control_bus::ControlCall::Kind::ReadProperties: {
      ControlStatus status;
      status.devices = {"Cam"};
      status.device = "Cam";
      (void)control_bus::PropertiesReply(parsed, status);
      break;
    }
    case control_bus::ControlCall::Kind::Request: {
      const ControlRequest& request = parsed.request;
      const OutsideMessage message = MessageForRequest(request);
      // What reaches the window stays within the bounds.
      switch (request.action) {
        case ControlAction::SelectDevice:
          if (request.deviceName.empty() || request.deviceName.size() > kMaxDeviceNameBytes) std::abort();
          if (message.copyData.size() != request.deviceName.size() + 1 || message.copyData.back() != '\0') std::abort();
          break;
        case ControlAction::SetFormat:
          // A width of 0 would turn the size into a frame-rate request.
          if (message.wParam == 0 || request.width > kMaxFrameSide || request.height == 0 ||
              request.height > kMaxFrameSide) {
            std::abort();
          }
          break;
        case ControlAction::SetFrameRate:
          if (message.wParam != 0 || request.frameRate > kMaxFrameRateIndex) std::abort();
          break;
        case ControlAction::Restore:
          break;
      }
      break;
    }
  }
  return 0;
}
