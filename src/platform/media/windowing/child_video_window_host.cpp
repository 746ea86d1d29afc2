/*
 * Keeps at most one real window for a renderer and makes it only when the state calls for one: an
 * owner is set, the picture is visible, or full screen is on. Apply checks the owner and drain
 * handles, then either rebuilds the window through CreateFor or makes the one change in place
 * through ApplyTo. Both paths use PlacementOf to turn the renderer state into parent, style and
 * rectangle. The streaming thread touches only m_window and the shared repaint flag, in
 * FrameArrived. Destruction happens directly on the window's creating thread; any other thread
 * posts a close request.
 */
#include "platform/media/windowing/child_video_window_host.h"

#include <atomic>
#include <thread>

#include "platform/base/text.h"
#include "platform/media/windowing/video_window.h"
#include "platform/media/windowing/window_handle.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/paint_functions.h"
#include "platform/ui/window_functions.h"

namespace vexmira::media::windowing {

namespace {

// Messages an owner passes on that change how the picture must be drawn.
constexpr UINT kSysColorChange = 0x0015;
constexpr UINT kDevModeChange = 0x001B;
constexpr UINT kDisplayChange = 0x007E;
constexpr UINT kQueryNewPalette = 0x030F;
constexpr UINT kPaletteChanged = 0x0311;

// Where and how the window sits for a renderer state.
struct Placement {
  // Null for a top-level window, either full screen or without an owner.
  HWND parent = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};
};

// Example: left 10, top 20, width 320, height 240 without an owner gives the rectangle {10, 20,
// 330, 260} and a top-level style with WS_CHILD removed.
Placement PlacementOf(const VideoWindowState& state) {
  Placement placement;
  placement.exStyle = static_cast<DWORD>(state.styleEx);
  // WS_VISIBLE is stripped so the window is created hidden; CreateFor and ApplyTo show it with
  // ShowWindow only when the state says visible.
  const DWORD style = static_cast<DWORD>(state.style) & ~WS_VISIBLE;
  if (state.fullScreen) {
    // Full screen ignores the owner entirely: the parent stays null and the window becomes a
    // topmost popup the size of the screen.
    placement.style = (style & ~(WS_CHILD | WS_CAPTION | WS_THICKFRAME)) | WS_POPUP;
    placement.exStyle |= WS_EX_TOPMOST;
    placement.rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return placement;
  }
  // With an owner the window is a child, so the rectangle is taken in the owner's client
  // coordinates.
  if (state.owner != 0) {
    placement.parent = WindowFromOa(state.owner);
    placement.style = (style & ~WS_POPUP) | WS_CHILD;
  } else {
    placement.style = style & ~WS_CHILD;
  }
  placement.rect = {state.left, state.top, state.left + state.width, state.top + state.height};
  return placement;
}

// A visible window whose windowState is SW_HIDE (0) is shown with SW_SHOWNA, so visible true never
// leaves it hidden; any other state, such as the default 5, is passed on as the show command.
int ShowCommandOf(const VideoWindowState& state) {
  if (!state.visible) return SW_HIDE;
  return state.windowState == SW_HIDE ? SW_SHOWNA : state.windowState;
}

class ChildVideoWindowHost final : public VideoWindowHost {
 public:
  explicit ChildVideoWindowHost(std::shared_ptr<VideoFrameStore> frames) : m_frames(std::move(frames)) {}
  ~ChildVideoWindowHost() override { DestroyCurrentWindow(); }

  HRESULT Apply(const VideoWindowState& state, VideoWindowChange change) override;
  HRESULT BringToForeground(bool focus) override;
  HRESULT OwnerMessage(OAHWND window, LONG message, LONG_PTR wParam, LONG_PTR lParam) override;
  void FrameArrived() override;

 private:
  // The window, or null when there is none (never made, or destroyed with its owner).
  HWND LiveWindow();
  HRESULT CreateFor(const VideoWindowState& state);
  void DestroyCurrentWindow();
  HRESULT ApplyTo(HWND window, const VideoWindowState& state, VideoWindowChange change);

