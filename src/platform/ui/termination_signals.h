#pragma once
// Turning SIGINT and SIGTERM into a window message, so that Ctrl+C in a
// terminal or `kill` from a session manager closes the program the way its
// own Exit command does.

#include "platform/ui/ui_handles.h"

// From now on SIGINT and SIGTERM post `message` to `window` (wParam: the
// signal's number, lParam: 0). The signal handler only wakes the calling
// thread's message loop, through a pipe its wait includes; the loop posts
// the message when it next looks for messages, whichever loop runs (a modal
// dialog's or a nested message box's included). A signal that comes while
// the previous one has not reached the window yet (its message not yet
// dispatched) takes the signal's default action: a program that has stopped
// taking messages still ends on a second Ctrl+C. Calling again replaces the
// window and message. Call it on the thread that runs the window's message
// loop. FALSE when the handlers cannot be installed.
BOOL PostMessageOnTerminationSignal(HWND window, UINT message);

// Gives SIGINT and SIGTERM back the actions they had before and forgets the
// window; nothing is posted afterwards. Any thread.
void StopTerminationSignals();
