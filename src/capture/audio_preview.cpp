// Listening to an audio capture device: a graph of the device and the
// default audio renderer, left stopped until the play button runs it.

#include "app/vexmira_dlg.h"
#include "platform/com/class_registry.h"
#include "platform/media/media_classes.h"
#include "platform/media/media_type.h"
#include "platform/media/pin_category.h"
#include "resources/resource_ids.h"

// The name is stored first because the FindDeviceFilter call below, with an empty name and FALSE,
// looks up m_audioDeviceName.
void CvexmiraDlg::StartAudioDevice(const std::string& name) {
  m_audioDeviceName = name;
  // Clearing the selection leaves the video device list showing no camera while an audio device is
  // the source.
  m_deviceCombo.SetCurSel(-1);
  // The old graph is released, which also clears the grabber callback, before the new graph
  // replaces it.
  ReleaseGraph();
  DisablePlaybackButtons();
  CreateGraph();
  ShowIdlePicture();

  ComPtr<ICaptureGraphBuilder2> builder;
  CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                   reinterpret_cast<void**>(builder.ReleaseAndGetAddressOf()));
  if (builder) builder->SetFiltergraph(m_pGraph.Get());

  ComPtr<IBaseFilter> audioFilter;
  // If the lookup fails, the method returns here, leaving the fresh graph empty and the playback
  // buttons disabled.
  if (FindDeviceFilter(audioFilter.ReleaseAndGetAddressOf(), std::string(), FALSE) < 0) {
    MessageBox("The Audio Device is not available!  ");
    return;
  }
  if (!m_pGraph || !audioFilter || FAILED(m_pGraph->AddFilter(audioFilter.Get(), u"Video Capture"))) {
    MessageBox("The Audio Capture Device is not available!");
    audioFilter = nullptr;
  }
  // The preview stream with the audio media type connects the device to an audio renderer. The
  // graph is not run here.
  if (!builder || FAILED(builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Audio, audioFilter.Get(), nullptr,
                                               nullptr))) {
    MessageBox("The Audio Capture Device is not available.");
  }
  audioFilter = nullptr;
  builder = nullptr;

  EnablePlaybackButtons();
  // With m_running set, the stop button treats this source as live: the graph stops, the idle
  // picture shows and the audio entries are unchecked.
  m_running = TRUE;
  m_videoArea.Invalidate(TRUE);
}

void CvexmiraDlg::UncheckAudioDevices() {
  // Slot k pairs with command ID_AUDIO_DEVICE_FIRST + k, because FillDeviceList advances the slot
  // and the id together. Empty slots have no menu item and are skipped.
  for (std::size_t k = 0; k < m_audioDeviceNames.size(); ++k) {
    if (m_audioDeviceNames[k].empty()) continue;
    CheckMenuItem(m_hAdvancedMenu, static_cast<UINT>(ID_AUDIO_DEVICE_FIRST + k), MF_BYCOMMAND | MF_UNCHECKED);
  }
}