  const std::shared_ptr<VideoFrameStore> m_frames;
  // The window's context holds the same flag and frame store, so both stay valid if the window
  // outlives the host after a posted close.
  const std::shared_ptr<std::atomic<bool>> m_repaintPending = std::make_shared<std::atomic<bool>>(false);
  std::atomic<HWND> m_window{nullptr};  // read by the streaming thread
  // The thread that made the current window, set in CreateFor; DestroyCurrentWindow compares
  // against it.
  std::thread::id m_windowThread;
};

// Drops a handle whose window has gone, for example with its owner, so the next Apply creates a
// new window instead of acting on a dead one.
HWND ChildVideoWindowHost::LiveWindow() {
  HWND window = m_window.load();
  if (window != nullptr && !IsWindow(window)) {
    m_window.store(nullptr);
    window = nullptr;
  }
  return window;
}

HRESULT ChildVideoWindowHost::Apply(const VideoWindowState& state, VideoWindowChange change) {
  // Checked before anything else, so hiding the pointer fails even when no window exists.
  if (change == VideoWindowChange::kCursor) return E_NOTIMPL;  // the window layer has no pointer shapes to hide
  // An owner or drain of 0 clears it and is always accepted; a non-zero handle must name a live
  // window.
  if (change == VideoWindowChange::kOwner && state.owner != 0 && !IsWindow(WindowFromOa(state.owner))) {
    return E_INVALIDARG;
  }
  if (change == VideoWindowChange::kMessageDrain && state.messageDrain != 0 &&
      !IsWindow(WindowFromOa(state.messageDrain))) {
    return E_INVALIDARG;
  }
  HWND window = LiveWindow();
  // Owner and full screen always rebuild, and so does a style change that flips WS_CHILD or
  // WS_POPUP against the live window, because those bits can't be changed in place.
  const bool placementChanges = change == VideoWindowChange::kOwner || change == VideoWindowChange::kFullScreen;
  const bool childChanges = change == VideoWindowChange::kStyle && window != nullptr &&
                            ((static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) ^ PlacementOf(state).style) &
                             (WS_CHILD | WS_POPUP)) != 0;
  if (window != nullptr && (placementChanges || childChanges)) {
    DestroyCurrentWindow();
    window = nullptr;
  }
  if (window != nullptr) return ApplyTo(window, state, change);
  // When nothing needs a window (no owner, hidden, not full screen) the change only lives in the
  // renderer's state until a later change creates one; CreateFor then takes in the whole state.
  const bool needed = state.owner != 0 || state.visible || state.fullScreen;
  return needed ? CreateFor(state) : S_OK;
}

// The context carries the frame store, repaint flag, drain and background colour to the window;
// the caption is converted to UTF-8 for the narrow creation call. On failure m_window stays null.
HRESULT ChildVideoWindowHost::CreateFor(const VideoWindowState& state) {
  const Placement placement = PlacementOf(state);
  auto context = std::make_unique<VideoWindowContext>();
  context->frames = m_frames;
  context->repaintPending = m_repaintPending;
  context->messageDrain = WindowFromOa(state.messageDrain);
  context->background = static_cast<COLORREF>(state.borderColor);
  const std::string caption = Utf8FromWide(state.caption);
  HWND window = CreateVideoWindow(placement.exStyle, placement.style, caption.c_str(), placement.rect.left,
                                  placement.rect.top, placement.rect.right - placement.rect.left,
                                  placement.rect.bottom - placement.rect.top, placement.parent, context);
  if (window == nullptr) return E_FAIL;
  m_windowThread = std::this_thread::get_id();
  // Cleared because a flag left set for a destroyed window would make FrameArrived skip every
  // repaint for the new one.
  m_repaintPending->store(false);
  m_window.store(window);
  if (state.visible) ShowWindow(window, ShowCommandOf(state));
  return S_OK;
}

void ChildVideoWindowHost::DestroyCurrentWindow() {
  // The handle is taken out first, so FrameArrived stops posting to it and a second call returns
  // at once.
  HWND window = m_window.exchange(nullptr);
  if (window == nullptr) return;
  // Only the window's own thread may destroy it; from any other thread it is
  // asked to go.
  if (std::this_thread::get_id() == m_windowThread) {
    // The window may already be gone, destroyed together with its owner.
    if (IsWindow(window)) DestroyWindow(window);
  } else {
    PostMessageA(window, kVideoWindowClose, 0, 0);
  }
}

