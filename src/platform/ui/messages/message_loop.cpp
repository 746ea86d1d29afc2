// Sending, posting, retrieving and dispatching messages; timers.

#include <poll.h>

#include <algorithm>
#include <chrono>

#include "platform/base/last_error.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/paint_functions.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/windows/window_internal.h"

namespace vexmira::ui {

namespace {

using Clock = std::chrono::steady_clock;

// Message time in milliseconds from the steady clock, cut to 32 bits.
DWORD Now() {
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// Unlike the queue's own filter, a window filter here also accepts that window's children; first
// and last both 0 accept any message.
bool Passes(const MSG& m, HWND window, UINT first, UINT last) {
  if (window != nullptr && m.hwnd != window && !IsChild(window, m.hwnd)) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

// Input messages already made but held back by a filter.
std::deque<MSG>& HeldInput() {
  // Per thread; input messages that were made but not taken, because a filter rejected them or
  // they were only peeked at.
  thread_local std::deque<MSG> held;
  return held;
}

bool TakeInput(HWND window, UINT first, UINT last, bool remove, MSG& out) {
  auto& held = HeldInput();
  for (auto it = held.begin(); it != held.end(); ++it) {
    // Entries for destroyed windows are skipped here and erased once a call finds no matching
    // input.
    if (!IsWindow(it->hwnd)) continue;
    if (!Passes(*it, window, first, last)) continue;
    out = *it;
    if (remove) held.erase(it);
    return true;
  }
  // Make messages from raw input one event at a time, so capture and focus
  // changes made by one message decide where the next goes.
  MSG made;
  while (TranslateNextInput(made)) {
    if (Passes(made, window, first, last)) {
      out = made;
      // A peeked message goes to the front, so the next call returns it before anything newer.
      if (!remove) held.push_front(made);
      return true;
    }
    // Messages the filter rejects wait, in order, for a later call.
    held.push_back(made);
  }
  std::erase_if(held, [](const MSG& m) { return !IsWindow(m.hwnd); });
  return false;
}

// Takes the first due timer in the order timers were last set, matching a filter window exactly
// with no children; lParam carries the callback, if any, for DispatchMessageA.
bool TakeTimer(HWND window, UINT first, UINT last, bool remove, MSG& out) {
  if (!(first == 0 && last == 0) && (WM_TIMER < first || WM_TIMER > last)) return false;
  auto& timers = CurrentThread().timers;
  const auto now = Clock::now();
  for (Timer& t : timers) {
    if (t.due > now) continue;
    if (window != nullptr && t.window != window) continue;
    out = MSG{};
    out.hwnd = t.window;
    out.message = WM_TIMER;
    out.wParam = t.id;
    out.lParam = reinterpret_cast<LPARAM>(t.procedure);
    out.time = Now();
    out.pt = Desktop::Instance().cursor;
    // Removing reschedules from now rather than from the old due time, so missed periods collapse:
    // a 100 ms timer found 350 ms late fires once. A peek leaves the timer due.
    if (remove) t.due = now + t.interval;
    return true;
  }
  return false;
}

// Returns -1 when there are no timers, which makes poll wait indefinitely; an overdue timer gives
// 0, and a distant one is capped at 60 s.
int MillisecondsToNextTimer() {
  auto& timers = CurrentThread().timers;
  if (timers.empty()) return -1;
  auto next = std::min_element(timers.begin(), timers.end(),
                               [](const Timer& a, const Timer& b) { return a.due < b.due; })
                  ->due;
  auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(wait, 0, 60000));
}

// One pass over every source, in priority order.
bool TakeMessage(HWND window, UINT first, UINT last, bool remove, MSG& out) {
  // Sends run before anything else and regardless of the filter, so a waiting sender is answered
  // even while this thread only peeks.
  auto& queue = *CurrentThread().queue;
  RunCrossThreadSends();
  PumpPresenterEvents();
  PostPendingTerminationSignal();
  if (queue.TakePosted(window, first, last, remove, out)) return true;
  // The quit flag is reported only once no posted message remains, and it ignores the filter.
  if (auto quit = queue.PendingQuit()) {
    out = MSG{};
    out.message = WM_QUIT;
    out.wParam = static_cast<WPARAM>(*quit);
    out.time = Now();
    if (remove) queue.ClearQuit();
    return true;
  }
  if (TakeInput(window, first, last, remove, out)) return true;
  // Input may have posted messages (a close or minimise request from the desktop).
  if (queue.TakePosted(window, first, last, remove, out)) return true;
  // WM_PAINT is never queued: it is made while a window has an update area, until DispatchMessageA
  // clears that area after the procedure runs.
  if (first == 0 || (WM_PAINT >= first && WM_PAINT <= last)) {
    HWND paint = nullptr;
    if (FindWindowToPaint(window, paint)) {
      out = MSG{};
      out.hwnd = paint;
      out.message = WM_PAINT;
      out.time = Now();
      out.pt = Desktop::Instance().cursor;
      return true;
    }
  }
  // Timers are offered only when no other source has a message.
  return TakeTimer(window, first, last, remove, out);
}

// Presents dirty windows, then sleeps until the wake descriptor, the presenter or the signal
// descriptor is readable, or the next timer is due.
void WaitForSomething() {
  PresentAllDirty();
  auto& queue = *CurrentThread().queue;
  pollfd fds[3];
  nfds_t count = 0;
  fds[count++] = pollfd{queue.WakeFd(), POLLIN, 0};
  auto& desktop = Desktop::Instance();
  if (desktop.HasPresenter() && desktop.Presenter().EventFd() >= 0)
    fds[count++] = pollfd{desktop.Presenter().EventFd(), POLLIN, 0};
  if (const int signals = TerminationSignalFd(); signals >= 0) fds[count++] = pollfd{signals, POLLIN, 0};
  // Work already waiting would not make a descriptor readable again, so the call returns without
  // sleeping.
  if (queue.HasPosted() || desktop.HasInput()) return;
  poll(fds, count, MillisecondsToNextTimer());
  // Resets the wake counter so the next poll can block.
  queue.DrainWake();
}

}  // namespace

// Runs each pending cross-thread send through its window procedure on this thread and wakes the
// sender; a window this thread no longer owns gets 0. Sends queued by those handlers run in the
// same loop.
void RunCrossThreadSends() {
  auto& queue = *CurrentThread().queue;
  while (auto send = queue.TakeSent()) {
    const MSG& m = send->message();
    LRESULT result = 0;
    if (Window* w = Own(m.hwnd)) result = CallWindowProcA(w->procedure, m.hwnd, m.message, m.wParam, m.lParam);
    send->Finish(result);
  }
}

// Moves presenter events into the desktop input queue; TakeInput turns them into messages later.
void PumpPresenterEvents() {
  auto& desktop = Desktop::Instance();
  if (!desktop.HasPresenter()) return;
  std::vector<display::InputEvent> events;
  desktop.Presenter().ReadEvents(events);
  for (const auto& e : events) desktop.PushInput(e);
}

}  // namespace vexmira::ui

using namespace vexmira::ui;

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Another thread's window is never looked at from here: its owner and
  // queue are read under the table's lock, and the owner runs the message.
  const auto owner = Desktop::Instance().OwnerOf(window);
  if (owner && owner->thread != std::this_thread::get_id()) {
    if (!owner->queue) return 0;  // on its way out
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    auto send = std::make_shared<CrossThreadSend>(m);
    if (!Desktop::Instance().QueueSend(window, send)) return 0;  // gone or on its way out
    // Blocks until the owner thread retrieves messages, or until the window is forgotten and the
    // send is answered 0.
    return send->Wait();
  }
  // On the same thread, or for a handle with no owner, the procedure is called directly without
  // going through the queue.
  Window* w = Any(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CallWindowProcA(w->procedure, window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = Now();
  // A null window posts a thread message to the caller's own queue.
  if (window == nullptr) {
    CurrentThread().queue->Post(m);
    return TRUE;
  }
  // The owner's queue comes from the handle table, so posting works from any thread.
  auto queue = Desktop::Instance().QueueOf(window);
  if (!queue) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  queue->Post(m);
  return TRUE;
}

BOOL PostThreadMessageToSelf(UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageA(nullptr, message, wParam, lParam);
}

// Quit is a flag rather than a queued message, so posting it again replaces the exit code.
void PostQuitMessage(int exitCode) { CurrentThread().queue->PostQuit(exitCode); }

BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last) {
  // Returns -1 for a null buffer or for a filter window not owned by this thread.
  if (message == nullptr) return -1;
  if (window != nullptr && Own(window) == nullptr) return -1;
  for (;;) {
    if (TakeMessage(window, first, last, true, *message)) {
      // Recorded for GetMessageTime and GetMessagePos.
      CurrentThread().current = *message;
      return message->message == WM_QUIT ? FALSE : TRUE;
    }
    WaitForSomething();
  }
}

// Never waits, and records the message as current only when it is removed.
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  if (message == nullptr) return FALSE;
  if (!TakeMessage(window, first, last, (remove & PM_REMOVE) != 0, *message)) return FALSE;
  if (remove & PM_REMOVE) CurrentThread().current = *message;
  return TRUE;
}

