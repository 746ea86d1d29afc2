/*
 * Implements the default video renderer. Each sample is handed to a shared frame store, and the
 * window host is then told that a frame arrived. Every IVideoWindow setter builds a changed copy
 * of the window state, lets the host apply it, and keeps the copy only if the host succeeds.
 * Getters answer from the stored state without asking the host. The connection type fixes the
 * width, the signed height and the bytes per pixel used to read every later sample.
 */
#include "platform/media/filters/video_renderer.h"

#include "platform/media/media_classes.h"

namespace vexmira::media {

VideoRenderer::VideoRenderer(const VideoWindowHostFactory& makeHost) : RendererFilter(CLSID_VideoRenderer) {
  // Without a factory the renderer gets a headless host; whichever host is made receives the same
  // frame store that Render publishes to.
  m_host = makeHost ? makeHost(m_frames) : MakeHeadlessVideoWindowHost(m_frames);
  // A factory that returns null also falls back to a headless host, so m_host is set for all later
  // calls.
  if (!m_host) m_host = MakeHeadlessVideoWindowHost(m_frames);
}

HRESULT VideoRenderer::QueryFilterInterface(REFIID iid, void** object) {
  // Answers the two renderer-specific interfaces itself and adds a reference for the caller; every
  // other IID goes to the base renderer.
  if (iid == IID_IVideoWindow) {
    *object = static_cast<IVideoWindow*>(this);
  } else if (iid == IID_IVideoRendererAccess) {
    *object = static_cast<IVideoRendererAccess*>(this);
  } else {
    return RendererFilter::QueryFilterInterface(iid, object);
  }
  AddRef();
  return S_OK;
}

HRESULT VideoRenderer::CheckType(const MediaType& type) {
  if (type.Major() != MEDIATYPE_Video) return VFW_E_TYPE_NOT_ACCEPTED;
  if (type.Subtype() != MEDIASUBTYPE_RGB24 && type.Subtype() != MEDIASUBTYPE_RGB32) return VFW_E_TYPE_NOT_ACCEPTED;
  // Besides the major type and subtype, the format block must also parse as a video format.
  return VideoFormatOf(type.Get()) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT VideoRenderer::OnConnected(const MediaType& type) {
  const VIDEOINFOHEADER* info = type.VideoInfo();
  m_width = info->bmiHeader.biWidth;
  // The height keeps its sign, so Publish can tell bottom-up rows from top-down rows.
  m_height = info->bmiHeader.biHeight;
  // Only RGB24 and RGB32 pass CheckType, so any subtype other than RGB32 here means 3 bytes per
  // pixel.
  m_bytesPerPixel = type.Subtype() == MEDIASUBTYPE_RGB32 ? 4 : 3;
  if (!m_placed) {
    // Until the application places it, the window takes the video's size.
    m_window.width = m_width;
    // Top-down video has a negative height, and the window takes its absolute value: -480 gives
    // 480.
    m_window.height = m_height < 0 ? -m_height : m_height;
  }
  return S_OK;
}

HRESULT VideoRenderer::Render(IMediaSample* sample) {
  BYTE* bytes = nullptr;
  sample->GetPointer(&bytes);
  // A negative data length is treated as zero, and Publish then drops the sample as too short.
  const auto length = static_cast<std::size_t>(std::max<LONG>(sample->GetActualDataLength(), 0));
  // Publish drops samples shorter than the connected format, yet FrameArrived is still called
  // after it, even when nothing new was stored.
  m_frames->Publish(std::span<const BYTE>(bytes, length), m_width, m_height, m_bytesPerPixel);
  m_host->FrameArrived();
  return S_OK;
}

HRESULT VideoRenderer::OnRun(REFERENCE_TIME) {
  // Auto-show makes the window visible when the graph runs; this goes through the host like any
  // other change.
  if (m_window.autoShow && !m_window.visible) {
    Update(VideoWindowChange::kVisible, [](VideoWindowState& state) { state.visible = true; });
  }
  return S_OK;
}

template <typename Change>
HRESULT VideoRenderer::Update(VideoWindowChange what, Change&& change) {
  // Works on a copy, so a host that refuses the change leaves m_window as it was.
  VideoWindowState next = m_window;
  change(next);
  const HRESULT hr = m_host->Apply(next, what);
  if (SUCCEEDED(hr)) m_window = std::move(next);
  return hr;
}

template <typename T>
HRESULT VideoRenderer::Read(T value, T* out) {
  // Shared by the getters: a null out pointer gives E_POINTER and nothing is written.
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

HRESULT VideoRenderer::put_Caption(BSTR caption) {
  return Update(VideoWindowChange::kCaption, [&](VideoWindowState& s) {
    // A null BSTR clears the caption; otherwise the length comes from the BSTR's length prefix, so
    // embedded nulls are kept.
    s.caption = caption != nullptr ? std::u16string(caption, SysStringLen(caption)) : std::u16string();
  });
}

HRESULT VideoRenderer::get_Caption(BSTR* caption) {
  if (caption == nullptr) return E_POINTER;
  *caption = SysAllocStringView(m_window.caption);
  // The caller owns the returned BSTR; a failed allocation is reported as E_OUTOFMEMORY.
  return *caption != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT VideoRenderer::put_WindowStyle(LONG style) {
  return Update(VideoWindowChange::kStyle, [&](VideoWindowState& s) { s.style = style; });
}
HRESULT VideoRenderer::get_WindowStyle(LONG* style) { return Read(m_window.style, style); }

HRESULT VideoRenderer::put_WindowStyleEx(LONG style) {
  return Update(VideoWindowChange::kStyleEx, [&](VideoWindowState& s) { s.styleEx = style; });
}
HRESULT VideoRenderer::get_WindowStyleEx(LONG* style) { return Read(m_window.styleEx, style); }

HRESULT VideoRenderer::put_AutoShow(LONG autoShow) {
  // Any value other than OAFALSE counts as true, so 1 and OATRUE both turn auto-show on.
  return Update(VideoWindowChange::kAutoShow, [&](VideoWindowState& s) { s.autoShow = autoShow != OAFALSE; });
}
HRESULT VideoRenderer::get_AutoShow(LONG* autoShow) { return Read<LONG>(m_window.autoShow ? OATRUE : OAFALSE, autoShow); }

HRESULT VideoRenderer::put_WindowState(LONG state) {
  return Update(VideoWindowChange::kWindowState, [&](VideoWindowState& s) { s.windowState = state; });
}
HRESULT VideoRenderer::get_WindowState(LONG* state) { return Read(m_window.windowState, state); }

HRESULT VideoRenderer::put_Visible(LONG visible) {
  return Update(VideoWindowChange::kVisible, [&](VideoWindowState& s) { s.visible = visible != OAFALSE; });
}
HRESULT VideoRenderer::get_Visible(LONG* visible) { return Read<LONG>(m_window.visible ? OATRUE : OAFALSE, visible); }

HRESULT VideoRenderer::put_Left(LONG left) {
  // Each single-edge setter goes through SetWindowPosition with the other three values unchanged,
  // so it also marks the window as placed.
  return SetWindowPosition(left, m_window.top, m_window.width, m_window.height);
}
HRESULT VideoRenderer::get_Left(LONG* left) { return Read(m_window.left, left); }
HRESULT VideoRenderer::put_Width(LONG width) {
  return SetWindowPosition(m_window.left, m_window.top, width, m_window.height);
}
HRESULT VideoRenderer::get_Width(LONG* width) { return Read(m_window.width, width); }
HRESULT VideoRenderer::put_Top(LONG top) {
  return SetWindowPosition(m_window.left, top, m_window.width, m_window.height);
}
HRESULT VideoRenderer::get_Top(LONG* top) { return Read(m_window.top, top); }
HRESULT VideoRenderer::put_Height(LONG height) {
  return SetWindowPosition(m_window.left, m_window.top, m_window.width, height);
}
HRESULT VideoRenderer::get_Height(LONG* height) { return Read(m_window.height, height); }

HRESULT VideoRenderer::put_Owner(OAHWND owner) {
  return Update(VideoWindowChange::kOwner, [&](VideoWindowState& s) { s.owner = owner; });
}
HRESULT VideoRenderer::get_Owner(OAHWND* owner) { return Read(m_window.owner, owner); }

HRESULT VideoRenderer::put_MessageDrain(OAHWND drain) {
  return Update(VideoWindowChange::kMessageDrain, [&](VideoWindowState& s) { s.messageDrain = drain; });
}
HRESULT VideoRenderer::get_MessageDrain(OAHWND* drain) { return Read(m_window.messageDrain, drain); }

HRESULT VideoRenderer::get_BorderColor(LONG* color) { return Read(m_window.borderColor, color); }
HRESULT VideoRenderer::put_BorderColor(LONG color) {
  return Update(VideoWindowChange::kBorderColor, [&](VideoWindowState& s) { s.borderColor = color; });
}

HRESULT VideoRenderer::get_FullScreenMode(LONG* fullScreen) {
  return Read<LONG>(m_window.fullScreen ? OATRUE : OAFALSE, fullScreen);
}
HRESULT VideoRenderer::put_FullScreenMode(LONG fullScreen) {
  return Update(VideoWindowChange::kFullScreen, [&](VideoWindowState& s) { s.fullScreen = fullScreen != OAFALSE; });
}

// Foreground requests and owner messages go straight to the host and leave the stored state
// unchanged.
HRESULT VideoRenderer::SetWindowForeground(LONG focus) { return m_host->BringToForeground(focus != OAFALSE); }

HRESULT VideoRenderer::NotifyOwnerMessage(OAHWND window, LONG message, LONG_PTR wParam, LONG_PTR lParam) {
  return m_host->OwnerMessage(window, message, wParam, lParam);
}

HRESULT VideoRenderer::SetWindowPosition(LONG left, LONG top, LONG width, LONG height) {
  // Negative sizes are rejected before the host sees them; a size of zero is allowed.
  if (width < 0 || height < 0) return E_INVALIDARG;
  const HRESULT hr = Update(VideoWindowChange::kPosition, [&](VideoWindowState& s) {
    s.left = left;
    s.top = top;
    s.width = width;
    s.height = height;
  });
  // Once the window is placed, later connections no longer resize it to the video.
  if (SUCCEEDED(hr)) m_placed = true;
  return hr;
}

HRESULT VideoRenderer::GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) {
  // All four out pointers must be non-null; otherwise nothing is written.
  if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
  *left = m_window.left;
  *top = m_window.top;
  *width = m_window.width;
  *height = m_window.height;
  return S_OK;
}

HRESULT VideoRenderer::HideCursor(LONG hide) {
  return Update(VideoWindowChange::kCursor, [&](VideoWindowState& s) { s.cursorHidden = hide != OAFALSE; });
}
HRESULT VideoRenderer::IsCursorHidden(LONG* hidden) {
  return Read<LONG>(m_window.cursorHidden ? OATRUE : OAFALSE, hidden);
}

}  // namespace vexmira::media
