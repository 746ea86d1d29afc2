#pragma once
// The default video renderer: keeps the latest frame for its window and
// carries out the IVideoWindow calls through its window host. It takes
// RGB24 and RGB32 video in either row order.

#include <memory>

#include "platform/media/filters/renderer_filter.h"
#include "platform/media/video_window_host.h"

// What the window layer and tests read of a video renderer.
struct IVideoRendererAccess : IUnknown {
  virtual std::shared_ptr<VideoFrameStore> Frames() = 0;
  virtual VideoWindowState WindowState() = 0;

 protected:
  ~IVideoRendererAccess() = default;
};
inline constexpr IID IID_IVideoRendererAccess{0x3f1d2a90, 0x6c4e, 0x4b8a, {0x9d, 0x12, 0x7e, 0x05, 0xa1, 0xc3, 0x41, 0x01}};
VEXMIRA_DECLARE_IID(IVideoRendererAccess, IID_IVideoRendererAccess);

namespace vexmira::media {

class VideoRenderer final : public RendererFilter, public IVideoWindow, public IVideoRendererAccess {
 public:
  explicit VideoRenderer(const VideoWindowHostFactory& makeHost);
  VEXMIRA_FILTER_UNKNOWN

  std::shared_ptr<VideoFrameStore> Frames() override { return m_frames; }
  VideoWindowState WindowState() override { return m_window; }

  HRESULT put_Caption(BSTR caption) override;
  HRESULT get_Caption(BSTR* caption) override;
  HRESULT put_WindowStyle(LONG style) override;
  HRESULT get_WindowStyle(LONG* style) override;
  HRESULT put_WindowStyleEx(LONG style) override;
  HRESULT get_WindowStyleEx(LONG* style) override;
  HRESULT put_AutoShow(LONG autoShow) override;
  HRESULT get_AutoShow(LONG* autoShow) override;
  HRESULT put_WindowState(LONG state) override;
  HRESULT get_WindowState(LONG* state) override;
  HRESULT put_Visible(LONG visible) override;
  HRESULT get_Visible(LONG* visible) override;
  HRESULT put_Left(LONG left) override;
  HRESULT get_Left(LONG* left) override;
  HRESULT put_Width(LONG width) override;
  HRESULT get_Width(LONG* width) override;
  HRESULT put_Top(LONG top) override;
  HRESULT get_Top(LONG* top) override;
  HRESULT put_Height(LONG height) override;
  HRESULT get_Height(LONG* height) override;
  HRESULT put_Owner(OAHWND owner) override;
  HRESULT get_Owner(OAHWND* owner) override;
  HRESULT put_MessageDrain(OAHWND drain) override;
  HRESULT get_MessageDrain(OAHWND* drain) override;
  HRESULT get_BorderColor(LONG* color) override;
  HRESULT put_BorderColor(LONG color) override;
  HRESULT get_FullScreenMode(LONG* fullScreen) override;
  HRESULT put_FullScreenMode(LONG fullScreen) override;
  HRESULT SetWindowForeground(LONG focus) override;
  HRESULT NotifyOwnerMessage(OAHWND window, LONG message, LONG_PTR wParam, LONG_PTR lParam) override;
  HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
  HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
  HRESULT HideCursor(LONG hide) override;
  HRESULT IsCursorHidden(LONG* hidden) override;

 protected:
  HRESULT QueryFilterInterface(REFIID iid, void** object) override;
  HRESULT CheckType(const MediaType& type) override;
  HRESULT OnConnected(const MediaType& type) override;
  HRESULT Render(IMediaSample* sample) override;
  HRESULT OnRun(REFERENCE_TIME start) override;

 private:
  // Applies a changed copy of the window state through the host.
  template <typename Change>
  HRESULT Update(VideoWindowChange what, Change&& change);
  template <typename T>
  static HRESULT Read(T value, T* out);

  std::shared_ptr<VideoFrameStore> m_frames = std::make_shared<VideoFrameStore>();
  std::unique_ptr<VideoWindowHost> m_host;
  VideoWindowState m_window;
  bool m_placed = false;  // the application set a position
  int m_bytesPerPixel = 3;
  int m_width = 0;
  int m_height = 0;  // negative for rows from the top
};

}  // namespace vexmira::media
