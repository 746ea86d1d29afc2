/*
 * Converts video frames into RGB24 of the same size and frame interval. CheckInputType accepts a
 * video, interleaved or stream type only when its format reads as video and FrameConverter can
 * convert its pixel format, and OutputTypeFor offers the matching RGB24 type. OnInputConnected
 * builds the converter and an output sample sized for one RGB24 frame. After that, ProcessSample
 * converts each input sample into that output sample and delivers it, and it does nothing until a
 * converter exists.
 */
#include "platform/media/filters/color_converter.h"

#include "platform/media/media_classes.h"

namespace vexmira::media {

ColorConverter::ColorConverter() : TransformFilter(CLSID_Colour) {}

HRESULT ColorConverter::CheckInputType(const MediaType& type) {
  if (type.Major() != MEDIATYPE_Video && type.Major() != MEDIATYPE_Interleaved && type.Major() != MEDIATYPE_Stream) {
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  const auto format = VideoFormatOf(type.Get());
  // A type whose format can't be read as video is refused, and so is a pixel format the converter
  // has no path for.
  if (!format || !devices::FrameConverter::CanConvert(format->pixelFormat)) return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

MediaType ColorConverter::OutputTypeFor(const MediaType& input) {
  const auto format = VideoFormatOf(input.Get());
  // With no readable format there is no output to propose, so an empty type is returned.
  if (!format) return MediaType();
  return Rgb24TypeOf(format->width, format->height, format->frameInterval);
}

HRESULT ColorConverter::OnInputConnected(const MediaType& type) {
  const auto format = VideoFormatOf(type.Get());
  if (!format) return VFW_E_TYPE_NOT_ACCEPTED;
  std::unique_ptr<devices::FrameConverter> converter;
  const HRESULT hr = devices::FrameConverter::Create(*format, &converter);
  if (FAILED(hr)) return VFW_E_TYPE_NOT_ACCEPTED;
  m_converter = std::move(converter);
  // The output buffer is sized once, for RGB24 at the connected size, and each converted frame is
  // given that full size as its length.
  m_output = MediaSample::Create(devices::FrameBytes(devices::PixelFormat::kRgb24, format->width, format->height));
  return S_OK;
}

HRESULT ColorConverter::ProcessSample(IMediaSample* sample) {
  // With nothing downstream or no converter, the sample is dropped, but S_OK keeps the upstream
  // stream going.
  if (!Output().IsConnected() || !m_converter) return S_OK;
  if (!m_output->Unshared()) {
    // Someone downstream kept the last frame: give them a new one to write into.
    m_output = MediaSample::Create(m_output->Buffer().size());
  }
  m_output->Recycle();
  BYTE* bytes = nullptr;
  sample->GetPointer(&bytes);
  // A negative reported length is clamped to zero, so the span is never built with a wrapped size.
  const auto length = static_cast<std::size_t>(std::max<LONG>(sample->GetActualDataLength(), 0));
  if (FAILED(m_converter->Convert(std::span<const BYTE>(bytes, length), m_output->Buffer()))) {
    return S_OK;  // a frame that doesn't decode is dropped; the stream goes on
  }
  m_output->SetActualDataLength(static_cast<LONG>(m_output->Buffer().size()));
  REFERENCE_TIME start = 0;
  REFERENCE_TIME end = 0;
  // Times are copied only when the input sample reports them.
  if (SUCCEEDED(sample->GetTime(&start, &end))) m_output->SetTime(&start, &end);
  m_output->SetDiscontinuity(sample->IsDiscontinuity() == S_OK);
  return Output().Deliver(m_output.Get());
}

}  // namespace vexmira::media
