/*
 * Converts one device frame per Convert call into bottom-up BGR24 rows, with the path fixed by
 * Create from the input layout. MJPG goes through TurboJPEG, with libavcodec plus a scaler built
 * on first use as the fallback. Packed 4:2:2 goes through the wide loop or through a two-step
 * swscale chain via a planar buffer, and other raw layouts go through a single swscale context.
 * MapPlanes turns both the source bytes and the output buffer into plane pointers and strides.
 * Decoder, packet, frame and scaler state persist between calls, so an instance serves one thread
 * at a time.
 */
#include "platform/devices/convert/frame_converter.h"

#include <turbojpeg.h>

#include <cstring>

#include "platform/devices/convert/frame_layout.h"
#include "platform/devices/convert/packed_yuv.h"

namespace vexmira::devices {
namespace {

// Sets only layout and size; whether MapPlanes lays the rows out bottom-up depends on
// VideoFormat's default for topDown.
VideoFormat Rgb24BottomUp(int width, int height) {
  VideoFormat out;
  out.pixelFormat = PixelFormat::kRgb24;
  out.width = width;
  out.height = height;
  return out;
}

bool PackedYuv(PixelFormat format) { return format == PixelFormat::kYuy2 || format == PixelFormat::kUyvy; }

}  // namespace

// MJPG has no raw FFmpeg layout but is decoded; any other layout qualifies only when
// AvPixelFormatOf maps it, so RGB8 and unknown layouts fail.
bool FrameConverter::CanConvert(PixelFormat format) {
  return format == PixelFormat::kMjpg || AvPixelFormatOf(format) != AV_PIX_FMT_NONE;
}

HRESULT FrameConverter::Create(const VideoFormat& input, std::unique_ptr<FrameConverter>* converter) {
  if (converter == nullptr) return E_POINTER;
  // Cleared first so that every failure below leaves the caller with a null converter.
  converter->reset();
  // Zero or negative sizes are rejected as well, so the stride and buffer arithmetic below never
  // sees them.
  if (!CanConvert(input.pixelFormat) || input.width <= 0 || input.height <= 0) return E_INVALIDARG;
  std::unique_ptr<FrameConverter> created(new FrameConverter(input));
  if (input.pixelFormat == PixelFormat::kMjpg) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    if (codec == nullptr) return E_FAIL;
    created->m_decoder.reset(avcodec_alloc_context3(codec));
    created->m_decoded.reset(av_frame_alloc());
    created->m_packet.reset(av_packet_alloc());
    if (!created->m_decoder || !created->m_decoded || !created->m_packet) return E_OUTOFMEMORY;
    // One decoder thread, so frame threading holds nothing back; ConvertJpeg expects each packet
    // it sends to give back its frame at once.
    created->m_decoder->thread_count = 1;
    if (avcodec_open2(created->m_decoder.get(), codec, nullptr) < 0) return E_FAIL;
    // A null handle is tolerated: DecodeJpegDirect then fails and every frame takes the libavcodec
    // path. No scaler is made here; Scale builds one from the first decoded frame's size and
    // layout.
    created->m_turbo.reset(tjInitDecompress());
  } else if (PackedYuv(input.pixelFormat) && WideYuvConversionsChosen()) {
    // The wide loop reads the packed bytes directly, so this path needs no scaler and no planar
    // buffer.
    created->m_wideUnpack = true;
  } else if (PackedYuv(input.pixelFormat)) {
    created->m_unpacker.reset(MakeScaler(input.width, input.height, AvPixelFormatOf(input.pixelFormat), input.width,
                                         input.height, AV_PIX_FMT_YUV422P, SWS_POINT));
    created->m_scaler.reset(MakeScaler(input.width, input.height, AV_PIX_FMT_YUV422P, input.width, input.height,
                                       AV_PIX_FMT_BGR24, SWS_POINT));
    if (!created->m_unpacker || !created->m_scaler) return E_FAIL;
    const auto w = static_cast<std::size_t>(input.width);
    // Luma of w x h plus two chroma planes of ceil(w/2) x h. For example, 5 x 2 gives 10 + 2*3*2 =
    // 22 bytes, matching the plane offsets ConvertRaw carves out.
    created->m_planar.resize(w * input.height + 2 * ((w + 1) / 2) * input.height);
  } else {
    created->m_scaler.reset(MakeScaler(input.width, input.height, AvPixelFormatOf(input.pixelFormat), input.width,
                                       input.height, AV_PIX_FMT_BGR24, SWS_POINT));
    if (!created->m_scaler) return E_FAIL;
  }
  *converter = std::move(created);
  return S_OK;
}

HRESULT FrameConverter::Convert(std::span<const BYTE> input, std::span<BYTE> output) {
  // This check covers every path, including MJPG, where the input size says nothing about the
  // picture size.
  if (output.size() < FrameBytes(PixelFormat::kRgb24, m_input.width, m_input.height)) return E_INVALIDARG;
  return m_input.pixelFormat == PixelFormat::kMjpg ? ConvertJpeg(input, output) : ConvertRaw(input, output);
}

