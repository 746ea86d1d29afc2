/*
 * Finds a loopback output node and writes frames to it as YUYV. Configure opens a node when none
 * is open, by the given path or else the first listed node with the label. NegotiateFormat then
 * asks for YUYV at the camera's size and keeps whatever the driver reports back. Write asks each
 * frame for a picture in that layout. A failed negotiation or write closes the node, so the next
 * Configure opens one again; m_ready gates Write in between.
 */
#include "platform/devices/vcam/v4l2_loopback_sink.h"

#include <errno.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>

#include "platform/base/last_error.h"

namespace {

HRESULT ResultFromErrno(int error) {
  // Errors that mean the device is absent all become file-not-found; any errno not listed becomes
  // E_FAIL.
  switch (error) {
    case 0: return S_OK;
    case ENOENT:
    case ENODEV:
    case ENXIO: return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case EACCES:
    case EPERM: return E_ACCESSDENIED;
    case ENOMEM: return E_OUTOFMEMORY;
    case EINVAL: return E_INVALIDARG;
    default: return E_FAIL;
  }
}

// The card label and whether the node takes output, from VIDIOC_QUERYCAP.
bool IsOutputLabelled(V4l2Node& node, const std::string* label) {
  v4l2_capability caps{};
  if (node.Ioctl(VIDIOC_QUERYCAP, &caps) != 0) return false;
  // When V4L2_CAP_DEVICE_CAPS is set, device_caps describes this node alone rather than the whole
  // device.
  const std::uint32_t abilities = caps.capabilities & V4L2_CAP_DEVICE_CAPS ? caps.device_caps : caps.capabilities;
  if ((abilities & V4L2_CAP_VIDEO_OUTPUT) == 0) return false;
  if (label == nullptr) return true;
  const auto* card = reinterpret_cast<const char*>(caps.card);
  // The card array need not end in a null byte; strnlen keeps the read within it.
  return std::string(card, strnlen(card, sizeof(caps.card))) == *label;
}

}  // namespace

bool V4l2LoopbackSink::LabelledOutputPresent(V4l2Nodes& nodes, const std::string& label) {
  for (const std::string& path : nodes.List()) {
    int error = 0;
    std::unique_ptr<V4l2Node> node = nodes.Open(path, &error);
    // Nodes that fail to open or do not match are skipped; each opened node closes when it goes
    // out of scope.
    if (node && IsOutputLabelled(*node, &label)) return true;
  }
  return false;
}

V4l2LoopbackSink::V4l2LoopbackSink(std::unique_ptr<V4l2Nodes> nodes, std::string path, std::string label)
    : m_nodes(std::move(nodes)), m_path(std::move(path)), m_label(std::move(label)) {}

void V4l2LoopbackSink::CloseNode() {
  m_node.reset();
  m_nodePath.clear();
  m_ready = false;
}

HRESULT V4l2LoopbackSink::OpenByPath(const std::string& path) {
  int error = 0;
  std::unique_ptr<V4l2Node> node = m_nodes->Open(path, &error);
  if (!node) return ResultFromErrno(error);
  // A node given by path only has to take output; a node found by searching must also carry the
  // label.
  if (!IsOutputLabelled(*node, m_path.empty() ? &m_label : nullptr)) return E_INVALIDARG;
  m_node = std::move(node);
  m_nodePath = path;
  return S_OK;
}

HRESULT V4l2LoopbackSink::OpenNode() {
  if (!m_path.empty()) return OpenByPath(m_path);
  for (const std::string& path : m_nodes->List()) {
    if (SUCCEEDED(OpenByPath(path))) return S_OK;
  }
  // Not a failure: with no labelled node now, Configure returns S_OK and frames are dropped until
  // a later graph finds one.
  return S_FALSE;
}

