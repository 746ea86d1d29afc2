#include "platform/media/windowing/video_window.h"

#include <mutex>
#include <string_view>

#include "platform/gfx/gdi.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/paint_functions.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_functions.h"

namespace vexmira::media::windowing {

namespace {

bool IsPointerOrKey(UINT message) {
  return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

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

void PaintVideo(HWND window, VideoWindowContext& context) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(window, &client);
  if (context.frames && context.frames->Latest(&context.frame)) {
    const BITMAPINFO info = HeaderOf(context.frame);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, context.frame.width, context.frame.height,
                  context.frame.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  } else {
    UniqueBrush brush(CreateSolidBrush(context.background));
    FillRect(dc, &client, brush.Get());
  }
  EndPaint(window, &paint);
}

LRESULT VideoWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* slot = static_cast<std::unique_ptr<VideoWindowContext>*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    if (slot == nullptr || *slot == nullptr) return FALSE;  // only CreateVideoWindow makes these windows
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(slot->release()));
    return DefWindowProcA(window, message, wParam, lParam);
  }
  auto* context = reinterpret_cast<VideoWindowContext*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (context == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY: {
      std::unique_ptr<VideoWindowContext> owned(context);
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      return DefWindowProcA(window, message, wParam, lParam);
    }
    case kVideoFrameArrived:
      context->repaintPending->store(false);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case kVideoWindowClose:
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
  if (IsPointerOrKey(message) && context->messageDrain != nullptr && IsWindow(context->messageDrain)) {
    PostMessageA(context->messageDrain, message, wParam, lParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void RegisterVideoWindowClass() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSA windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &VideoWindowProcedure;
    windowClass.lpszClassName = kVideoWindowClass;
    RegisterClassA(&windowClass);
  });
}

HWND CreateVideoWindow(DWORD exStyle, DWORD style, const char* caption, int x, int y, int width, int height,
                       HWND parent, std::unique_ptr<VideoWindowContext>& context) {
  RegisterVideoWindowClass();
  return CreateWindowExA(exStyle, kVideoWindowClass, caption, style, x, y, width, height, parent, nullptr, nullptr,
                         &context);
}

VideoWindowContext* ContextOf(HWND window) {
  char name[64] = {};
  if (GetClassNameA(window, name, sizeof(name)) <= 0 || std::string_view(name) != kVideoWindowClass) return nullptr;
  return reinterpret_cast<VideoWindowContext*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace vexmira::media::windowing
