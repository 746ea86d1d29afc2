#pragma once
// Runs the calling thread's window messages until a condition holds, for
// tests that wait on something the window thread must handle.

#include <chrono>
#include <functional>
#include <thread>

#include "platform/ui/message_functions.h"

// Handles the thread's messages until `done` holds; false after `timeout`.
inline bool PumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}
