/*
 * Converts top-down, unpadded BGR24 pictures into one device layout that Create fixes. For MJPG it
 * scales the picture into a YUVJ420P frame and encodes that with libavcodec's MJPEG encoder. For
 * any raw layout it does a single swscale pass into a zero-filled vector mapped through MapPlanes.
 * The encoder, frame, packet and scaler persist between Encode calls.
 */
#include "platform/devices/convert/frame_encoder.h"

#include "platform/devices/convert/frame_layout.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace vexmira::devices {
namespace {

// Describes the caller's picture as a single BGR24 plane, with rows from the top spaced width*3
// bytes apart and no padding.
FramePlanes PicturePlanes(std::span<const BYTE> picture, int width) {
  FramePlanes planes;
  planes.avFormat = AV_PIX_FMT_BGR24;
  planes.data[0] = const_cast<BYTE*>(picture.data());  // read only, as swscale's API wants it
  planes.stride[0] = width * 3;
  return planes;
}

}  // namespace

HRESULT FrameEncoder::Create(const VideoFormat& output, std::unique_ptr<FrameEncoder>* encoder) {
  if (encoder == nullptr) return E_POINTER;
  encoder->reset();
  if (output.width <= 0 || output.height <= 0) return E_INVALIDARG;
  std::unique_ptr<FrameEncoder> created(new FrameEncoder(output));
  const int w = output.width;
  const int h = output.height;
  if (output.pixelFormat == PixelFormat::kMjpg) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (codec == nullptr) return E_FAIL;
    created->m_jpegEncoder.reset(avcodec_alloc_context3(codec));
    created->m_yuv.reset(av_frame_alloc());
    created->m_packet.reset(av_packet_alloc());
    if (!created->m_jpegEncoder || !created->m_yuv || !created->m_packet) return E_OUTOFMEMORY;
    AVCodecContext* context = created->m_jpegEncoder.get();
    context->width = w;
    context->height = h;
    context->pix_fmt = AV_PIX_FMT_YUVJ420P;
    // Video encoders need a time base before they will open.
    context->time_base = AVRational{1, 30};
    context->thread_count = 1;
    if (avcodec_open2(context, codec, nullptr) < 0) return E_FAIL;
    AVFrame* yuv = created->m_yuv.get();
    yuv->format = AV_PIX_FMT_YUVJ420P;
    yuv->width = w;
    yuv->height = h;
    // The YUV frame's buffers are allocated once here, and every EncodeJpeg refills them.
    if (av_frame_get_buffer(yuv, 0) < 0) return E_OUTOFMEMORY;
    // MakeScaler, not sws_getContext, so the full-range JPEG target is set up as plain 4:2:0 with
    // full range.
    created->m_scaler.reset(MakeScaler(w, h, AV_PIX_FMT_BGR24, w, h, AV_PIX_FMT_YUVJ420P, SWS_BILINEAR));
  } else {
    const AVPixelFormat target = AvPixelFormatOf(output.pixelFormat);
    if (target == AV_PIX_FMT_NONE) return E_INVALIDARG;
    created->m_scaler.reset(
        sws_getContext(w, h, AV_PIX_FMT_BGR24, w, h, target, SWS_BILINEAR, nullptr, nullptr, nullptr));
  }
  if (!created->m_scaler) return E_FAIL;
  *encoder = std::move(created);
  return S_OK;
}

HRESULT FrameEncoder::Encode(std::span<const BYTE> picture, std::vector<BYTE>* frame) {
  const int w = m_output.width;
  const int h = m_output.height;
  if (frame == nullptr) return E_POINTER;
  // For example, 640 x 480 needs at least 921600 bytes.
  if (picture.size() < static_cast<std::size_t>(w) * h * 3) return E_INVALIDARG;
  if (m_output.pixelFormat == PixelFormat::kMjpg) return EncodeJpeg(picture, frame);
  // Sized to the layout's whole frame and zeroed, so any padding bytes MapPlanes skips hold zero
  // rather than old data.
  frame->assign(m_output.Bytes(), 0);
  FramePlanes source = PicturePlanes(picture, w);
  FramePlanes target;
  // Raw RGB targets take MapPlanes' row order, so a bottom-up format stores the top-down picture
  // with its last row first.
  MapPlanes(m_output, frame->data(), &target);
  sws_scale(m_scaler.get(), source.data.data(), source.stride.data(), 0, h, target.data.data(),
            target.stride.data());
  return S_OK;
}

HRESULT FrameEncoder::EncodeJpeg(std::span<const BYTE> picture, std::vector<BYTE>* frame) {
  AVFrame* yuv = m_yuv.get();
  // The encoder may still hold a reference to the frame's buffers; this ensures the scaler writes
  // into buffers the frame alone owns.
  if (av_frame_make_writable(yuv) < 0) return E_OUTOFMEMORY;
  FramePlanes source = PicturePlanes(picture, m_output.width);
  sws_scale(m_scaler.get(), source.data.data(), source.stride.data(), 0, m_output.height, yuv->data,
            yuv->linesize);
  if (avcodec_send_frame(m_jpegEncoder.get(), yuv) < 0) return E_FAIL;
  // Each frame sent must yield its packet at once; a packet that isn't ready yet counts as a
  // failure.
  if (avcodec_receive_packet(m_jpegEncoder.get(), m_packet.get()) < 0) return E_FAIL;
  // Copies the packet out, then releases it so the packet can be reused.
  frame->assign(m_packet->data, m_packet->data + m_packet->size);
  av_packet_unref(m_packet.get());
  return S_OK;
}

}  // namespace vexmira::devices
