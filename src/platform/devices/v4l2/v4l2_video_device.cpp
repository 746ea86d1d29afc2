/*
 * Presents one V4L2 capture node as a video device: opening probes its identity, formats, controls
 * and inputs once, and the probed offers decide which formats SetFormat accepts. The format stays
 * in the object until Acquire sends it to the driver through ApplyFormat; afterwards every
 * SetFormat applies it at once. TakeFormat checks the driver's answer and records the layout that
 * StartStreaming passes to V4l2FrameStream, which keeps a reference to this object's handle.
 * Controls and input routing go straight to the driver, limited to what probing found.
 */
#include "platform/devices/v4l2/v4l2_video_device.h"

#include <numeric>

namespace vexmira::devices {

HRESULT V4l2VideoDevice::Open(std::shared_ptr<V4l2Io> io, const std::string& path,
                              std::unique_ptr<VideoDevice>* device) {
  if (device == nullptr) return E_POINTER;
  device->reset();
  V4l2Handle handle = V4l2Handle::Open(std::move(io), path);
  // A node another program holds gets kDeviceBusy; every other open failure gets one fixed status.
  if (!handle.Valid()) return errno == EBUSY ? kDeviceBusy : HRESULT_FROM_WIN32(2);
  auto identity = QueryIdentity(handle);
  if (!identity || !identity->Captures()) return E_FAIL;
  std::unique_ptr<V4l2VideoDevice> opened(new V4l2VideoDevice(std::move(handle), *identity));
  *device = std::move(opened);
  return S_OK;
}

V4l2VideoDevice::V4l2VideoDevice(V4l2Handle handle, V4l2Identity identity)
    : m_handle(std::move(handle)), m_identity(std::move(identity)), m_type(m_identity.CaptureType()) {
  m_offers = ProbeFormats(m_handle, m_type);
  for (const auto& offer : m_offers) m_capabilities.push_back(offer.capability);
  m_controls = ProbeControls(m_handle);
  m_inputs = ProbeInputs(m_handle);
  // Start from what the driver is set to, when it is one of the offered
  // formats; else from the first offered one.
  if (const auto current = QueryCurrentFormat(m_handle, m_type)) {
    if (auto layout = LayoutOfFourCC(current->fourcc)) {
      layout->width = static_cast<int>(current->width);
      layout->height = static_cast<int>(current->height);
      for (const auto& offer : m_offers) {
        // The driver's current setting is kept only when an offer of the same fourcc accepts its
        // size; its interval is that offer's default, since G_FMT reports no rate.
        if (offer.fourcc == current->fourcc && offer.capability.Accepts(*layout)) {
          m_format = *layout;
          m_format.frameInterval = offer.capability.format.frameInterval;
          m_fourcc = offer.fourcc;
          return;
        }
      }
    }
  }
  // With no offers m_format keeps its defaults and Pins reports no pins.
  if (!m_offers.empty()) {
    m_format = m_offers.front().capability.format;
    m_fourcc = m_offers.front().fourcc;
  }
}

std::vector<PinLayout> V4l2VideoDevice::Pins() const {
  if (m_capabilities.empty()) return {};
  return {PinLayout{PinCategory::kCapture, StreamKind::kVideo, "Capture"},
          PinLayout{PinCategory::kPreview, StreamKind::kVideo, "Preview"}};
}

// The first accepting offer decides the fourcc, and an interval of 0 takes its default. Once
// acquired, a failed apply restores and reapplies the previous format, ignoring that result, and
// returns the first error.
HRESULT V4l2VideoDevice::SetFormat(const VideoFormat& format) {
  for (const auto& offer : m_offers) {
    if (!offer.capability.Accepts(format)) continue;
    const VideoFormat previous = m_format;
    const std::uint32_t previousFourcc = m_fourcc;
    m_format = format;
    m_fourcc = offer.fourcc;
    if (m_format.frameInterval == 0) m_format.frameInterval = offer.capability.format.frameInterval;
    if (!m_acquired) return S_OK;
    const HRESULT hr = ApplyFormat();
    if (FAILED(hr)) {
      m_format = previous;
      m_fourcc = previousFourcc;
      ApplyFormat();
    }
    return hr;
  }
  return E_INVALIDARG;
}

// Sends m_format to the driver, asking for MemoryPlanesOf buffers per frame on the multi-planar
// API; S_FMT may adjust the request, and TakeFormat refuses any adjustment.
HRESULT V4l2VideoDevice::ApplyFormat() {
  v4l2_format format{};
  format.type = m_type;
  if (m_type == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE) {
    format.fmt.pix_mp.width = static_cast<__u32>(m_format.width);
    format.fmt.pix_mp.height = static_cast<__u32>(m_format.height);
    format.fmt.pix_mp.pixelformat = m_fourcc;
    format.fmt.pix_mp.field = V4L2_FIELD_ANY;
    format.fmt.pix_mp.num_planes = static_cast<__u8>(MemoryPlanesOf(m_fourcc));
  } else {
    format.fmt.pix.width = static_cast<__u32>(m_format.width);
    format.fmt.pix.height = static_cast<__u32>(m_format.height);
    format.fmt.pix.pixelformat = m_fourcc;
    format.fmt.pix.field = V4L2_FIELD_ANY;
  }
  const int error = m_handle.Ioctl(VIDIOC_S_FMT, &format);
  if (error == EBUSY) return kDeviceBusy;  // another program streams from it
  if (error != 0) return E_FAIL;
  if (!TakeFormat(format)) return E_INVALIDARG;  // the driver chose something else
  if (m_format.frameInterval > 0) {
    v4l2_streamparm parameters{};
    parameters.type = m_type;
    // Reduces interval over kHundredNsPerSecond to lowest terms; an interval that is exactly a
    // quarter of kHundredNsPerSecond becomes 1/4.
    const std::int64_t divisor = std::gcd(m_format.frameInterval, kHundredNsPerSecond);
    parameters.parm.capture.timeperframe.numerator = static_cast<__u32>(m_format.frameInterval / divisor);
    parameters.parm.capture.timeperframe.denominator = static_cast<__u32>(kHundredNsPerSecond / divisor);
    m_handle.Ioctl(VIDIOC_S_PARM, &parameters);  // drivers without rate control keep their own
  }
  return S_OK;
}

// Accepts the driver's answer only when fourcc, width and height match the request, and on the
// multi-planar API only with the format's own plane count; m_layout is left unchanged on refusal.
bool V4l2VideoDevice::TakeFormat(const v4l2_format& format) {
  const auto width = static_cast<__u32>(m_format.width);
  const auto height = static_cast<__u32>(m_format.height);
  V4l2StreamLayout layout;
  layout.type = m_type;
  if (m_type == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE) {
    const v4l2_pix_format_mplane& chosen = format.fmt.pix_mp;
    if (chosen.pixelformat != m_fourcc || chosen.width != width || chosen.height != height) return false;
    // A plane count other than the format's can't be joined.
    if (chosen.num_planes != MemoryPlanesOf(m_fourcc) || chosen.num_planes > kMaxMemoryPlanes) return false;
    layout.memoryPlanes = chosen.num_planes;
    for (std::uint32_t plane = 0; plane < layout.memoryPlanes; ++plane) {
      layout.bytesPerLine[plane] = chosen.plane_fmt[plane].bytesperline;
    }
    layout.frameBytes = chosen.plane_fmt[0].sizeimage;
  } else {
    const v4l2_pix_format& chosen = format.fmt.pix;
    if (chosen.pixelformat != m_fourcc || chosen.width != width || chosen.height != height) return false;
    layout.bytesPerLine[0] = chosen.bytesperline;
    layout.frameBytes = chosen.sizeimage;
  }
  m_layout = layout;
  return true;
}

// m_acquired is set only after the driver took the format, so StartStreaming refuses until then.
HRESULT V4l2VideoDevice::Acquire() {
  const HRESULT hr = ApplyFormat();
  if (SUCCEEDED(hr)) m_acquired = true;
  return hr;
}

HRESULT V4l2VideoDevice::StartStreaming(std::int64_t, std::unique_ptr<FrameStream>* stream) {
  if (!m_acquired) return E_UNEXPECTED;
  // read() is used only when the node can't stream but can read; a node offering neither is
  // refused. The first argument is not used.
  const bool useRead = !m_identity.Streams() && m_identity.Reads();
  if (!m_identity.Streams() && !useRead) return E_FAIL;
  return V4l2FrameStream::Create(m_handle, m_format, m_layout, useRead, stream);
}

const DeviceControl* V4l2VideoDevice::FindControl(std::uint32_t id) const {
  for (const auto& control : m_controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

HRESULT V4l2VideoDevice::GetControl(std::uint32_t id, LONG* value) {
  if (value == nullptr) return E_POINTER;
  if (FindControl(id) == nullptr) return E_INVALIDARG;
  v4l2_control control{};
  control.id = id;
  if (m_handle.Ioctl(VIDIOC_G_CTRL, &control) != 0) return E_FAIL;
  *value = control.value;
  return S_OK;
}

HRESULT V4l2VideoDevice::SetControl(std::uint32_t id, LONG value) {
  const DeviceControl* known = FindControl(id);
  if (known == nullptr) return E_INVALIDARG;
  // Values are checked against the probed range but not its step; the driver's EINVAL or ERANGE
  // also map to E_INVALIDARG.
  if (value < known->minimum || value > known->maximum) return E_INVALIDARG;
  v4l2_control control{};
  control.id = id;
  control.value = value;
  const int error = m_handle.Ioctl(VIDIOC_S_CTRL, &control);
  if (error == EINVAL || error == ERANGE) return E_INVALIDARG;
  return error == 0 ? S_OK : E_FAIL;
}

HRESULT V4l2VideoDevice::Route(LONG output, LONG input) {
  if (!m_inputs) return E_NOTIMPL;
  // The only output is 0, and input indexes the probed input list; VIDIOC_S_INPUT takes that same
  // index.
  if (output != 0 || input < 0 || input >= static_cast<LONG>(m_inputs->inputs.size())) return E_INVALIDARG;
  int index = input;
  const int error = m_handle.Ioctl(VIDIOC_S_INPUT, &index);
  if (error == EBUSY) return kDeviceBusy;
  return error == 0 ? S_OK : E_FAIL;
}

HRESULT V4l2VideoDevice::RoutedTo(LONG output, LONG* input) {
  if (input == nullptr) return E_POINTER;
  if (!m_inputs) return E_NOTIMPL;
  if (output != 0) return E_INVALIDARG;
  int index = 0;
  // The driver's current input is returned as is, without checking it against the probed list.
  if (m_handle.Ioctl(VIDIOC_G_INPUT, &index) != 0) return E_FAIL;
  *input = index;
  return S_OK;
}

}  // namespace vexmira::devices
