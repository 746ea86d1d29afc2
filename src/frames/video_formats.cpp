// The format list (the sizes the camera offers) and the frame-rate list,
// and applying a choice from either, or from another program's request.

#include "app/vexmira_dlg.h"
#include "frames/format_names.h"
#include "platform/com/class_registry.h"
#include "platform/media/media_classes.h"
#include "platform/media/media_type.h"

namespace {

// One capability of the pin: its media type (freed with the object) and caps.
class StreamCaps {
 public:
  StreamCaps() = default;
  StreamCaps(const StreamCaps&) = delete;
  StreamCaps& operator=(const StreamCaps&) = delete;
  ~StreamCaps() { DeleteMediaType(m_type); }

  // Frees any earlier type first, so one object can be reused across a loop over indices.
  HRESULT Fetch(IAMStreamConfig* config, int index) {
    DeleteMediaType(m_type);
    m_type = nullptr;
    m_caps = {};
    const HRESULT hr = config->GetStreamCaps(index, &m_type, reinterpret_cast<BYTE*>(&m_caps));
    // Any result other than S_OK, including other success codes, frees the type, so Valid reports
    // false.
    if (hr != S_OK) {
      DeleteMediaType(m_type);
      m_type = nullptr;
    }
    return hr;
  }
  bool Valid() const { return m_type != nullptr; }
  AM_MEDIA_TYPE* Type() const { return m_type; }
  std::string Label() const { return FormatLabel(m_caps.InputSize.cx, m_caps.InputSize.cy); }
  SIZE InputSize() const { return m_caps.InputSize; }
  std::string Subtype() const { return m_type != nullptr ? SubtypeName(m_type->subtype) : std::string(); }
  // Both the subtype and the width take part in the listing test.
  bool Listed() const { return m_type != nullptr && IsListedCapability(m_type->subtype, m_caps.InputSize.cx); }

 private:
  AM_MEDIA_TYPE* m_type = nullptr;
  VIDEO_STREAM_CONFIG_CAPS m_caps{};
};

// Sets the frame time of the capability's format; a format the device turns
// down is put back with its own frame time.
void ApplyFrameTime(IAMStreamConfig* config, const StreamCaps& caps, std::int64_t frameTime) {
  // Changes the frame time inside the fetched media type itself. If SetFormat refuses, the old
  // value is restored and the format set again, so the size still takes effect at the device's own
  // rate.
  VIDEOINFOHEADER* video = VideoInfoOf(*caps.Type());
  // Types without a VIDEOINFOHEADER are left as they are.
  if (video == nullptr) return;
  const REFERENCE_TIME previous = video->AvgTimePerFrame;
  video->AvgTimePerFrame = frameTime;
  if (FAILED(config->SetFormat(caps.Type()))) {
    video->AvgTimePerFrame = previous;
    config->SetFormat(caps.Type());
  }
}

}  // namespace

// The list holds a fixed default entry at index 0, then the label of each listed capability in
// device order. Failed fetches and unlisted capabilities add nothing. If the lookup fails, the
// list is left as it was.
HRESULT CvexmiraDlg::FillFormatList() {
  ComPtr<IAMStreamConfig> config;
  int count = 0;
  const HRESULT hr = FindSourceStreamConfig(&config, &count);
  if (FAILED(hr)) return hr;

  m_formatCombo.ResetContent();
  m_formatCombo.InsertString(-1, "Default Video Format");
  StreamCaps caps;
  for (int index = 0; index < count; ++index) {
    if (caps.Fetch(config.Get(), index) == S_OK && caps.Listed()) m_formatCombo.InsertString(-1, caps.Label().c_str());
  }
  m_formatCombo.SetCurSel(0);
  m_formatCombo.EnableWindow(TRUE);
  return S_OK;
}

