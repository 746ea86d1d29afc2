/*
 * Describes a video capture filter's output pin: the types it proposes and checks, its stream
 * configuration through IAMStreamConfig, and its category through IKsPropertySet. Format questions
 * go to the owning filter, which holds the device and decides what is accepted. Connecting or
 * breaking a connection is reported back to that filter. Each device capability becomes one stream
 * caps record, with bit rates worked out from the pixel format, sizes and frame intervals.
 */
#include "platform/media/filters/capture_pin.h"

#include <cstring>

#include "platform/base/text.h"
#include "platform/media/filters/smart_tee.h"
#include "platform/media/filters/video_capture_filter.h"

namespace vexmira::media {
namespace {

VIDEO_STREAM_CONFIG_CAPS CapsOf(const devices::VideoCapability& cap) {
  VIDEO_STREAM_CONFIG_CAPS caps{};
  caps.guid = FORMAT_VideoInfo;
  caps.InputSize = SIZE{cap.format.width, cap.format.height};
  caps.MinCroppingSize = SIZE{cap.minWidth, cap.minHeight};
  caps.MaxCroppingSize = SIZE{cap.maxWidth, cap.maxHeight};
  caps.CropGranularityX = cap.stepX;
  caps.CropGranularityY = cap.stepY;
  // Crop alignment is fixed at one pixel, while granularity follows the device's step.
  caps.CropAlignX = 1;
  caps.CropAlignY = 1;
  caps.MinOutputSize = SIZE{cap.minWidth, cap.minHeight};
  caps.MaxOutputSize = SIZE{cap.maxWidth, cap.maxHeight};
  caps.OutputGranularityX = cap.stepX;
  caps.OutputGranularityY = cap.stepY;
  caps.MinFrameInterval = cap.minInterval;
  caps.MaxFrameInterval = cap.maxInterval;
  const auto bitsPerFrame = static_cast<LONGLONG>(devices::BitsPerPixel(cap.format.pixelFormat)) *
                            cap.format.width * cap.format.height;
  // Scales a frame's bits by the ratio of the given area to the format's area, then by frames per
  // second. For 640x480 at 16 bits, a frame is 4915200 bits. An interval of 333333 then gives
  // about 147 million bits per second.
  auto bitrate = [&](LONGLONG interval, LONGLONG sideArea) -> LONG {
    // A zero or negative interval gives a rate of 0 instead of dividing, and larger results are
    // capped at the largest LONG.
    if (interval <= 0) return 0;
    const LONGLONG bits = bitsPerFrame * sideArea / std::max<LONGLONG>(1, LONGLONG{cap.format.width} * cap.format.height);
    return static_cast<LONG>(std::min<LONGLONG>(0x7FFFFFFF, bits * devices::kHundredNsPerSecond / interval));
  };
  // The lowest rate pairs the smallest size with the longest interval; the highest pairs the
  // largest size with the shortest interval.
  caps.MinBitsPerSecond = bitrate(cap.maxInterval, LONGLONG{cap.minWidth} * cap.minHeight);
  caps.MaxBitsPerSecond = bitrate(cap.minInterval, LONGLONG{cap.maxWidth} * cap.maxHeight);
  return caps;
}

}  // namespace

const GUID& MajorTypeOf(devices::StreamKind kind) {
  switch (kind) {
    case devices::StreamKind::kInterleaved: return MEDIATYPE_Interleaved;
    case devices::StreamKind::kStream: return MEDIATYPE_Stream;
    // Video falls through to the return below, which is also the answer for any kind not listed in
    // the switch.
    case devices::StreamKind::kVideo: break;
  }
  return MEDIATYPE_Video;
}

CapturePin::CapturePin(VideoCaptureFilter& owner, const devices::PinLayout& layout)
    : OutputPin(owner, WideFromUtf8(layout.name)),
      m_owner(owner),
      m_category(layout.category == devices::PinCategory::kCapture ? PIN_CATEGORY_CAPTURE : PIN_CATEGORY_PREVIEW),
      m_major(MajorTypeOf(layout.kind)) {}

HRESULT CapturePin::QueryPinInterface(REFIID iid, void** object) {
  if (iid == IID_IAMStreamConfig) {
    *object = static_cast<IAMStreamConfig*>(this);
  } else if (iid == IID_IKsPropertySet) {
    *object = static_cast<IKsPropertySet*>(this);
  } else {
    return OutputPin::QueryPinInterface(iid, object);
  }
  AddRef();
  return S_OK;
}

std::vector<MediaType> CapturePin::ProposedTypes() {
  const devices::VideoDevice& device = m_owner.Device();
  std::vector<MediaType> types{VideoTypeOf(device.Format(), m_major)};
  // Once the application chose a format, the pin offers that one only.
  if (m_owner.FormatChosen()) return types;
  for (const auto& cap : device.Capabilities()) {
    MediaType type = VideoTypeOf(cap.format, m_major);
    // Only capabilities equal to the current format are skipped; two equal capabilities that
    // differ from it would both be listed.
    if (!(type == types.front())) types.push_back(std::move(type));
  }
  return types;
}

HRESULT CapturePin::CheckMediaType(const MediaType& type) {
  if (type.Major() != m_major) return VFW_E_TYPE_NOT_ACCEPTED;
  const auto format = VideoFormatOf(type.Get());
  if (!format) return VFW_E_TYPE_NOT_ACCEPTED;
  return m_owner.Accepts(*format) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CapturePin::CompleteConnect(const MediaType& type) {
  return m_owner.PinConnecting(*this, *VideoFormatOf(type.Get()));
}

void CapturePin::BreakConnect() { m_owner.PinDisconnected(*this); }

HRESULT CapturePin::SetFormat(AM_MEDIA_TYPE* type) {
  if (type == nullptr) return E_POINTER;
  if (!FilterStopped()) return VFW_E_NOT_STOPPED;
  // A GUID_NULL major type acts as a wildcard, so a caller can pass just a format.
  if (type->majortype != GUID_NULL && type->majortype != m_major) return VFW_E_INVALIDMEDIATYPE;
  const auto format = VideoFormatOf(*type);
  if (!format) return VFW_E_INVALIDMEDIATYPE;
  return m_owner.ChangeFormat(*format);
}

HRESULT CapturePin::GetFormat(AM_MEDIA_TYPE** type) {
  if (type == nullptr) return E_POINTER;
  *type = VideoTypeOf(m_owner.Device().Format(), m_major).TaskCopy();
  // The caller owns the task-allocated copy; a null copy means allocation failed.
  return *type != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CapturePin::GetNumberOfCapabilities(int* count, int* size) {
  if (count == nullptr || size == nullptr) return E_POINTER;
  *count = static_cast<int>(m_owner.Device().Capabilities().size());
  *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
  return S_OK;
}

HRESULT CapturePin::GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) {
  if (type == nullptr || caps == nullptr) return E_POINTER;
  *type = nullptr;
  const auto capabilities = m_owner.Device().Capabilities();
  // A negative index is an error, while an index past the end gives S_FALSE with the type left
  // null.
  if (index < 0) return E_INVALIDARG;
  if (static_cast<std::size_t>(index) >= capabilities.size()) return S_FALSE;
  const auto& cap = capabilities[static_cast<std::size_t>(index)];
  *type = VideoTypeOf(cap.format, m_major).TaskCopy();
  if (*type == nullptr) return E_OUTOFMEMORY;
  const VIDEO_STREAM_CONFIG_CAPS filled = CapsOf(cap);
  // The caller's buffer must hold the size reported by GetNumberOfCapabilities.
  std::memcpy(caps, &filled, sizeof(filled));
  return S_OK;
}

HRESULT CapturePin::Get(REFGUID propertySet, DWORD id, void*, DWORD, void* data, DWORD dataLength,
                        DWORD* returned) {
  return AnswerPinCategory(m_category, propertySet, id, data, dataLength, returned);
}

HRESULT CapturePin::QuerySupported(REFGUID propertySet, DWORD id, DWORD* support) {
  return AnswerPinCategorySupport(propertySet, id, support);
}

}  // namespace vexmira::media