// Applies one change to the live window; E_UNEXPECTED when the window carries no context.
HRESULT ChildVideoWindowHost::ApplyTo(HWND window, const VideoWindowState& state, VideoWindowChange change) {
  VideoWindowContext* context = ContextOf(window);
  if (context == nullptr) return E_UNEXPECTED;
  const Placement placement = PlacementOf(state);
  switch (change) {
    case VideoWindowChange::kCaption:
      return SetWindowTextA(window, Utf8FromWide(state.caption).c_str()) ? S_OK : E_FAIL;
    case VideoWindowChange::kStyle:
      // Keeps the window's current visibility, since PlacementOf never includes WS_VISIBLE;
      // SWP_FRAMECHANGED makes the new frame style take effect.
      SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(placement.style | (IsWindowVisible(window) ? WS_VISIBLE : 0)));
      SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      return S_OK;
    case VideoWindowChange::kStyleEx:
      SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(placement.exStyle));
      SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      return S_OK;
    case VideoWindowChange::kVisible:
    case VideoWindowChange::kWindowState:
      ShowWindow(window, ShowCommandOf(state));
      return S_OK;
    case VideoWindowChange::kPosition:
      return SetWindowPos(window, nullptr, placement.rect.left, placement.rect.top,
                          placement.rect.right - placement.rect.left, placement.rect.bottom - placement.rect.top,
                          SWP_NOZORDER | SWP_NOACTIVATE)
                 ? S_OK
                 : E_FAIL;
    // Only the context changes; the window reads the drain from it when it forwards input.
    case VideoWindowChange::kMessageDrain:
      context->messageDrain = WindowFromOa(state.messageDrain);
      return S_OK;
    case VideoWindowChange::kBorderColor:
      context->background = static_cast<COLORREF>(state.borderColor);
      // Repaints without erasing, so the new colour shows on the next paint.
      InvalidateRect(window, nullptr, FALSE);
      return S_OK;
    // Owner and full screen never get here with a window, because Apply rebuilds for them; the
    // cursor returned earlier and auto-show is kept only in the renderer's state.
    case VideoWindowChange::kCursor:
    case VideoWindowChange::kAutoShow:
    case VideoWindowChange::kOwner:
    case VideoWindowChange::kFullScreen:
      return S_OK;
  }
  return S_OK;
}

HRESULT ChildVideoWindowHost::BringToForeground(bool focus) {
  HWND window = LiveWindow();
  if (window == nullptr) return E_UNEXPECTED;
  // Raises the window among its siblings and activates it only when `focus` is set.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | (focus ? 0 : SWP_NOACTIVATE));
  // The foreground goes to the top-level ancestor, since a child window can't be the foreground
  // window itself.
  if (focus) SetForegroundWindow(GetAncestor(window, GA_ROOT));
  return S_OK;
}

HRESULT ChildVideoWindowHost::OwnerMessage(OAHWND, LONG message, LONG_PTR, LONG_PTR) {
  // The owner passes on every message it gets; only those that change the
  // screen's colours or layout matter to the picture.
  HWND window = LiveWindow();
  if (window == nullptr) return S_OK;
  // These five messages change the screen's colours, mode or palette; the picture is repainted
  // without erasing, and every other message is ignored.
  switch (static_cast<UINT>(message)) {
    case kSysColorChange:
    case kDevModeChange:
    case kDisplayChange:
    case kQueryNewPalette:
    case kPaletteChanged:
      InvalidateRect(window, nullptr, FALSE);
      break;
    default:
      break;
  }
  return S_OK;
}

void ChildVideoWindowHost::FrameArrived() {
  // Reads the handle without LiveWindow's IsWindow check; a dead handle just makes the post fail.
  HWND window = m_window.load();
  // exchange returns the previous flag, so only the first frame after a repaint posts: frames 1, 2
  // and 3 arriving before a paint post once, and the paint shows the latest frame in the store.
  if (window == nullptr || m_repaintPending->exchange(true)) return;
  // A failed post resets the flag so the next frame tries again.
  if (!PostMessageA(window, kVideoFrameArrived, 0, 0)) m_repaintPending->store(false);
}

}  // namespace

// The host starts with no window; the first Apply that needs one creates it.
std::unique_ptr<VideoWindowHost> MakeChildVideoWindowHost(std::shared_ptr<VideoFrameStore> frames) {
  return std::make_unique<ChildVideoWindowHost>(std::move(frames));
}

}  // namespace vexmira::media::windowing