BOOL WaitMessage() {
  MSG m;
  // Peeking without removal still runs pending sends and may hold translated input.
  if (!TakeMessage(nullptr, 0, 0, false, m)) WaitForSomething();
  return TRUE;
}

BOOL TranslateMessage(const MSG* message) {
  if (message == nullptr) return FALSE;
  // Only key presses can carry a character, and only the first call for a given press yields it.
  if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
  char32_t character = 0;
  if (!TakeTypedCharacter(*message, character)) return FALSE;
  // The character is posted, so WM_CHAR arrives after the key message has been handled and carries
  // the key's lParam.
  PostMessageA(message->hwnd, message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, character, message->lParam);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  // A timer with a callback calls it directly with the message time instead of going to the window
  // procedure.
  if (message->message == WM_TIMER && message->lParam != 0) {
    auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
    procedure(message->hwnd, WM_TIMER, message->wParam, message->time);
    return 0;
  }
  // Messages for other threads' windows or for destroyed windows are dropped and return 0.
  Window* w = Own(message->hwnd);
  if (w == nullptr) return 0;
  // Lets the termination-signal handling see that its message reached the window.
  NoteDispatched(*message);
  CurrentThread().current = *message;
  const LRESULT result = CallWindowProcA(w->procedure, message->hwnd, message->message, message->wParam, message->lParam);
  if (message->message == WM_PAINT) {
    // A window that does not validate what it was asked to paint is
    // taken as having painted it, so WM_PAINT does not repeat forever.
    if (Window* again = Any(message->hwnd)) {
      // The window is looked up again because the procedure may have destroyed it.
      again->update.Clear();
      again->eraseNeeded = false;
    }
  }
  return result;
}

