/*
 * Creates and runs the video window and paints frames in it. CreateVideoWindow passes the caller's
 * context through the creation parameters. The window procedure takes ownership of it at
 * WM_NCCREATE and deletes it at WM_NCDESTROY. In between, each kVideoFrameArrived invalidates the
 * window, and WM_PAINT stretches the store's latest frame over the client area, thinning large
 * frames first. Pointer and key messages are posted on to the context's message drain while it is
 * a live window.
 */
#include "platform/media/windowing/video_window.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/gfx/gdi.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/paint_functions.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_functions.h"

namespace vexmira::media::windowing {

namespace {

// Both ranges are inclusive by message number, so a message counts only when its number falls
// between one pair of bounds.
bool IsPointerOrKey(UINT message) {
  return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

// Builds the header StretchDIBits reads. A negative height marks rows stored top to bottom, so a
// 1920x1080 top-down frame gets biHeight -1080. The bit count is bytes per pixel times eight, so 4
// gives 32.
BITMAPINFO HeaderOf(const VideoFrame& frame) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = frame.width;
  info.bmiHeader.biHeight = frame.bottomUp ? frame.height : -frame.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(frame.bytesPerPixel * 8);
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(frame.pixels.size());
  return info;
}

// A picture at least twice the window's size each way is first thinned to
// the middle pixel of each k x k block (k the smaller whole ratio of the two
// sizes), so the stretch reads a few ten thousand pixels rather than the
// whole picture: a 1080p frame in the video area is some 80,000 pixels
// instead of two million. The stretch samples the nearest pixel either way.
const VideoFrame& ThinnedForArea(const VideoFrame& frame, int areaWidth, int areaHeight, VideoFrame& thinned) {
  // An empty or minimised client area leaves the frame untouched.
  if (areaWidth <= 0 || areaHeight <= 0) return frame;
  // A 1920x1080 frame in a 640x400 area gives min(3, 2) = 2.
  const int k = std::min(frame.width / areaWidth, frame.height / areaHeight);
  // Below 2 the thinning would keep every pixel, so the original is stretched directly.
  if (k < 2) return frame;
  thinned.width = frame.width / k;
  thinned.height = frame.height / k;
  thinned.bottomUp = frame.bottomUp;
  thinned.bytesPerPixel = frame.bytesPerPixel;
  thinned.sequence = frame.sequence;
  const int pixelBytes = frame.bytesPerPixel;
  // Output rows are rounded up to a multiple of four bytes, as DIB rows must be. For example,
  // 3-byte pixels at width 641 give 1923 bytes, stored as 1924.
  thinned.stride = (thinned.width * pixelBytes + 3) & ~3;
  thinned.pixels.resize(static_cast<std::size_t>(thinned.stride) * static_cast<std::size_t>(thinned.height));
  // Rows are taken in the order they are stored, so the picture keeps its way up.
  const int offset = k / 2;
  for (int row = 0; row < thinned.height; ++row) {
    // With k = 2, output rows 0, 1, 2 read source rows 1, 3, 5. Stepping by frame.stride skips any
    // padding in the source.
    const BYTE* in = frame.pixels.data() + static_cast<std::size_t>(row * k + offset) * static_cast<std::size_t>(frame.stride);
    BYTE* out = thinned.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(thinned.stride);
    for (int x = 0; x < thinned.width; ++x) {
      std::memcpy(out + static_cast<std::size_t>(x) * pixelBytes,
                  in + static_cast<std::size_t>(x * k + offset) * pixelBytes, static_cast<std::size_t>(pixelBytes));
    }
  }
  // The result lives in the caller's buffer, so it changes at the next call that uses the same
  // buffer.
  return thinned;
}

void PaintVideo(HWND window, VideoWindowContext& context) {
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint validate the update region whether a frame is drawn or the background
  // is filled.
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(window, &client);
  // A frame is drawn only when there is a store and Latest reports one into context.frame.
  // Otherwise the area is filled with the background colour.
  if (context.frames && context.frames->Latest(&context.frame)) {
    const VideoFrame& shown = ThinnedForArea(context.frame, client.right, client.bottom, context.thinned);
    const BITMAPINFO info = HeaderOf(shown);
    // COLORONCOLOR drops the rows and columns it eliminates instead of blending them.
    SetStretchBltMode(dc, COLORONCOLOR);
    // The whole picture is stretched over the whole client area with no bars, so its shape follows
    // the window's.
    StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, shown.width, shown.height, shown.pixels.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
  } else {
    // A brush is made from the context's background colour on each paint that has no frame.
    UniqueBrush brush(CreateSolidBrush(context.background));
    FillRect(dc, &client, brush.Get());
  }
  EndPaint(window, &paint);
}

LRESULT VideoWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // lpCreateParams is the address of the caller's unique_ptr. release moves ownership into the
    // window's user data, so the caller's pointer is emptied only once creation reaches this
    // point.
    auto* slot = static_cast<std::unique_ptr<VideoWindowContext>*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    // Returning FALSE from WM_NCCREATE makes CreateWindowExA fail, so the context stays with the
    // caller.
    if (slot == nullptr || *slot == nullptr) return FALSE;  // only CreateVideoWindow makes these windows
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(slot->release()));
    return DefWindowProcA(window, message, wParam, lParam);
  }
  auto* context = reinterpret_cast<VideoWindowContext*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages that arrive before WM_NCCREATE or after the slot is cleared find no context and go to
  // the default procedure.
  if (context == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY: {
      // The context is deleted when this case returns, after DefWindowProcA. The slot is cleared
      // first so later lookups see null.
      std::unique_ptr<VideoWindowContext> owned(context);
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      return DefWindowProcA(window, message, wParam, lParam);
    }
    case kVideoFrameArrived:
      // The flag is cleared before invalidating so the streaming thread can post again. Several
      // arrivals before one WM_PAINT then lead to a single paint.
      context->repaintPending->store(false);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case kVideoWindowClose:
      // The window is destroyed here so DestroyWindow runs on the window's own thread.
      DestroyWindow(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting covers the whole client area
    case WM_PAINT:
      PaintVideo(window, *context);
      return 0;
    default:
      break;
  }
  // IsWindow skips a drain that is gone; input then goes to the default procedure.
  if (IsPointerOrKey(message) && context->messageDrain != nullptr && IsWindow(context->messageDrain)) {
    PostMessageA(context->messageDrain, message, wParam, lParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void RegisterVideoWindowClass() {
  static std::once_flag registered;
  // call_once registers the class a single time even if several threads create windows at once.
  std::call_once(registered, [] {
    WNDCLASSA windowClass;
    // The whole window is redrawn on every resize, because the picture is stretched to the full
    // client area.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &VideoWindowProcedure;
    windowClass.lpszClassName = kVideoWindowClass;
    RegisterClassA(&windowClass);
  });
}

// The unique_ptr's address travels as lpCreateParams, so on success the window procedure empties
// the caller's pointer.
HWND CreateVideoWindow(DWORD exStyle, DWORD style, const char* caption, int x, int y, int width, int height,
                       HWND parent, std::unique_ptr<VideoWindowContext>& context) {
  RegisterVideoWindowClass();
  return CreateWindowExA(exStyle, kVideoWindowClass, caption, style, x, y, width, height, parent, nullptr, nullptr,
                         &context);
}

VideoWindowContext* ContextOf(HWND window) {
  char name[64] = {};
  // The class name is checked before GWLP_USERDATA is read, since other windows keep unrelated
  // values there. A name longer than the buffer is cut short and fails the comparison.
  if (GetClassNameA(window, name, sizeof(name)) <= 0 || std::string_view(name) != kVideoWindowClass) return nullptr;
  return reinterpret_cast<VideoWindowContext*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace vexmira::media::windowing
