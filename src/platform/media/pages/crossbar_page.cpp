/*
 * Builds the crossbar property page. SetObjects attaches the page to the first object that answers
 * IAMCrossbar. GetContent turns each output pin into a list control whose choices are the inputs
 * the crossbar can route to it. SetControl routes a chosen input to an output. The control id is
 * the output index and the value is an input index, so a frame reads GetContent after SetObjects
 * and passes those ids back to SetControl. ConnectorName gives the labels of both outputs and
 * inputs.
 */
#include "platform/media/pages/crossbar_page.h"

#include <string>

namespace vexmira::media {

// Any type not listed here, including an unrecognised value from the crossbar, is shown as
// "Unknown Connector".
const char* ConnectorName(LONG physicalType) {
  switch (physicalType) {
    case PhysConn_Video_Tuner: return "Video Tuner";
    case PhysConn_Video_Composite: return "Video Composite";
    case PhysConn_Video_SVideo: return "Video SVideo";
    case PhysConn_Video_RGB: return "Video RGB";
    case PhysConn_Video_YRYBY: return "Video YRYBY";
    case PhysConn_Video_SerialDigital: return "Video Serial Digital";
    case PhysConn_Video_ParallelDigital: return "Video Parallel Digital";
    case PhysConn_Video_SCSI: return "Video SCSI";
    case PhysConn_Video_AUX: return "Video AUX";
    case PhysConn_Video_1394: return "Video 1394";
    case PhysConn_Video_USB: return "Video USB";
    case PhysConn_Video_VideoDecoder: return "Video Decoder";
    case PhysConn_Video_VideoEncoder: return "Video Encoder";
    case PhysConn_Video_SCART: return "Video SCART";
    case PhysConn_Video_Black: return "Video Black";
    case PhysConn_Audio_Tuner: return "Audio Tuner";
    case PhysConn_Audio_Line: return "Audio Line";
    case PhysConn_Audio_Mic: return "Audio Microphone";
    case PhysConn_Audio_AudioDecoder: return "Audio Decoder";
    default: return "Unknown Connector";
  }
}

// Detaching comes first, so a failed attach leaves the page detached. A count of 0 succeeds even
// with null objects, which is how a frame detaches the page.
HRESULT CrossbarPage::SetObjects(ULONG count, IUnknown** objects) {
  m_crossbar.Reset();
  if (count == 0) return S_OK;
  if (objects == nullptr) return E_POINTER;
  // Null objects and objects without IID_IAMCrossbar are skipped, and the first match wins.
  for (ULONG i = 0; i < count; ++i) {
    if (objects[i] != nullptr &&
        SUCCEEDED(objects[i]->QueryInterface(IID_IAMCrossbar, reinterpret_cast<void**>(m_crossbar.ReleaseAndGetAddressOf())))) {
      return S_OK;
    }
  }
  return E_NOINTERFACE;
}

HRESULT CrossbarPage::GetContent(PropertyPageContent* content) {
  if (content == nullptr) return E_POINTER;
  if (!m_crossbar) return E_UNEXPECTED;
  LONG outputs = 0;
  LONG inputs = 0;
  // A failure to read the pin counts fails the whole page, so no partial content is handed out.
  HRESULT hr = m_crossbar->get_PinCounts(&outputs, &inputs);
  if (FAILED(hr)) return hr;
  PropertyPageContent result;
  result.title = "Crossbar";
  for (LONG out = 0; out < outputs; ++out) {
    LONG related = 0;
    LONG type = 0;
    m_crossbar->get_CrossbarPinInfo(FALSE, out, &related, &type);
    PropertyPageControl list;
    list.id = static_cast<ULONG>(out);
    list.label = std::to_string(out) + ": " + ConnectorName(type);
    list.kind = PropertyPageControl::Kind::kList;
    // The value stays -1 when get_IsRoutedTo fails.
    list.value = -1;
    m_crossbar->get_IsRoutedTo(out, &list.value);
    for (LONG in = 0; in < inputs; ++in) {
      // Only inputs for which CanRoute returns exactly S_OK are offered. For example, with 3
      // inputs where output 0 can take inputs 1 and 2, its choices are "1: …" and "2: …", with
      // minimum 1 and maximum 2.
      if (m_crossbar->CanRoute(out, in) != S_OK) continue;
      m_crossbar->get_CrossbarPinInfo(TRUE, in, &related, &type);
      list.choices.emplace_back(in, std::to_string(in) + ": " + ConnectorName(type));
    }
    // The range runs from the first to the last routable index. With no routable input, the
    // minimum and maximum stay 0.
    if (!list.choices.empty()) {
      list.minimum = list.choices.front().first;
      list.maximum = list.choices.back().first;
    }
    result.controls.push_back(std::move(list));
  }
  *content = std::move(result);
  return S_OK;
}

HRESULT CrossbarPage::SetControl(ULONG id, LONG value) {
  if (!m_crossbar) return E_UNEXPECTED;
  // Any failure of Route becomes E_INVALIDARG, as IControlPage expects. A success code passes
  // through unchanged.
  const HRESULT hr = m_crossbar->Route(static_cast<LONG>(id), value);
  return FAILED(hr) ? E_INVALIDARG : hr;
}

}  // namespace vexmira::media
