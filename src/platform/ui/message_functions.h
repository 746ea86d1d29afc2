#pragma once
// Sending, posting and retrieving messages.
//
// PostMessageA is safe from any thread. SendMessageA from the window's own
// thread calls its procedure at once; from another thread it waits until
// the owning thread retrieves messages and runs it (0 when the window is
// gone or on its way out). Neither ever reads another thread's window: they
// take the owner's queue from the handle table (see Desktop::OwnerOf).
//
// Retrieval order: messages sent from other threads, posted messages, input
// (pointer and keyboard), then WM_PAINT for windows with an update area,
// then due WM_TIMERs. WM_QUIT comes once every message posted before it is
// gone.

#include "platform/ui/ui_handles.h"
#include "platform/ui/window_messages.h"

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts to the calling thread's own queue (a message with no window).
BOOL PostThreadMessageToSelf(UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// 0 for WM_QUIT, -1 for a bad filter window, otherwise nonzero.
BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last);
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
BOOL WaitMessage();
DWORD GetMessageTime();
// The screen position of the pointer for the last message retrieved, x in the
// low word and y in the high word.
DWORD GetMessagePos();

inline LRESULT SendMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) { return SendMessageA(w, m, wp, lp); }
inline BOOL PostMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) { return PostMessageA(w, m, wp, lp); }
inline BOOL GetMessage(MSG* m, HWND w, UINT f, UINT l) { return GetMessageA(m, w, f, l); }
inline BOOL PeekMessage(MSG* m, HWND w, UINT f, UINT l, UINT r) { return PeekMessageA(m, w, f, l, r); }
inline LRESULT DispatchMessage(const MSG* m) { return DispatchMessageA(m); }

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);
// Starts (or restarts) a timer; WM_TIMER comes to the window, or `procedure`
// is called, every `milliseconds` (at least 10).
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
