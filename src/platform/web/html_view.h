#pragma once
// The embedded web view: a child window that shows one web page, laid out
// by litehtml and drawn by the 2D layer, with pages, style sheets and
// pictures fetched by libcurl (http, https, file) on a thread of its own.
//
// AttachHtmlView turns an existing child window (the dialog's "HtmlView"
// control) into a view by subclassing it; the view's state goes with the
// window. It is then driven by messages, on the window's thread:
//   HVM_NAVIGATE  lParam: const char* URL (copied). Drops the page shown and
//                 fetches the new one; the control is blank until it comes,
//                 and stays blank when it cannot be fetched. Returns TRUE
//                 when a fetch was started.
//   HVM_STATUS    returns the kHtmlView* bits below.
// A link the user clicks goes to `openLink` (by default the desktop's
// handler through ShellExecuteA "open"), never into the view itself. The
// mouse wheel scrolls a page taller than the view.

#include <functional>
#include <string>

#include "platform/ui/ui_handles.h"
#include "platform/ui/window_messages.h"

namespace vexmira::web {

inline constexpr UINT HVM_NAVIGATE = WM_USER + 0x300;
inline constexpr UINT HVM_STATUS = WM_USER + 0x301;

inline constexpr LRESULT kHtmlViewShowing = 1;  // a page is laid out and drawn
inline constexpr LRESULT kHtmlViewLoading = 2;  // fetches are outstanding
inline constexpr LRESULT kHtmlViewFailed = 4;   // the last page could not be fetched

struct HtmlViewOptions {
  // Called on the window's thread with the absolute URL of a clicked link.
  std::function<void(const std::string& url)> openLink;
};

// False when `window` is null or already a view.
bool AttachHtmlView(HWND window, HtmlViewOptions options = {});
bool IsHtmlView(HWND window);

}  // namespace vexmira::web
