// Showing a video file, a still image or an audio file instead of a camera:
// the file button's popup, the three open commands, the file graph (file
// source -> grabber -> renderers), and the play, pause and stop buttons.

#include "app/vexmira_dlg.h"
#include "platform/com/class_registry.h"
#include "platform/media/media_classes.h"
#include "platform/media/media_type.h"
#include "resources/resource_ids.h"

namespace {

constexpr const char* kVideoFilter =
    "Video Files (*.dat; *.avi; *.qt; *.mov; *.mpg; *.mpeg; *.m1v)|*.avi; *.dat; *.qt; *.mov; *.mpg; *.mpeg; *.m1v||";
constexpr const char* kImageFilter = "Image files (*.bmp; *.gif; *.jpeg; *.jpg)|*.bmp; *.gif; *.jpeg; *.jpg||";
constexpr const char* kAudioFilter =
    "Audio files (*.wav; *.mpa; *.mp2; *.mp3; *.au; *.aif; *.aiff; *.snd)|*.wav; *.mpa; *.mp2; *.mp3; *.au; *.aif; "
    "*.aiff; *.snd||";

}  // namespace

void CvexmiraDlg::ShowFileOpenMenu() {
  CMenu menu;
  if (!menu.LoadMenu(IDR_FILE_OPEN_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup == nullptr) return;
  RECT button{};
  m_fileOpenButton.GetClientRect(&button);
  POINT at{button.left - 35, button.top + 9};
  m_fileOpenButton.ClientToScreen(&at);
  popup->TrackPopupMenu(TPM_LEFTALIGN, at.x, at.y + 12, this);
}

bool CvexmiraDlg::ChooseMediaFile(const char* filter) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
  if (dialog.DoModal() != IDOK) return false;
  m_mediaPath = dialog.GetPathName();
  return true;
}

// A cancelled dialog changes nothing: a picture still shown keeps its flag,
// so its saturation stage and its re-runs on each adjustment go on.
void CvexmiraDlg::OnOpenVideoFile() {
  if (!ChooseMediaFile(kVideoFilter)) return;
  m_imageShown = FALSE;
  OpenMediaFile(kVideoFileKind);
}

void CvexmiraDlg::OnOpenImageFile() {
  if (!ChooseMediaFile(kImageFilter)) return;
  m_imageShown = TRUE;
  // Opened twice: the second graph is the one that stays.
  OpenMediaFile(kImageFileKind);
  OpenMediaFile(kImageFileKind);
}

void CvexmiraDlg::OnOpenAudioFile() {
  if (!ChooseMediaFile(kAudioFilter)) return;
  m_imageShown = FALSE;
  OpenMediaFile(kAudioFileKind);
}

void CvexmiraDlg::OpenMediaFile(int kind) {
  if (kind == kImageFileKind) m_imageShown = TRUE;
  ReleaseGraph();
  CreateGraph();

  CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_ALL, IID_ISampleGrabber,
                   reinterpret_cast<void**>(m_pSampleGrabber.ReleaseAndGetAddressOf()));
  if (!m_pSampleGrabber) {
    MessageBox("Could not create SampleGrabber (is qedit.dll registered?)");
    return;
  }
  ComPtr<IBaseFilter> grabberFilter = GrabberFilter();

  AM_MEDIA_TYPE type{};
  type.majortype = MEDIATYPE_Video;
  type.subtype = MEDIASUBTYPE_RGB24;
  if (FAILED(m_pSampleGrabber->SetMediaType(&type))) {
    MessageBox("Could not set media type");
    return;
  }
  if (!m_pGraph || !grabberFilter || FAILED(m_pGraph->AddFilter(grabberFilter.Get(), u"Grabber"))) {
    MessageBox("Could not put sample grabber in graph");
    return;
  }

  const HRESULT shown = SetUpVideoWindow(TRUE);
  // A file with sound only renders without the grabber: there is no picture
  // (the idle picture shows) and no picture type to read.
  const bool soundOnly = shown >= 0 && !GrabberHasInput();
  if (shown >= 0) {
    EnablePlaybackButtons();
    if (m_pMediaControl) m_pMediaControl->StopWhenReady();
    if (soundOnly) {
      ShowIdlePicture();
    } else {
      m_showIdlePicture = FALSE;
    }
  }
  if (!soundOnly) ConnectGrabberCallback();
  PutAdjustmentsInSoftwareMode();
  RunGraph();
  FreeMediaType(type);
}

bool CvexmiraDlg::GrabberHasInput() const {
  if (!m_pSampleGrabber) return false;
  AM_MEDIA_TYPE connected{};
  if (FAILED(m_pSampleGrabber->GetConnectedMediaType(&connected))) return false;
  FreeMediaType(connected);
  return true;
}

void CvexmiraDlg::OnPlayClicked() { RunGraph(); }

void CvexmiraDlg::OnPauseClicked() {
  if (!m_pMediaControl) return;
  if (m_paused) {
    m_statusEdit.SetWindowText("in OnBnClickedPausefile if");
    m_pMediaControl->Run();
    m_paused = FALSE;
  } else {
    m_statusEdit.SetWindowText("in OnBnClickedPausefile else");
    m_pMediaControl->Pause();
    m_paused = TRUE;
  }
}

void CvexmiraDlg::StopPlayback() {
  if (m_pMediaControl) m_pMediaControl->Stop();
  if (m_running) {
    if (m_pVideoWindow) m_pVideoWindow->put_Visible(OAFALSE);
    ShowIdlePicture();
    UncheckAudioDevices();
    return;
  }
  if (!m_pGraph) return;
  // Back to the start, with the first frame cued: a still image passes the
  // frame callback again.
  ComPtr<IMediaSeeking> seeking;
  if (SUCCEEDED(m_pGraph.As(&seeking)) && seeking) {
    LONGLONG start = 0;
    seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  }
  if (m_pMediaControl) m_pMediaControl->StopWhenReady();
}
