// SIGINT and SIGTERM become a posted message (see termination_signals.h).
//
// The handler does only async-signal-safe work: atomic operations, write()
// to the wake pipe, and for a second signal sigaction() and raise(). The
// rest happens on the loop's thread.

#include "platform/ui/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/base/unique_fd.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/windows/window_internal.h"

namespace vexmira::ui {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Shared with the handler.
std::atomic<int> g_wakeFd{-1};         // the pipe's write end
std::atomic<int> g_undelivered{0};     // the signal whose message has not reached the window, or 0
std::atomic<bool> g_unposted{false};   // that signal's message is not posted yet
std::atomic<int> g_handlersRunning{0};
std::atomic<bool> g_installed{false};  // fast path for the loop

struct Installation {
  HWND window = nullptr;
  UINT message = 0;
  std::thread::id thread;
  UniqueFd readEnd;
  UniqueFd writeEnd;
  struct sigaction previous[2];
};

std::mutex g_mutex;
std::optional<Installation> g_installation;  // guarded by g_mutex

void TakeDefaultAction(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  // Blocked while this handler runs; delivered, with its default action, once it returns.
  raise(signal);
}

void OnSignal(int signal) {
  const int savedErrno = errno;
  g_handlersRunning.fetch_add(1);
  int none = 0;
  if (!g_undelivered.compare_exchange_strong(none, signal)) {
    TakeDefaultAction(signal);
  } else {
    g_unposted.store(true);
    const int fd = g_wakeFd.load();
    const char byte = 1;
    if (fd >= 0) {
      const ssize_t ignored = write(fd, &byte, 1);  // a full pipe already wakes the loop
      (void)ignored;
    }
  }
  g_handlersRunning.fetch_sub(1);
  errno = savedErrno;
}

void Drain(int fd) {
  char buffer[64];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

int TerminationSignalFd() {
  if (!g_installed.load(std::memory_order_relaxed)) return -1;
  std::lock_guard lock(g_mutex);
  if (!g_installation || g_installation->thread != std::this_thread::get_id()) return -1;
  return g_installation->readEnd.Get();
}

void PostPendingTerminationSignal() {
  if (!g_installed.load(std::memory_order_relaxed)) return;
  HWND window = nullptr;
  UINT message = 0;
  {
    std::lock_guard lock(g_mutex);
    if (!g_installation || g_installation->thread != std::this_thread::get_id()) return;
    if (!g_unposted.exchange(false)) return;
    Drain(g_installation->readEnd.Get());
    window = g_installation->window;
    message = g_installation->message;
  }
  // When the window is gone nothing can take the signal: it stays undelivered,
  // so the next one ends the program.
  PostMessageA(window, message, static_cast<WPARAM>(g_undelivered.load()), 0);
}

void NoteDispatched(const MSG& m) {
  if (g_undelivered.load(std::memory_order_relaxed) == 0 || g_unposted.load()) return;
  std::lock_guard lock(g_mutex);
  if (g_installation && m.hwnd == g_installation->window && m.message == g_installation->message)
    g_undelivered.store(0);
}

}  // namespace vexmira::ui

using namespace vexmira::ui;

BOOL PostMessageOnTerminationSignal(HWND window, UINT message) {
  std::lock_guard lock(g_mutex);
  if (g_installation) {
    g_installation->window = window;
    g_installation->message = message;
    g_installation->thread = std::this_thread::get_id();
    return TRUE;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return FALSE;
  Installation installation;
  installation.window = window;
  installation.message = message;
  installation.thread = std::this_thread::get_id();
  installation.readEnd = UniqueFd(ends[0]);
  installation.writeEnd = UniqueFd(ends[1]);
  g_undelivered.store(0);
  g_unposted.store(false);
  g_wakeFd.store(ends[1]);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaddset(&action.sa_mask, s);
  for (int i = 0; i < 2; ++i) {
    if (sigaction(kSignals[i], &action, &installation.previous[i]) != 0) {
      for (int j = 0; j < i; ++j) sigaction(kSignals[j], &installation.previous[j], nullptr);
      g_wakeFd.store(-1);
      return FALSE;
    }
  }
  g_installation = std::move(installation);
  g_installed.store(true);
  return TRUE;
}

void StopTerminationSignals() {
  std::optional<Installation> installation;
  {
    std::lock_guard lock(g_mutex);
    if (!g_installation) return;
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &g_installation->previous[i], nullptr);
    installation = std::move(g_installation);
    g_installation.reset();
    g_installed.store(false);
  }
  // A handler that started before the old actions came back may still be writing.
  g_wakeFd.store(-1);
  while (g_handlersRunning.load() != 0) std::this_thread::yield();
  g_undelivered.store(0);
  g_unposted.store(false);
}
