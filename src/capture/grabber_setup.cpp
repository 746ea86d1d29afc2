// The grabber's side of a capture graph: the capture size written into the
// pin's format, the grabber's RGB24 restriction, the pin's stream
// configuration, and the frame callback registered on the connection.

#include "app/vexmira_dlg.h"
#include "frames/sample_grabber_cb.h"
#include "platform/com/class_registry.h"
#include "platform/media/media_classes.h"
#include "platform/media/media_type.h"
#include "platform/media/pin_category.h"

namespace {

// Looks for the capture pin's IAMStreamConfig on an interleaved stream first, then on a video
// stream. Only an S_OK from the first lookup skips the second, so any other success code also
// leads to the video lookup. ReleaseAndGetAddressOf empties `config` before each attempt, and the
// last lookup's HRESULT is returned.
HRESULT FindCaptureStreamConfig(ICaptureGraphBuilder2* builder, IBaseFilter* captureFilter,
                                ComPtr<IAMStreamConfig>* config) {
  HRESULT hr = builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, captureFilter, IID_IAMStreamConfig,
                                      reinterpret_cast<void**>(config->ReleaseAndGetAddressOf()));
  if (hr != S_OK) {
    hr = builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, captureFilter, IID_IAMStreamConfig,
                                reinterpret_cast<void**>(config->ReleaseAndGetAddressOf()));
  }
  return hr;
}

// Only the major type and subtype are set. Every other field stays zero, including the format
// block pointer, so this type owns nothing that would need freeing.
AM_MEDIA_TYPE Rgb24VideoType() {
  AM_MEDIA_TYPE type{};
  type.majortype = MEDIATYPE_Video;
  type.subtype = MEDIASUBTYPE_RGB24;
  return type;
}

}  // namespace

// Needs the capture builder, the grabber and the graph already made, else returns E_POINTER with
// nothing changed. The order is: read the pin's current format, restrict the grabber to RGB24,
// write the size back, then add the grabber to the graph. The value returned on the full path is
// AddFilter's.
HRESULT CvexmiraDlg::ConfigureGrabber(IBaseFilter* captureFilter, IBaseFilter* grabberFilter) {
  if (!m_pCaptureBuilder || !m_pSampleGrabber || !m_pGraph) return E_POINTER;
  ComPtr<IAMStreamConfig> config;
  const HRESULT found = FindCaptureStreamConfig(m_pCaptureBuilder.Get(), captureFilter, &config);
  // A capture pin without a stream configuration can't be given a size.
  if (FAILED(found) || !config) return FAILED(found) ? found : E_NOINTERFACE;

  AM_MEDIA_TYPE* format = nullptr;
  // A failed GetFormat leaves `format` null. That skips only the size change below, not the RGB24
  // restriction or adding the grabber.
  if (FAILED(config->GetFormat(&format))) format = nullptr;

  AM_MEDIA_TYPE rgb24 = Rgb24VideoType();
  HRESULT hr = m_pSampleGrabber->SetMediaType(&rgb24);
  if (FAILED(hr)) {
    // The format block read above is released on this early return as well as on the normal path.
    DeleteMediaType(format);
    MessageBox("Could not set media type");
    return hr;
  }
  if (format != nullptr) {
    // Only a format whose block VideoInfoOf yields as a VIDEOINFOHEADER gets the size. For
    // example, 320 x 240 writes biWidth 320 and biHeight 240. Other formats are passed back to
    // SetFormat unchanged.
    if (VIDEOINFOHEADER* video = VideoInfoOf(*format)) {
      video->bmiHeader.biWidth = m_frameWidth;
      video->bmiHeader.biHeight = m_frameHeight;
    }
    config->SetFormat(format);
    DeleteMediaType(format);
  }

  // The grabber joins the graph only after its type is set, so the restriction is already in place
  // when StartSelectedDevice connects it with RenderStream.
  hr = m_pGraph->AddFilter(grabberFilter, u"Grabber");
  if (FAILED(hr)) MessageBox("Could not put sample grabber in graph");
  return hr;
}

// Uses the same interleaved-then-video lookup, but through a builder of its own that is created
// once and kept in m_pLookupBuilder. The result goes to m_pStreamConfig. The frame-rate combo is
// enabled only when the interleaved lookup did not return S_OK.
void CvexmiraDlg::FindStreamConfig(IBaseFilter* captureFilter) {
  if (!m_pLookupBuilder) {
    CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_ALL, IID_ICaptureGraphBuilder2,
                     reinterpret_cast<void**>(m_pLookupBuilder.ReleaseAndGetAddressOf()));
  }
  if (!m_pLookupBuilder) return;
  HRESULT hr = m_pLookupBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, captureFilter,
                                               IID_IAMStreamConfig,
                                               reinterpret_cast<void**>(m_pStreamConfig.ReleaseAndGetAddressOf()));
  if (hr == S_OK) return;
  hr = m_pLookupBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, captureFilter, IID_IAMStreamConfig,
                                       reinterpret_cast<void**>(m_pStreamConfig.ReleaseAndGetAddressOf()));
  m_frameRateCombo.EnableWindow(TRUE);
  if (hr != S_OK) MessageBox("Cannot find VCapture:IAMStreamConfig");
}

// Reads the size of the type the grabber actually connected with, hands that size and this dialog
// to the process-wide CSampleGrabberCB, then registers that object as the callback. If the grabber
// is not connected yet, the read fails and its error is returned after a message.
HRESULT CvexmiraDlg::ConnectGrabberCallback() {
  if (!m_pSampleGrabber) return E_POINTER;
  AM_MEDIA_TYPE connected{};
  HRESULT hr = m_pSampleGrabber->GetConnectedMediaType(&connected);
  if (FAILED(hr)) {
    MessageBox("Could not read the connected media type");
    return hr;
  }
  // A connected type without a VIDEOINFOHEADER leaves both values 0, so the callback is configured
  // for 0 x 0.
  std::int32_t frameWidth = 0;
  std::int32_t frameHeight = 0;
  if (const VIDEOINFOHEADER* video = VideoInfoOf(connected)) {
    frameWidth = video->bmiHeader.biWidth;
    frameHeight = video->bmiHeader.biHeight;
  }
  // The connected type's format block belongs to the caller and is freed once the size has been
  // copied out.
  FreeMediaType(connected);
  CSampleGrabberCB::Instance().Configure(frameWidth, frameHeight, this);

  // No copy of the samples is kept, and the grabber does not stop after one frame, so frames keep
  // reaching the callback.
  m_pSampleGrabber->SetBufferSamples(FALSE);
  m_pSampleGrabber->SetOneShot(FALSE);
  // The 1 selects the BufferCB form of the callback, which passes a buffer pointer and a length.
  return m_pSampleGrabber->SetCallback(&CSampleGrabberCB::Instance(), 1);
}
