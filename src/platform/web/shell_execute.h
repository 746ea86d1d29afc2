#pragma once
// Opening a document or a web address with the desktop's handler.
//
// ShellExecuteA with the verb "open" (or a null verb) hands `file` to
// `xdg-open` and returns at once: the handler runs detached, in a session of
// its own, with no standard input or output, and is never waited for. The
// program run instead of xdg-open can be named in VEXMIRA_URL_OPENER (an
// absolute path or a name looked up in PATH); it gets `file` as its one
// argument, then `parameters` when given.
//
// Results, as the desktop API has them: a value above 32 on success;
// SE_ERR_NOASSOC for a verb other than "open"; ERROR_FILE_NOT_FOUND for an
// empty target or a handler that could not be started. `window`,
// `directory` and `show` are accepted and not used: the handler chooses its
// own window and size.

#include "platform/gfx/load_image.h"
#include "platform/ui/ui_handles.h"

inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_NOASSOC = 31;

HINSTANCE ShellExecuteA(HWND window, const char* verb, const char* file, const char* parameters,
                        const char* directory, int show);
inline HINSTANCE ShellExecute(HWND w, const char* v, const char* f, const char* p, const char* d, int s) {
  return ShellExecuteA(w, v, f, p, d, s);
}
