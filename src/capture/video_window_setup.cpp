// The renderer's window inside the video area, and the graph's events
// posted to the main window.

#include "app/vexmira_dlg.h"
#include "frames/sample_grabber_cb.h"
#include "platform/base/text.h"
#include "platform/media/media_type.h"

namespace {

constexpr LONG kChildClipSiblings = 0x44000000;

OAHWND AsOaHandle(HWND window) { return reinterpret_cast<OAHWND>(window); }

}  // namespace

HRESULT CvexmiraDlg::SetUpVideoWindow(BOOL renderFile) {
  if (!m_pGraph) return E_POINTER;
  if (renderFile) {
    const std::u16string path = WideFromUtf8(m_mediaPath);
    HRESULT hr = m_pGraph->RenderFile(path.c_str(), nullptr);
    if (FAILED(hr)) {
      MessageBox("FAILED...");
      return hr;
    }
    // A file with sound only leaves the grabber unconnected: nothing to read,
    // and nothing wrong.
    if (GrabberHasInput()) {
      hr = ConnectGrabberCallback();
      if (FAILED(hr) && hr != E_POINTER) return hr;
    }
  }

  m_noVideoWindow = !m_pVideoWindow || FAILED(m_pVideoWindow->put_MessageDrain(AsOaHandle(m_hWnd)));
  HRESULT hr = m_pMediaEvent ? m_pMediaEvent->SetNotifyWindow(AsOaHandle(m_hWnd), WM_GRAPH_EVENT, 0) : E_POINTER;
  if (m_noVideoWindow) return hr;

  m_pVideoWindow->put_Owner(AsOaHandle(m_videoArea.m_hWnd));
  m_pVideoWindow->put_WindowStyle(kChildClipSiblings);
  m_pVideoWindow->put_Visible(OAFALSE);
  PlaceVideoWindow();
  m_pVideoWindow->put_Visible(OATRUE);
  return m_pVideoWindow->SetWindowForeground(OATRUE);
}

void CvexmiraDlg::PlaceVideoWindow() {
  if (m_noVideoWindow || !m_pVideoWindow) return;
  if (FAILED(m_pVideoWindow->SetWindowPosition(m_videoRect.left, m_videoRect.top, m_videoRect.width,
                                                m_videoRect.height))) {
    MessageBox("Failed to set window position!");
  }
}
