// Making, running and tearing down the filter graph that every source
// (camera, file, audio device) is shown through.

#include "app/vexmira_dlg.h"
#include "capture/device_name.h"
#include "frames/sample_grabber_cb.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_init.h"
#include "platform/media/media_classes.h"

void CvexmiraDlg::CreateGraph() {
  CoInitialize(nullptr);
  // Picture controls belong to the camera that starts in this graph, if any.
  m_pVideoProcAmp = nullptr;
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                   reinterpret_cast<void**>(m_pGraph.ReleaseAndGetAddressOf()));
  if (m_pGraph) {
    m_pGraph.As(&m_pVideoWindow);
    m_pGraph.As(&m_pMediaEvent);
    m_pGraph.As(&m_pMediaSeeking);
    m_pGraph.As(&m_pMediaControl);
  }
  ComPtr<IBaseFilter> virtualCamera;
  FindDeviceFilter(virtualCamera.ReleaseAndGetAddressOf(), kVirtualCameraName, TRUE);
  m_pVirtualCamera = virtualCamera;
  m_graphBuilt = TRUE;
}

void CvexmiraDlg::ReleaseGraph() {
  if (m_graphBuilt) {
    // Stopping joins the streaming thread: no frame runs after this.
    if (m_pMediaControl) m_pMediaControl->Stop();
    m_pMediaControl = nullptr;
    m_pMediaSeeking = nullptr;
    m_pLookupBuilder = nullptr;
    if (m_pMediaEvent) {
      m_pMediaEvent->SetNotifyWindow(0, 0, 0);
      m_pMediaEvent = nullptr;
    }
    if (m_pVideoWindow) {
      m_pVideoWindow->put_Owner(0);
      m_pVideoWindow->put_Visible(OAFALSE);
      m_pVideoWindow = nullptr;
    }
    m_pGraph = nullptr;
  }
  m_graphBuilt = FALSE;
  m_running = FALSE;
  if (m_pSampleGrabber) {
    m_pSampleGrabber->SetCallback(nullptr, 0);
    m_pSampleGrabber = nullptr;
  }
  m_pCaptureFilter = nullptr;
  m_pCaptureBuilder = nullptr;
  m_pVirtualCamera = nullptr;
  CoUninitialize();
}

void CvexmiraDlg::RunGraph() {
  if (m_pMediaControl && FAILED(m_pMediaControl->Run())) MessageBox("Run returns error.", "Error");
  m_paused = FALSE;
}
