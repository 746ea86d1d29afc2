// Starting the device the device list names: a full teardown, then a new
// graph capture device -> grabber (RGB24) -> default renderer, shown in the
// video area, with every frame going through the frame callback.

#include "app/vexmira_dlg.h"
#include "platform/com/class_registry.h"
#include "platform/media/media_classes.h"
#include "platform/media/media_type.h"
#include "platform/media/pin_category.h"
#include "resources/resource_ids.h"

namespace {

// With anySuccess, any success code counts. Otherwise only S_OK or VFW_S_NOPREVIEWPIN count, so
// other success codes lead to the next attempt.
bool RenderedWithType(HRESULT hr, bool anySuccess) {
  return anySuccess ? SUCCEEDED(hr) : (hr == S_OK || hr == VFW_S_NOPREVIEWPIN);
}

}  // namespace

void CvexmiraDlg::StartSelectedDevice() {
  // The flag is cleared on every path, so the next call starts whatever the combo shows. A request
  // for the device already shown restarts nothing.
  if (m_externalRequest) {
    m_externalRequest = false;
    std::string shown;
    m_deviceCombo.GetWindowText(shown);
    if (shown == m_requestedDevice) return;
    // CB_FINDSTRING matches a case-insensitive prefix and starts searching after item 0, wrapping
    // around. A request for "Cam" can therefore select "Camera 2".
    const int found = m_deviceCombo.FindString(0, m_requestedDevice.c_str());
    if (found == CB_ERR) {
      const std::string text = "Device '" + m_requestedDevice + "' not found in list!";
      MessageBox(text.c_str());
      return;
    }
    m_deviceCombo.SetCurSel(found);
  }

  // The old graph is released and the buttons disabled before CreateGraph builds the new one.
  // m_pVideoProcAmp is dropped because it belonged to the old filter.
  m_imageShown = FALSE;
  UncheckAudioDevices();
  ReleaseGraph();
  DisablePlaybackButtons();
  CreateGraph();
  m_pVideoProcAmp = nullptr;
  FindDeviceFilter(m_pCaptureFilter.ReleaseAndGetAddressOf(), std::string(), TRUE);
  FillFormatList();

  ComPtr<IBaseFilter> grabberFilter;
  // A failure here is reported, but the start goes on so that the other missing parts are reported
  // too, before the check below gives up.
  CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_ALL, IID_ISampleGrabber,
                   reinterpret_cast<void**>(m_pSampleGrabber.ReleaseAndGetAddressOf()));
  if (!m_pSampleGrabber) {
    MessageBox("Could not create SampleGrabber (is qedit.dll registered?)");
  } else {
    m_pSampleGrabber.As(&grabberFilter);
  }

  CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                   reinterpret_cast<void**>(m_pCaptureBuilder.ReleaseAndGetAddressOf()));
  if (!m_pCaptureBuilder || FAILED(m_pCaptureBuilder->SetFiltergraph(m_pGraph.Get()))) {
    MessageBox("Failed to set capture filter graph!  ");
  }

  if (!m_pGraph || !m_pCaptureFilter || FAILED(m_pGraph->AddFilter(m_pCaptureFilter.Get(), u"Video Capture"))) {
    MessageBox("Couldn't add the capture filter to the graph!");
    m_pCaptureFilter = nullptr;
  }

  // The default 320 x 240 applies only when both values are 0. A single nonzero dimension is kept
  // as it is.
  if (m_frameWidth == 0 && m_frameHeight == 0) {
    m_frameWidth = 320;
    m_frameHeight = 240;
  }

  // Without a grabber, a capture filter in the graph or a capture builder
  // nothing more can be built; what was missing has been said.
  if (!m_pCaptureFilter || !grabberFilter || !m_pCaptureBuilder) {
    // The graph built so far is released, and the idle picture is shown instead of video.
    EndStartWithIdlePicture();
    return;
  }
  const HRESULT configured = ConfigureGrabber(m_pCaptureFilter.Get(), grabberFilter.Get());
  // S_FALSE from ConfigureGrabber counts as a failure as well.
  if (FAILED(configured) || configured == S_FALSE) {
    MessageBox("This driver is not supported now.");
    EndStartWithIdlePicture();
    return;
  }

  // Three tries with the grabber in the middle and no sink given: any stream type, then
  // interleaved, then video. The last two accept only S_OK or VFW_S_NOPREVIEWPIN.
  HRESULT hr = m_pCaptureBuilder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Stream, m_pCaptureFilter.Get(),
                                               grabberFilter.Get(), nullptr);
  bool rendered = RenderedWithType(hr, true);
  if (!rendered) {
    hr = m_pCaptureBuilder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, m_pCaptureFilter.Get(),
                                         grabberFilter.Get(), nullptr);
    rendered = RenderedWithType(hr, false);
  }
  if (!rendered) {
    hr = m_pCaptureBuilder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_pCaptureFilter.Get(),
                                         grabberFilter.Get(), nullptr);
    rendered = RenderedWithType(hr, false);
  }
  // When no try connects, the device is taken to be busy. The graph is released and the video
  // device list is enumerated again.
  if (!rendered) {
    MessageBox("The capture device is already in use!");
    ReleaseGraph();
    DisablePlaybackButtons();
    EnumerateDevices(CLSID_VideoInputDeviceCategory, kVideoComboTarget);
    ShowIdlePicture();
    return;
  }

  // The stream configuration is looked up only after rendering, on the connected capture pin.
  FindStreamConfig(m_pCaptureFilter.Get());
  if (ConnectGrabberCallback() == S_OK) {
    // Without IAMVideoProcAmp on the filter, brightness, contrast and saturation are switched to
    // software mode and the frame-rate combo is enabled.
    m_pCaptureFilter.As(&m_pVideoProcAmp);
    if (!m_pVideoProcAmp) {
      SetSoftwareMode(VideoProcAmp_Brightness);
      SetSoftwareMode(VideoProcAmp_Contrast);
      SetSoftwareMode(VideoProcAmp_Saturation);
      m_frameRateCombo.EnableWindow(TRUE);
    } else {
      SetDeviceMode(VideoProcAmp_Brightness);
      SetDeviceMode(VideoProcAmp_Contrast);
      SetDeviceMode(VideoProcAmp_Saturation);
    }
  }

  // A starting camera begins at its own defaults with every gain neutral.
  OnBrightnessReset();
  // Red has no reset call here. It is zeroed on its slider and in the settings directly, and then
  // the adjustments are applied.
  OnContrastReset();
  OnSaturationReset();
  OnBlueReset();
  OnGreenReset();
  m_redSlider.SetPos(0);
  m_adjustmentSettings.red = 0;
  OnAdjustmentsChanged();
  OnAdjustmentsChanged();

  // A failed window setup is reported, but the buttons are still enabled and the graph is still
  // run.
  if (FAILED(SetUpVideoWindow(FALSE))) MessageBox("Couldn't initialize video window! ");
  EnablePlaybackButtons();
  m_running = TRUE;
  m_showIdlePicture = FALSE;
  RunGraph();
}

// Shared end of a failed start: the graph is released, the idle picture is flagged, and the video
// area, the dialog and the banner are repainted. The banner is updated at once.
void CvexmiraDlg::EndStartWithIdlePicture() {
  ReleaseGraph();
  m_showIdlePicture = TRUE;
  m_videoArea.Invalidate(TRUE);
  Invalidate(TRUE);
  m_banner.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