HRESULT CvexmiraDlg::ApplyFormat() {
  // Live means a running graph with a video window and a media control; only then is the graph
  // stopped, retuned and restarted.
  const bool live = m_running && !m_noVideoWindow && m_pMediaControl;
  if (!live) {
    // Nothing runs, so there is no request to act on: it is dropped here, and
    // a device picked later is never taken for a request from outside.
    m_externalRequest = false;
  } else if (m_externalRequest) {
    m_externalRequest = false;
    std::string shown;
    m_formatCombo.GetWindowText(shown);
    // An outside request ends here, with S_OK and the graph untouched, when its label is already
    // shown or the list has no entry for it.
    if (shown == m_requestedFormat) return S_OK;
    const int found = m_formatCombo.FindString(-1, m_requestedFormat.c_str());
    if (found == CB_ERR) return S_OK;
    m_formatCombo.SetCurSel(found);
  }

  std::string chosen;
  m_formatCombo.GetWindowText(chosen);
  // The graph must be stopped before its source format can change.
  if (live) m_pMediaControl->Stop();

  ComPtr<IAMStreamConfig> config;
  int count = 0;
  const HRESULT hr = FindSourceStreamConfig(&config, &count);
  if (FAILED(hr)) return hr;

  // The frame time comes from the current rate selection.
  const std::int64_t frameTime = FrameTimeOfRateEntry(m_frameRateCombo.GetCurSel());
  StreamCaps caps;
  for (int index = 0; index < count; ++index) {
    if (caps.Fetch(config.Get(), index) != S_OK) continue;
    // While live, RGB24 capabilities are skipped and the listing test is not applied; otherwise
    // only listed capabilities match. The first match is applied, then the loop ends.
    const bool matches = live ? caps.Subtype() != "RGB24" && caps.Label() == chosen
                              : caps.Listed() && caps.Label() == chosen;
    if (!matches) continue;
    if (live) {
      // The stored size is used when the grabber is set up again below.
      m_frameWidth = caps.InputSize().cx;
      m_frameHeight = caps.InputSize().cy;
    }
    StreamCaps fresh;
    // The frame time is applied to a second fetch of the same capability.
    if (fresh.Fetch(config.Get(), index) == S_OK) ApplyFrameTime(config.Get(), fresh, frameTime);
    break;
  }

  if (live) {
    ComPtr<IBaseFilter> grabberFilter = GrabberFilter();
    // The grabber is reconfigured and the callback reconnected before the graph runs again.
    ConfigureGrabber(m_pCaptureFilter.Get(), grabberFilter.Get());
    ConnectGrabberCallback();
    m_pMediaControl->Run();
  }
  return S_OK;
}

void CvexmiraDlg::OnFrameRateSelected() {
  // An outside request's rate replaces the selection. Clearing the flag here makes ApplyFormat
  // treat the change as local, so the requested format is not looked at.
  if (m_externalRequest) {
    m_externalRequest = false;
    m_frameRateCombo.SetCurSel(m_requestedFrameRate);
  }
  ApplyFormat();
}

// The lookup builder is created once, bound to m_pGraph and reused. If creation fails it stays
// null and the result is E_POINTER.
HRESULT CvexmiraDlg::FindSourceStreamConfig(ComPtr<IAMStreamConfig>* config, int* count) {
  if (!m_pLookupBuilder) {
    CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                     reinterpret_cast<void**>(m_pLookupBuilder.ReleaseAndGetAddressOf()));
    if (m_pLookupBuilder) m_pLookupBuilder->SetFiltergraph(m_pGraph.Get());
  }
  HRESULT hr = E_POINTER;
  if (m_pLookupBuilder) {
    hr = m_pLookupBuilder->FindInterface(nullptr, nullptr, m_pCaptureFilter.Get(), IID_IAMStreamConfig,
                                         reinterpret_cast<void**>(config->ReleaseAndGetAddressOf()));
  }
  // A success that returns no interface counts as E_NOINTERFACE. Each failure shows a message box
  // before returning.
  if (SUCCEEDED(hr) && !*config) hr = E_NOINTERFACE;
  if (FAILED(hr)) {
    MessageBox("Source interface not found!");
    return hr;
  }
  int size = 0;
  // Only the count is kept; the size of each caps structure is discarded.
  hr = (*config)->GetNumberOfCapabilities(count, &size);
  if (FAILED(hr)) MessageBox("Source interface number of capabilities not found!");
  return hr;
}

// The result is empty when there is no sample grabber or it does not expose IBaseFilter.
ComPtr<IBaseFilter> CvexmiraDlg::GrabberFilter() const {
  ComPtr<IBaseFilter> filter;
  if (m_pSampleGrabber) m_pSampleGrabber.As(&filter);
  return filter;
}
