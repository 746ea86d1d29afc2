// The view's window procedure, subclassing the control it is attached to.
// Its state lives in a window property from AttachHtmlView until
// WM_NCDESTROY, which stops the fetch thread and frees it.

#include "platform/web/html_view.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/gfx/gdi.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/paint_functions.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_styles.h"
#include "platform/web/fetch_worker.h"
#include "platform/web/html_page.h"
#include "platform/web/shell_execute.h"

namespace vexmira::web {
namespace {

// Name of the window property that holds the ViewState pointer; StateOf reads it and WM_NCDESTROY
// removes it.
constexpr char kStateProperty[] = "vexmira.htmlview";
// Posted by the fetch thread when a fetch has finished.
constexpr UINT HVM_FETCHED = WM_USER + 0x302;
// Pixels scrolled per wheel notch, and kWheelDelta is the delta of one notch: a delta of -240 is
// two notches down and moves the page 96 pixels down.
constexpr int kWheelStep = 48;
constexpr short kWheelDelta = 120;
// What shows under a page that paints no background of its own.
constexpr COLORREF kCanvas = RGB(255, 255, 255);

// Bookkeeping for one outstanding fetch: the navigation it was started under, and whether it is
// the page itself (true) or a resource the page asked for.
struct Request {
  std::uint64_t navigation = 0;
  bool page = false;
};

// Per-window state, made by AttachHtmlView and deleted in WM_NCDESTROY. navigation counts Navigate
// calls and tags each request; requests holds the fetches not yet taken back, keyed by ids from
// nextRequest; showing means a page has loaded, failed that the last page fetch failed; scroll is
// the top offset in pixels, kept between 0 and MaxScroll.
struct ViewState {
  HWND window = nullptr;
  WNDPROC previous = nullptr;
  HtmlViewOptions options;
  std::unique_ptr<HtmlPage> page;
  std::uint64_t navigation = 0;
  std::uint64_t nextRequest = 1;
  std::map<std::uint64_t, Request> requests;
  bool showing = false;
  bool failed = false;
  bool trackingLeave = false;
  int scroll = 0;
  // Last: its thread stops first when the state goes.
  std::unique_ptr<FetchWorker> worker;
};

// Null before AttachHtmlView and after WM_NCDESTROY removes the property; ViewProcedure then falls
// back to DefWindowProcA.
ViewState* StateOf(HWND window) { return static_cast<ViewState*>(GetPropA(window, kStateProperty)); }

RECT ClientOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client;
}

// The request is recorded before the worker gets it, so TakeFetched finds the entry when the id
// comes back; ids start at 1 and are never reused.
void Fetch(ViewState& state, const std::string& url, bool page) {
  const std::uint64_t id = state.nextRequest++;
  state.requests[id] = Request{state.navigation, page};
  state.worker->Request(id, url);
}

void OpenLink(ViewState& state, const std::string& url) {
  if (state.options.openLink) {
    state.options.openLink(url);
  } else {
    ShellExecuteA(state.window, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
}

// Content height minus client height, floored at 0: a 900-pixel page in a 300-pixel view can
// scroll 600, and a 200-pixel page cannot scroll.
int MaxScroll(const ViewState& state) {
  if (!state.page) return 0;
  const RECT client = ClientOf(state.window);
  return std::max(0, state.page->ContentHeight() - static_cast<int>(client.bottom - client.top));
}

// After layout the offset is pulled back into range, since a taller view or shorter content can
// bring MaxScroll below the current scroll.
void LayOut(ViewState& state) {
  if (!state.page) return;
  const RECT client = ClientOf(state.window);
  state.page->Layout(client.right - client.left, client.bottom - client.top);
  state.scroll = std::clamp(state.scroll, 0, MaxScroll(state));
}

// Bumping navigation makes every fetch still running stale, so TakeFetched drops its result;
// clearing requests drops the loading bit at once.
void Navigate(ViewState& state, const std::string& url) {
  ++state.navigation;
  state.requests.clear();
  state.showing = false;
  state.failed = false;
  state.scroll = 0;
  // A new page object: nothing of the old page (its pictures, its style
  // sheets, a request it made) carries over.
  state.page = std::make_unique<HtmlPage>(HtmlPage::Hooks{
      [&state](const std::string& resource) { Fetch(state, resource, false); },
      [&state](const std::string& link) { OpenLink(state, link); }});
  // Erases with the background because showing is now false and the control goes blank; an empty
  // URL ends here, blank and not loading.
  InvalidateRect(state.window, nullptr, TRUE);
  if (!url.empty()) Fetch(state, url, true);
}

// Runs on the window thread after HVM_FETCHED. Unknown ids (cleared by Navigate) and results of an
// older navigation are dropped; the entry is erased first, so HVM_STATUS stops reporting loading
// once the last result is taken.
void TakeFetched(ViewState& state) {
  for (FinishedFetch& done : state.worker->TakeFinished()) {
    const auto found = state.requests.find(done.id);
    if (found == state.requests.end()) continue;
    const Request request = found->second;
    state.requests.erase(found);
    if (request.navigation != state.navigation || !state.page) continue;
    // A page result either shows the page or marks it failed with showing left false; a resource
    // result goes to the page whether or not it succeeded, and the page is laid out again.
    if (request.page) {
      if (done.result.ok) {
        state.page->Load(std::move(done.result.body), done.url);
        state.showing = true;
        LayOut(state);
      } else {
        state.failed = true;
      }
    } else {
      state.page->AddResource(done.url, done.result.ok, done.result.body);
      LayOut(state);
    }
    InvalidateRect(state.window, nullptr, FALSE);
  }
}

// Draws the canvas colour and the page into a compatible bitmap, then copies it in one BitBlt. It
// is reached only while showing, so page is set; with an empty client nothing is drawn, but
// EndPaint still runs.
void Paint(ViewState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(state.window, &paint);
  const RECT client = ClientOf(state.window);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (dc != nullptr && width > 0 && height > 0) {
    // Drawn off screen, then shown in one copy.
    UniqueDC buffer(CreateCompatibleDC(dc));
    UniqueBitmap pixels(CreateCompatibleBitmap(dc, width, height));
    if (buffer && pixels) {
      HGDIOBJ previous = SelectObject(buffer.Get(), pixels.Get());
      UniqueBrush canvas(CreateSolidBrush(kCanvas));
      FillRect(buffer.Get(), &client, canvas.Get());
      state.page->Draw(buffer.Get(), client, state.scroll);
      BitBlt(dc, 0, 0, width, height, buffer.Get(), 0, 0, SRCCOPY);
      // Puts the original bitmap back into the buffer before the wrappers go out of scope.
      SelectObject(buffer.Get(), previous);
    }
  }
  EndPaint(state.window, &paint);
}

// Shared tail of the input handlers: repaints only when the page or the scroll reports a change,
// and returns 0 as handled.
LRESULT Redraw(ViewState& state, bool changed) {
  if (changed) InvalidateRect(state.window, nullptr, FALSE);
  return 0;
}

LRESULT ViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ViewState* found = StateOf(window);
  if (found == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  ViewState& state = *found;
  // Copied now because WM_NCDESTROY deletes the state before the message is passed on.
  const WNDPROC previous = state.previous;
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case HVM_NAVIGATE:
      // A null lParam navigates to the empty string, dropping the page and fetching nothing; TRUE
      // comes back only for a non-empty URL, the one case where Navigate starts a fetch.
      Navigate(state, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
      return lParam != 0 && *reinterpret_cast<const char*>(lParam) != '\0' ? TRUE : FALSE;
    case HVM_STATUS:
      return (state.showing ? kHtmlViewShowing : 0) | (state.requests.empty() ? 0 : kHtmlViewLoading) |
             (state.failed ? kHtmlViewFailed : 0);
    case HVM_FETCHED:
      TakeFetched(state);
      return 0;
    case WM_PAINT:
      if (!state.showing) break;  // blank: the parent's pixels stay
      Paint(state);
      return 0;
    case WM_ERASEBKGND:
      // Nonzero reports the background as erased, since Paint fills the whole client itself; while
      // blank, the previous procedure erases it.
      if (state.showing) return 1;
      break;
    case WM_SIZE:
      LayOut(state);
      InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_MOUSEMOVE:
      if (!state.showing) break;
      // Asks for WM_MOUSELEAVE once; that message clears the flag, so the next move asks again.
      if (!state.trackingLeave) {
        TRACKMOUSEEVENT leave;
        leave.dwFlags = TME_LEAVE;
        leave.hwndTrack = window;
        state.trackingLeave = TrackMouseEvent(&leave) != FALSE;
      }
      return Redraw(state, state.page->MouseMove(x, y, state.scroll));
    case WM_MOUSELEAVE:
      state.trackingLeave = false;
      if (!state.showing) break;
      return Redraw(state, state.page->MouseLeave());
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!state.showing) break;
      return Redraw(state, state.page->ButtonDown(x, y, state.scroll));
    case WM_LBUTTONUP:
      if (!state.showing) break;
      return Redraw(state, state.page->ButtonUp(x, y, state.scroll));
    case WM_MOUSEWHEEL: {
      if (!state.showing) break;
      // Integer division drops part of a notch: a delta of 60 gives 0 and no scroll, while -360
      // gives -3, moving down 144 pixels before the clamp.
      const int notches = static_cast<short>(HIWORD(wParam)) / kWheelDelta;
      const int scroll = std::clamp(state.scroll - notches * kWheelStep, 0, MaxScroll(state));
      const bool moved = scroll != state.scroll;
      state.scroll = scroll;
      return Redraw(state, moved);
    }
    case WM_NCDESTROY: {
      // Unhooks and removes the property before the delete, so any later message finds no state;
      // the message itself still goes to the previous procedure.
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      RemovePropA(window, kStateProperty);
      delete &state;  // stops the fetch thread
      return previous != nullptr ? CallWindowProcA(previous, window, message, wParam, lParam)
                                 : DefWindowProcA(window, message, wParam, lParam);
    }
    default:
      break;
  }
  return previous != nullptr ? CallWindowProcA(previous, window, message, wParam, lParam)
                             : DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// Rejects a null or dead window, or one that is already a view. The worker's callback only posts
// HVM_FETCHED, so results are taken on the window thread. The property is set before subclassing,
// so ViewProcedure finds the state on its first message; if SetPropA fails, the unique_ptr frees
// the state and its worker.
bool AttachHtmlView(HWND window, HtmlViewOptions options) {
  if (window == nullptr || !IsWindow(window) || StateOf(window) != nullptr) return false;
  auto state = std::make_unique<ViewState>();
  state->window = window;
  state->options = std::move(options);
  state->worker = std::make_unique<FetchWorker>([window] { PostMessageA(window, HVM_FETCHED, 0, 0); });
  if (!SetPropA(window, kStateProperty, state.get())) return false;
  state->previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ViewProcedure)));
  state.release();  // owned by the window until WM_NCDESTROY
  return true;
}

bool IsHtmlView(HWND window) { return window != nullptr && StateOf(window) != nullptr; }

}  // namespace vexmira::web