HRESULT FrameConverter::ConvertRaw(std::span<const BYTE> input, std::span<BYTE> output) {
  // Bytes() is the full size of the announced raw frame; a shorter buffer would let swscale or the
  // wide loop read past its end.
  if (input.size() < m_input.Bytes()) return E_INVALIDARG;
  FramePlanes source;
  FramePlanes target;
  // swscale reads through non-const pointers but never writes the source.
  MapPlanes(m_input, const_cast<BYTE*>(input.data()), &source);
  // The output is mapped as an RGB24 frame of the same size, so its row stride and row order come
  // from MapPlanes.
  MapPlanes(Rgb24BottomUp(m_input.width, m_input.height), output.data(), &target);
  if (m_wideUnpack) {
    // The mapped first row and stride are passed as they are, so a negative stride from MapPlanes
    // reaches the loop unchanged.
    PackedYuvToBgr(m_input.pixelFormat == PixelFormat::kYuy2 ? PackedYuvOrder::Yuyv : PackedYuvOrder::Uyvy,
                   source.data[0], static_cast<std::size_t>(source.stride[0]), m_input.width, m_input.height,
                   {target.data[0], target.stride[0]});
    return S_OK;
  }
  if (m_unpacker) {
    const int w = m_input.width;
    const int chromaW = (w + 1) / 2;
    // Y, U and V sit in m_planar at offsets 0, w*h and (w+chromaW)*h; the fourth plane is unused.
    BYTE* planes[4] = {m_planar.data(), m_planar.data() + static_cast<std::ptrdiff_t>(w) * m_input.height,
                       m_planar.data() + static_cast<std::ptrdiff_t>(w + chromaW) * m_input.height, nullptr};
    int strides[4] = {w, chromaW, chromaW, 0};
    // First unpack into planar 4:2:2, then convert that into BGR24 in a second pass; each pass
    // covers all rows.
    sws_scale(m_unpacker.get(), source.data.data(), source.stride.data(), 0, m_input.height, planes, strides);
    sws_scale(m_scaler.get(), planes, strides, 0, m_input.height, target.data.data(), target.stride.data());
    return S_OK;
  }
  sws_scale(m_scaler.get(), source.data.data(), source.stride.data(), 0, m_input.height, target.data.data(),
            target.stride.data());
  return S_OK;
}

void FrameConverter::TurboJpegDeleter::operator()(void* handle) const { tjDestroy(handle); }

HRESULT FrameConverter::DecodeJpegDirect(std::span<const BYTE> input, std::span<BYTE> output) {
  // Empty input or a missing TurboJPEG handle reports failure, so ConvertJpeg falls back to
  // libavcodec.
  if (!m_turbo || input.empty()) return E_FAIL;
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colourspace = 0;
  const auto size = static_cast<unsigned long>(input.size());
  if (tjDecompressHeader3(m_turbo.get(), input.data(), size, &width, &height, &subsampling, &colourspace) != 0) {
    return E_FAIL;
  }
  if (width != m_input.width || height != m_input.height) return E_FAIL;  // scaled by the other path
  // The same padded RGB24 stride that MapPlanes uses, so the rows line up with the announced
  // buffer.
  const int pitch = static_cast<int>(RgbStride(PixelFormat::kRgb24, width));
  // Bottom-up rows; no fast upsampling or DCT, so the picture matches libavcodec's.
  if (tjDecompress2(m_turbo.get(), input.data(), size, output.data(), width, pitch, height, TJPF_BGR,
                    TJFLAG_BOTTOMUP) != 0) {
    // A warning (a truncated frame, extra bytes) still leaves a picture.
    if (tjGetErrorCode(m_turbo.get()) != TJERR_WARNING) return E_FAIL;
  }
  return S_OK;
}

HRESULT FrameConverter::ConvertJpeg(std::span<const BYTE> input, std::span<BYTE> output) {
  // Any failure of the direct decode, not only a refused frame, sends just this frame down the
  // libavcodec path; m_directJpeg stays set.
  if (m_directJpeg && DecodeJpegDirect(input, output) == S_OK) return S_OK;
  AVPacket* packet = m_packet.get();
  // Drops anything the packet still holds before it is reused.
  av_packet_unref(packet);
  // av_new_packet gives an owned buffer with the input padding FFmpeg requires, which the caller's
  // span can't promise; hence the copy.
  if (av_new_packet(packet, static_cast<int>(input.size())) < 0) return E_OUTOFMEMORY;
  std::memcpy(packet->data, input.data(), input.size());
  if (avcodec_send_packet(m_decoder.get(), packet) < 0) return E_INVALIDARG;
  // One packet must give one frame; anything else, including a frame that isn't ready yet, is
  // reported as a decode failure.
  const int received = avcodec_receive_frame(m_decoder.get(), m_decoded.get());
  av_packet_unref(packet);
  if (received < 0) return E_INVALIDARG;
  const HRESULT hr = Scale(*m_decoded, output);
  // Releases the decoded picture's buffers so the frame can be filled again on the next call.
  av_frame_unref(m_decoded.get());
  return hr;
}

HRESULT FrameConverter::Scale(const AVFrame& frame, std::span<BYTE> output) {
  // A picture of another size than announced is scaled to the announced one,
  // so the buffer downstream always has the size its media type states.
  m_scaler.reset(MakeScaler(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), m_input.width,
                            m_input.height, AV_PIX_FMT_BGR24, SWS_BILINEAR, m_scaler.release()));
  if (!m_scaler) return E_INVALIDARG;
  FramePlanes target;
  MapPlanes(Rgb24BottomUp(m_input.width, m_input.height), output.data(), &target);
  // The slice height is the source height, because sws_scale measures the input slice.
  sws_scale(m_scaler.get(), frame.data, frame.linesize, 0, frame.height, target.data.data(), target.stride.data());
  return S_OK;
}

}  // namespace vexmira::devices
