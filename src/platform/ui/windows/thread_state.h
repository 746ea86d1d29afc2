#pragma once
// What the window layer keeps per user-interface thread: its queue, focus,
// active window, mouse capture, leave tracking and timers.

#include <chrono>
#include <memory>
#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/ui_handles.h"

namespace vexmira::ui {

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  std::chrono::milliseconds interval{0};
  std::chrono::steady_clock::time_point due;
  void (*procedure)(HWND, UINT, UINT_PTR, DWORD) = nullptr;
};

struct ThreadState {
  std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND leaveTracked = nullptr;  // window armed with TME_LEAVE
  HWND lastPointerTarget = nullptr;
  std::vector<Timer> timers;
  MSG current{};  // the message being dispatched or last retrieved
  int paintDepth = 0;
};

ThreadState& CurrentThread();

}  // namespace vexmira::ui