HRESULT V4l2LoopbackSink::NegotiateFormat() {
  v4l2_format wanted{};
  wanted.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
  wanted.fmt.pix.width = static_cast<std::uint32_t>(m_format.width);
  wanted.fmt.pix.height = static_cast<std::uint32_t>(m_format.height);
  wanted.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
  wanted.fmt.pix.field = V4L2_FIELD_NONE;
  // A one-row picture gives the unpadded row length; sizeimage is that times the height, e.g. 1280
  // bytes by 480 rows is 614400.
  wanted.fmt.pix.bytesperline = static_cast<std::uint32_t>(TightYuvPicture(YuvLayout::Yuyv, m_format.width, 1).rowBytes);
  wanted.fmt.pix.sizeimage = wanted.fmt.pix.bytesperline * wanted.fmt.pix.height;
  wanted.fmt.pix.colorspace = V4L2_COLORSPACE_SMPTE170M;
  wanted.fmt.pix.ycbcr_enc = V4L2_YCBCR_ENC_601;
  wanted.fmt.pix.quantization = V4L2_QUANTIZATION_LIM_RANGE;
  // A refusal (a reader holding an earlier format) still leaves a format
  // to read back and write in.
  const int setError = m_node->Ioctl(VIDIOC_S_FMT, &wanted);

  v4l2_format kept{};
  kept.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
  if (const int error = m_node->Ioctl(VIDIOC_G_FMT, &kept); error != 0) {
    // When S_FMT failed as well, its error is reported as the more telling one.
    return ResultFromErrno(setError != 0 ? setError : error);
  }
  const v4l2_pix_format& pix = kept.fmt.pix;
  // The kept size may differ from the camera's; it is accepted as long as it is YUYV and each side
  // is from 1 to kMaxCameraDimension.
  if (pix.pixelformat != V4L2_PIX_FMT_YUYV || pix.width == 0 || pix.height == 0 ||
      pix.width > static_cast<std::uint32_t>(kMaxCameraDimension) ||
      pix.height > static_cast<std::uint32_t>(kMaxCameraDimension)) {
    return VFW_E_INVALIDMEDIATYPE;
  }
  m_picture = TightYuvPicture(YuvLayout::Yuyv, static_cast<std::int32_t>(pix.width), static_cast<std::int32_t>(pix.height));
  // The driver's stride and image size win when larger: a 614400-byte picture with a sizeimage of
  // 618496 gets 4096 zero bytes of padding.
  m_picture.rowBytes = std::max<std::size_t>(m_picture.rowBytes, pix.bytesperline);
  m_imageBytes = std::max<std::size_t>(m_picture.Bytes(), pix.sizeimage);
  m_padding.assign(m_imageBytes - m_picture.Bytes(), 0);
  return S_OK;
}

HRESULT V4l2LoopbackSink::Configure(const CameraFrameFormat& format) {
  m_format = format;
  m_ready = false;
  if (!m_node) {
    const HRESULT opened = OpenNode();
    // S_FALSE (no labelled node) becomes S_OK with m_ready left false; an error opening a node
    // given by path is returned.
    if (opened != S_OK) return FAILED(opened) ? opened : S_OK;
  }
  const HRESULT hr = NegotiateFormat();
  if (FAILED(hr)) {
    CloseNode();
    return hr;
  }
  m_ready = true;
  return S_OK;
}

HRESULT V4l2LoopbackSink::Write(ReceivedFrame& frame) {
  if (!m_ready) return S_FALSE;
  // The frame supplies a picture in the negotiated layout; null means it could not produce one.
  const std::shared_ptr<const PictureBuffer> picture = frame.Picture(m_picture);
  if (!picture) return E_FAIL;
  int error = 0;
  if (m_padding.empty()) {
    error = m_node->Write(picture->data(), picture->size());
  } else {
    // One write() is one frame to the driver: picture and padding together.
    m_whole.assign(picture->begin(), picture->end());
    m_whole.insert(m_whole.end(), m_padding.begin(), m_padding.end());
    error = m_node->Write(m_whole.data(), m_whole.size());
  }
  if (error != 0) {
    // The device went away or broke: look for it again with the next graph.
    CloseNode();
    return ResultFromErrno(error);
  }
  return S_OK;
}