DWORD GetMessageTime() { return CurrentThread().current.time; }

// Each coordinate is cut to 16 bits, so x = -5 is stored as 0xFFFB.
DWORD GetMessagePos() {
  const POINT p = CurrentThread().current.pt;
  return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure) {
  // Only the calling thread's windows can own timers.
  if (window != nullptr && Own(window) == nullptr) return 0;
  auto& timers = CurrentThread().timers;
  if (window == nullptr) {
    // Timers without a window get a fresh id from a per-thread counter, the first being 0x7001,
    // and the caller's id is ignored.
    static thread_local UINT_PTR nextId = 0x7000;
    id = ++nextId;
  }
  // A timer with the same window and id is replaced, so calling again restarts it.
  std::erase_if(timers, [&](const Timer& t) { return t.window == window && t.id == id; });
  Timer t;
  t.window = window;
  t.id = id;
  // Intervals under 10 ms are raised to 10, and the first tick is one interval from now.
  t.interval = std::chrono::milliseconds(std::max<UINT>(10, milliseconds));
  t.due = Clock::now() + t.interval;
  t.procedure = procedure;
  timers.push_back(t);
  // Returns a nonzero value even when the id is 0.
  return id == 0 ? 1 : id;
}

// Returns TRUE only if a timer with this exact window and id existed; since WM_TIMER is made on
// retrieval, none arrives for it afterwards.
BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& timers = CurrentThread().timers;
  const auto before = timers.size();
  std::erase_if(timers, [&](const Timer& t) { return t.window == window && t.id == id; });
  return timers.size() != before ? TRUE : FALSE;
}
