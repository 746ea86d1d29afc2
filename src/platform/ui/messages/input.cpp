// Focus, capture, leave tracking, pointer and key state, and turning raw
// input into mouse and keyboard messages.

#include <chrono>

#include "platform/display/headless_presenter.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/system_commands.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/windows/window_internal.h"

namespace vexmira::ui {

namespace {

// Milliseconds from the steady clock, cut to 32 bits so the value wraps; differences taken in
// DWORD still come out right across the wrap, e.g. last 4294967000 and now 200 give 496.
DWORD NowMilliseconds() {
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Builds the MK_ flags for client mouse messages from desktop state, where buttons are indexed 1
// left, 2 middle, 3 right.
WPARAM KeyFlags() {
  auto& d = Desktop::Instance();
  WPARAM flags = 0;
  if (d.buttons[1]) flags |= MK_LBUTTON;
  if (d.buttons[3]) flags |= MK_RBUTTON;
  if (d.buttons[2]) flags |= MK_MBUTTON;
  if (d.keys[VK_SHIFT]) flags |= MK_SHIFT;
  if (d.keys[VK_CONTROL]) flags |= MK_CONTROL;
  return flags;
}

// Holds the last press that did not complete a double click, per thread; a new press pairs with it
// only on the same window and button, within 500 ms and 4 pixels.
struct ClickMemory {
  HWND window = nullptr;
  int button = 0;
  DWORD time = 0;
  POINT at{};
};

ClickMemory& LastClick() {
  thread_local ClickMemory memory;
  return memory;
}

// Posts WM_MOUSELEAVE to the tracked window once the pointer is over anything else, or over
// nothing when target is null; tracking is disarmed first so the leave is sent only once.
void LeaveIfMovedOff(HWND target) {
  auto& t = CurrentThread();
  if (t.leaveTracked != nullptr && t.leaveTracked != target) {
    HWND left = t.leaveTracked;
    t.leaveTracked = nullptr;
    PostMessageA(left, WM_MOUSELEAVE, 0, 0);
  }
}

// The message for a button event on `target` at screen point `p`.
bool MouseMessage(const display::InputEvent& e, MSG& out) {
  auto& t = CurrentThread();
  const POINT screen{e.x, e.y};
  // A captured window gets every pointer event wherever the pointer is; otherwise the window under
  // the point gets it.
  HWND target = t.capture != nullptr ? t.capture : WindowFromPoint(screen);
  // Leave is checked before the null test, so moving onto the bare desktop still ends tracking.
  if (e.kind == display::InputEvent::Kind::PointerMove) LeaveIfMovedOff(target);
  if (target == nullptr) return false;
  Window* w = Any(target);
  if (w == nullptr) return false;
  // Disabled windows, and windows under a disabled ancestor, get no pointer messages unless they
  // hold capture.
  if (t.capture == nullptr && !EnabledWithAncestors(*w)) return false;

  // Under capture no hit test is sent and the event is always treated as client.
  LRESULT hit = HTCLIENT;
  if (t.capture == nullptr) hit = SendMessageA(target, WM_NCHITTEST, 0, MakePointParam(screen.x, screen.y));
  // The hit-test handler may have destroyed the window.
  if (!IsWindow(target)) return false;
  // A transparent child hands the event to its parent, which is hit-tested again; HTNOWHERE and
  // HTERROR drop the event.
  if (hit == HTTRANSPARENT || hit == HTNOWHERE || hit == HTERROR) {
    if (w->IsChild() && hit == HTTRANSPARENT) {
      target = w->parent;
      hit = SendMessageA(target, WM_NCHITTEST, 0, MakePointParam(screen.x, screen.y));
    } else if (hit != HTTRANSPARENT) {
      // Outside the shape: nothing of ours is there.
      return false;
    }
  }
  const bool client = hit == HTCLIENT;
  POINT pt = screen;
  // Client messages carry client coordinates in lParam, while non-client ones keep screen
  // coordinates.
  if (client) ScreenToClient(target, &pt);

  using Kind = display::InputEvent::Kind;
  UINT message = 0;
  switch (e.kind) {
    case Kind::PointerMove:
      message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
      break;
    case Kind::ButtonDown: {
      const bool left = e.button == 1;
      const bool right = e.button == 3;
      // Any button number other than 1 and 3 is taken as the middle button.
      UINT base = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
      // Activation on a press in another top-level window.
      Window* root = Any(RootOf(*w));
      if (root != nullptr && t.active != root->handle && (root->exStyle & WS_EX_NOACTIVATE) == 0 &&
          EnabledWithAncestors(*root)) {
        SetActiveWindow(root->handle);
        // Activation handlers may destroy the target, and then the press is dropped.
        if (!IsWindow(target)) return false;
      }
      ClickMemory& last = LastClick();
      // Example: a left press on a CS_DBLCLKS window at 1000 ms, then another at 1400 ms 3 pixels
      // away, makes a double click; a third quick press starts a new pair because the memory was
      // cleared.
      const bool doubleClick = (w->windowClass->style & CS_DBLCLKS) != 0 && last.window == target &&
                               last.button == e.button && e.time - last.time <= 500 &&
                               std::abs(last.at.x - e.x) <= 4 && std::abs(last.at.y - e.y) <= 4;
      if (doubleClick) {
        last = ClickMemory{};
        base += 2;  // WM_xBUTTONDBLCLK
      } else {
        last = ClickMemory{target, e.button, e.time, screen};
      }
      // Non-client messages keep the same offset from the first button message, so WM_LBUTTONDOWN
      // maps to WM_NCLBUTTONDOWN and a double click maps to its non-client double click.
      message = client ? base : base - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
      break;
    }
    case Kind::ButtonUp: {
      const UINT base = e.button == 1 ? WM_LBUTTONUP : e.button == 3 ? WM_RBUTTONUP : WM_MBUTTONUP;
      message = client ? base : base - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
      break;
    }
    default:
      return false;
  }
  out.hwnd = target;
  out.message = message;
  // Client messages carry button and key flags in wParam; non-client ones carry the hit-test code.
  out.wParam = client ? KeyFlags() : static_cast<WPARAM>(hit);
  out.lParam = MakePointParam(pt.x, pt.y);
  out.time = e.time;
  out.pt = screen;
  return true;
}

// The character of the latest key press, kept together with its message so TranslateMessage can
// match the two.
struct PendingCharacter {
  MSG key{};
  char32_t character = 0;
};

PendingCharacter& LastKeyCharacter() {
  thread_local PendingCharacter pending;
  return pending;
}

bool KeyMessage(const display::InputEvent& e, MSG& out) {
  auto& t = CurrentThread();
  auto& d = Desktop::Instance();
  // Keys go to the focus window, or to the active window when nothing has focus.
  HWND target = t.focus != nullptr ? t.focus : t.active;
  if (target == nullptr || !IsWindow(target)) return false;
  const bool down = e.kind == display::InputEvent::Kind::KeyDown;
  const bool alt = d.keys[VK_MENU] && e.key != VK_MENU;
  // Read before TranslateNextInput records this event, so a held key reports its previous state
  // and shows up as a repeat.
  const bool wasDown = e.key < 256 && d.keys[e.key];
  out.hwnd = target;
  out.message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  out.wParam = e.key;
  // Repeat count 1, bit 29 while Alt is held, bit 30 when the key was already down (always set on
  // release), bit 31 on release; e.g. a second press of a held 'A' without Alt gives 1 | 1<<30.
  out.lParam = 1 | (wasDown || !down ? (1 << 30) : 0) | (down ? 0 : static_cast<LPARAM>(1u << 31)) |
               (alt ? (1 << 29) : 0);
  out.time = e.time;
  out.pt = d.cursor;
  // Only the latest press is kept, so an earlier character that was never translated is replaced.
  if (down) LastKeyCharacter() = PendingCharacter{out, e.character};
  return true;
}

void UpdateKeyState(const display::InputEvent& e) {
  auto& d = Desktop::Instance();
  using Kind = display::InputEvent::Kind;
  switch (e.kind) {
    case Kind::PointerMove:
      d.cursor = POINT{e.x, e.y};
      break;
    case Kind::ButtonDown:
    case Kind::ButtonUp:
      d.cursor = POINT{e.x, e.y};
      // Only buttons 1 to 3 are recorded; index 0 is unused.
      if (e.button >= 1 && e.button <= 3) d.buttons[e.button] = e.kind == Kind::ButtonDown;
      break;
    case Kind::KeyDown:
    case Kind::KeyUp:
      break;  // recorded after the message is made, so repeats are seen
    default:
      break;
  }
}

}  // namespace

// Pops raw events until one yields a message, and returns false when the input queue runs dry.
// Events that make no message, such as no window under the pointer or no focus, are dropped, and
// desktop events are handled here without producing one.
bool TranslateNextInput(MSG& out) {
  auto& d = Desktop::Instance();
  display::InputEvent e;
  while (d.PopInput(e)) {
    using Kind = display::InputEvent::Kind;
    UpdateKeyState(e);
    switch (e.kind) {
      case Kind::PointerMove:
      case Kind::ButtonDown:
      case Kind::ButtonUp:
        if (MouseMessage(e, out)) return true;
        break;
      case Kind::KeyDown:
      case Kind::KeyUp: {
        const bool made = KeyMessage(e, out);
        // Key state is recorded only after the message is made, so KeyMessage sees the previous
        // state.
        if (e.key < 256) d.keys[e.key] = e.kind == Kind::KeyDown;
        if (made) return true;
        break;
      }
      case Kind::PointerLeft:
        LeaveIfMovedOff(nullptr);
        break;
      case Kind::Expose:
        // Each of this thread's top-level windows drawn on the exposed surface gets the area
        // marked for repaint.
        for (HWND h : ThreadTopLevels()) {
          Window* w = Any(h);
          if (w != nullptr && w->store && w->store->presenterSurface == e.surface)
            MarkDirty(*w, RECT{e.area.left, e.area.top, e.area.right, e.area.bottom});
        }
        break;
      case Kind::CloseRequest:
        // A close request becomes a posted SC_CLOSE, which TakeMessage picks up on its second look
        // at the posted queue.
        for (HWND h : ThreadTopLevels()) {
          Window* w = Any(h);
          if (w != nullptr && w->store && w->store->presenterSurface == e.surface)
            PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        break;
      case Kind::Minimized:
      case Kind::Restored:
        DesktopChangedMinimized(e.surface, e.kind == Kind::Minimized);
        break;
    }
  }
  return false;
}

// Drops every per-thread reference to the window, so no later capture, focus, leave or double
// click is aimed at it.
void ForgetInputFor(HWND window) {
  auto& t = CurrentThread();
  if (t.capture == window) t.capture = nullptr;
  if (t.focus == window) t.focus = nullptr;
  if (t.active == window) t.active = nullptr;
  if (t.leaveTracked == window) t.leaveTracked = nullptr;
  if (LastClick().window == window) LastClick() = ClickMemory{};
}

// Hands out the pending character only for the same window, key and time as the press that stored
// it, and only once; a second call for the same message returns false.
bool TakeTypedCharacter(const MSG& key, char32_t& character) {
  PendingCharacter& p = LastKeyCharacter();
  if (p.character == 0 || p.key.hwnd != key.hwnd || p.key.wParam != key.wParam || p.key.time != key.time)
    return false;
  character = p.character;
  p.character = 0;
  return true;
}

// Queues a pointer move stamped with the current time; it becomes a message only when input is
// next translated.
void InjectPointerMove(int x, int y) {
  display::InputEvent e;
  e.kind = display::InputEvent::Kind::PointerMove;
  e.x = x;
  e.y = y;
  e.time = NowMilliseconds();
  Desktop::Instance().PushInput(e);
}

void InjectButton(int x, int y, int button, bool down) {
  display::InputEvent e;
  e.kind = down ? display::InputEvent::Kind::ButtonDown : display::InputEvent::Kind::ButtonUp;
  e.x = x;
  e.y = y;
  e.button = button;
  e.time = NowMilliseconds();
  Desktop::Instance().PushInput(e);
}

// Works only for the calling thread's windows and only with the headless presenter. It changes the
// root window's surface and pumps events, so the resulting Minimized or Restored event is queued
// at once.
bool InjectDesktopMinimize(HWND window, bool minimized) {
  Window* w = Own(window);
  if (w == nullptr) return false;
  w = Any(RootOf(*w));
  auto* headless = dynamic_cast<display::HeadlessPresenter*>(&Desktop::Instance().Presenter());
  if (w == nullptr || !w->store || w->store->presenterSurface == 0 || headless == nullptr) return false;
  if (!headless->DesktopSetsMinimized(w->store->presenterSurface, minimized)) return false;
  PumpPresenterEvents();
  return true;
}

void InjectKey(UINT virtualKey, bool down, char32_t character) {
  display::InputEvent e;
  e.kind = down ? display::InputEvent::Kind::KeyDown : display::InputEvent::Kind::KeyUp;
  e.key = virtualKey;
  e.character = character;
  e.time = NowMilliseconds();
  Desktop::Instance().PushInput(e);
}

}  // namespace vexmira::ui

using namespace vexmira::ui;

// Focusing a window inside an inactive top-level window activates that top-level window first;
// null clears focus without activating anything.
HWND SetFocus(HWND window) {
  auto& t = CurrentThread();
  HWND previous = t.focus;
  if (window != nullptr) {
    Window* w = Own(window);
    if (w == nullptr) return nullptr;
    if (!EnabledWithAncestors(*w)) return nullptr;
    HWND root = RootOf(*w);
    if (t.active != root) {
      SetActiveWindow(root);
      // Activation may already have moved focus, so the previous holder is read again.
      previous = t.focus;
      if (!IsWindow(window)) return previous;
    }
  }
  if (window == previous) return previous;
  // Focus is set before WM_KILLFOCUS so the losing window sees the new holder; if that handler
  // moves focus elsewhere, the t.focus check skips WM_SETFOCUS.
  t.focus = window;
  if (previous != nullptr && IsWindow(previous)) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window != nullptr && t.focus == window && IsWindow(window))
    SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() { return CurrentThread().focus; }

// Only the calling thread's windows can take capture; the previous holder gets WM_CAPTURECHANGED
// with the new one in lParam, and the new holder gets no message.
HWND SetCapture(HWND window) {
  auto& t = CurrentThread();
  HWND previous = t.capture;
  if (window != nullptr && Own(window) == nullptr) return nullptr;
  if (previous == window) return previous;
  t.capture = window;
  if (previous != nullptr && IsWindow(previous))
    SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return previous;
}

BOOL ReleaseCapture() {
  auto& t = CurrentThread();
  HWND previous = t.capture;
  if (previous == nullptr) return TRUE;
  t.capture = nullptr;
  if (IsWindow(previous)) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return CurrentThread().capture; }

// One window per thread is tracked for leave; arming another replaces it without sending a leave
// to the old one.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
  if (request == nullptr || request->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  auto& t = CurrentThread();
  // A query returns before the window is checked.
  if (request->dwFlags & TME_QUERY) {
    request->dwFlags = t.leaveTracked != nullptr ? TME_LEAVE : 0;
    request->hwndTrack = t.leaveTracked;
    return TRUE;
  }
  if (Own(request->hwndTrack) == nullptr) return FALSE;
  // Requests without TME_LEAVE succeed and do nothing.
  if ((request->dwFlags & TME_LEAVE) == 0) return TRUE;
  if (request->dwFlags & TME_CANCEL) {
    if (t.leaveTracked == request->hwndTrack) t.leaveTracked = nullptr;
    return TRUE;
  }
  // Armed only for a window the pointer is over; otherwise the leave is due at once.
  if (WindowFromPoint(Desktop::Instance().cursor) != request->hwndTrack && t.capture != request->hwndTrack) {
    PostMessageA(request->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  t.leaveTracked = request->hwndTrack;
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  *point = Desktop::Instance().cursor;
  return TRUE;
}

// The cursor is set at once, so GetCursorPos sees the new position before the queued move is
// translated.
BOOL SetCursorPos(int x, int y) {
  InjectPointerMove(x, y);
  Desktop::Instance().cursor = POINT{x, y};
  return TRUE;
}

// Only the high bit is reported, 0x8000 when down, taken from state recorded as input is
// translated rather than when it is injected.
SHORT GetKeyState(int key) {
  auto& d = Desktop::Instance();
  bool down = false;
  if (key == VK_LBUTTON) {
    down = d.buttons[1];
  } else if (key == VK_RBUTTON) {
    down = d.buttons[3];
  } else if (key >= 0 && key < 256) {
    down = d.keys[key];
  }
  return down ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int key) { return GetKeyState(key); }

// Each mouse or keyboard entry becomes queued raw events and is counted; other types are skipped
// uncounted, and a wrong size makes the call return 0.
UINT SendInput(UINT count, const INPUT* inputs, int size) {
  if (inputs == nullptr || size != static_cast<int>(sizeof(INPUT))) return 0;
  auto& d = Desktop::Instance();
  UINT done = 0;
  for (UINT i = 0; i < count; ++i) {
    const INPUT& in = inputs[i];
    if (in.type == INPUT_MOUSE) {
      const MOUSEINPUT& m = in.mi;
      POINT p = d.cursor;
      if (m.dwFlags & MOUSEEVENTF_MOVE) {
        if (m.dwFlags & MOUSEEVENTF_ABSOLUTE) {
          const vexmira::display::Box screen = d.Presenter().Screen();
          // Absolute coordinates span 0 to 65536 across the screen: dx 32768 on a 1920-wide screen
          // gives x 960.
          p.x = static_cast<LONG>((static_cast<long long>(m.dx) * screen.Width()) / 65536);
          p.y = static_cast<LONG>((static_cast<long long>(m.dy) * screen.Height()) / 65536);
        } else {
          p.x += m.dx;
          p.y += m.dy;
        }
        InjectPointerMove(p.x, p.y);
        d.cursor = p;
      }
      // Button flags apply at the moved-to point, or at the current cursor when the entry has no
      // move.
      if (m.dwFlags & MOUSEEVENTF_LEFTDOWN) InjectButton(p.x, p.y, 1, true);
      if (m.dwFlags & MOUSEEVENTF_LEFTUP) InjectButton(p.x, p.y, 1, false);
      if (m.dwFlags & MOUSEEVENTF_RIGHTDOWN) InjectButton(p.x, p.y, 3, true);
      if (m.dwFlags & MOUSEEVENTF_RIGHTUP) InjectButton(p.x, p.y, 3, false);
      if (m.dwFlags & MOUSEEVENTF_MIDDLEDOWN) InjectButton(p.x, p.y, 2, true);
      if (m.dwFlags & MOUSEEVENTF_MIDDLEUP) InjectButton(p.x, p.y, 2, false);
    } else if (in.type == INPUT_KEYBOARD) {
      const KEYBDINPUT& k = in.ki;
      const bool up = (k.dwFlags & KEYEVENTF_KEYUP) != 0;
      // With KEYEVENTF_UNICODE the character comes from wScan; otherwise only a few keys get one,
      // and releases get none.
      char32_t ch = (k.dwFlags & KEYEVENTF_UNICODE) ? k.wScan : 0;
      if (ch == 0 && !up) {
        if ((k.wVk >= '0' && k.wVk <= '9') || k.wVk == VK_SPACE) ch = k.wVk;
        // Letters are lower case unless Shift is recorded as down: 'A' alone gives 'a' (65 + 32).
        if (k.wVk >= 'A' && k.wVk <= 'Z') ch = d.keys[VK_SHIFT] ? k.wVk : k.wVk + 32;
        if (k.wVk == VK_RETURN) ch = '\r';
        if (k.wVk == VK_ESCAPE) ch = 0x1B;
        if (k.wVk == VK_BACK) ch = 8;
        if (k.wVk == VK_TAB) ch = '\t';
      }
      InjectKey(k.wVk, !up, ch);
    } else {
      continue;
    }
    ++done;
  }
  return done;
}
