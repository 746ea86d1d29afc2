#pragma once
// The window a video renderer draws in: it paints the latest frame of the
// renderer's frame store scaled to its client area, repaints when the
// streaming thread posts it kVideoFrameArrived, and passes mouse and
// keyboard messages on to the message drain. Every function here runs on
// the window's thread.

#include <atomic>
#include <memory>

#include "platform/media/video_frame_store.h"
#include "platform/ui/ui_handles.h"
#include "platform/ui/window_messages.h"

namespace vexmira::media::windowing {

inline constexpr char kVideoWindowClass[] = "VexmiraVideoRenderer";

// Posted by the streaming thread: a new frame is in the store.
inline constexpr UINT kVideoFrameArrived = WM_USER + 1;
// Posted by a host released on another thread: the window destroys itself.
inline constexpr UINT kVideoWindowClose = WM_USER + 2;

// What the window knows of its renderer. The window owns it from
// WM_NCCREATE to WM_NCDESTROY.
struct VideoWindowContext {
  std::shared_ptr<VideoFrameStore> frames;
  // Set by the streaming thread when it posts a repaint, cleared by the
  // window when it takes it, so a busy window gets one request at a time.
  std::shared_ptr<std::atomic<bool>> repaintPending;
  HWND messageDrain = nullptr;
  COLORREF background = 0;  // shown while there is no frame
  VideoFrame frame;  // the frame last painted, kept to reuse its buffer
  VideoFrame thinned;  // a large frame's every k-th pixel, kept likewise
};

// Registers the window class once per process.
void RegisterVideoWindowClass();

// Creates the window; `context` is handed over to it when it is made (and
// stays with the caller when creation fails before that).
HWND CreateVideoWindow(DWORD exStyle, DWORD style, const char* caption, int x, int y, int width, int height,
                       HWND parent, std::unique_ptr<VideoWindowContext>& context);

// The context of a video window, or null for any other window.
VideoWindowContext* ContextOf(HWND window);

}  // namespace vexmira::media::windowing
