/*
 * Loads a still picture by opening the file with libavformat, picking its best video stream and
 * decoding the first frame that stream yields. That frame is then converted with a bilinear
 * swscale pass into top-down, unpadded BGR24. ScalePicture reuses the same conversion by wrapping
 * an existing picture in an AVFrame. Failures in opening, probing or decoding all come back as
 * E_INVALIDARG.
 */
#include "platform/devices/convert/image_file.h"

#include <filesystem>

#include "platform/devices/convert/ffmpeg_handles.h"
#include "platform/devices/convert/frame_layout.h"

namespace vexmira::devices {
namespace {

HRESULT DecodeFirstPicture(AVFormatContext* container, int streamIndex, UniqueAvFrame* decoded) {
  const AVCodecParameters* parameters = container->streams[streamIndex]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (codec == nullptr) return E_INVALIDARG;
  UniqueCodecContext decoder(avcodec_alloc_context3(codec));
  UniqueAvPacket packet(av_packet_alloc());
  decoded->reset(av_frame_alloc());
  if (!decoder || !packet || !*decoded) return E_OUTOFMEMORY;
  if (avcodec_parameters_to_context(decoder.get(), parameters) < 0) return E_INVALIDARG;
  decoder->thread_count = 1;
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return E_INVALIDARG;
  // Packets of other streams are released without being sent; a send error ends the search.
  while (av_read_frame(container, packet.get()) >= 0) {
    const bool ours = packet->stream_index == streamIndex;
    const int sent = ours ? avcodec_send_packet(decoder.get(), packet.get()) : 0;
    av_packet_unref(packet.get());
    if (sent < 0) return E_INVALIDARG;
    // The first frame received is the picture; any later packets are left unread.
    if (ours && avcodec_receive_frame(decoder.get(), decoded->get()) >= 0) return S_OK;
  }
  // After the end of the file, a null packet flushes the decoder so that any frame it still
  // buffers can come out.
  avcodec_send_packet(decoder.get(), nullptr);  // drain
  return avcodec_receive_frame(decoder.get(), decoded->get()) >= 0 ? S_OK : E_INVALIDARG;
}

HRESULT ToPicture(const AVFrame& frame, int width, int height, Picture* picture) {
  // Checked here because both MakeScaler and the buffer size below depend on these sizes.
  if (frame.width <= 0 || frame.height <= 0 || width <= 0 || height <= 0) return E_INVALIDARG;
  UniqueSwsContext scaler(MakeScaler(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), width,
                                     height, AV_PIX_FMT_BGR24, SWS_BILINEAR));
  if (!scaler) return E_INVALIDARG;
  // Built separately and moved in only on success, so `picture` is untouched when a call fails.
  Picture result;
  result.width = width;
  result.height = height;
  result.pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
  uint8_t* target[4] = {result.pixels.data(), nullptr, nullptr, nullptr};
  int stride[4] = {width * 3, 0, 0, 0};
  sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, target, stride);
  *picture = std::move(result);
  return S_OK;
}

}  // namespace

HRESULT LoadPictureFile(const std::string& path, Picture* picture) {
  if (picture == nullptr) return E_POINTER;
  std::error_code ignored;
  // The error_code overload doesn't throw, so a path that can't be checked counts as missing.
  // Win32 code 2 is the not-found error the header promises.
  if (!std::filesystem::is_regular_file(path, ignored)) return HRESULT_FROM_WIN32(2);
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) return E_INVALIDARG;
  // Owned from here on, so the container is closed on every later return.
  UniqueFormatContext container(opened);
  if (avformat_find_stream_info(container.get(), nullptr) < 0) return E_INVALIDARG;
  const int stream = av_find_best_stream(container.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream < 0) return E_INVALIDARG;
  UniqueAvFrame decoded;
  const HRESULT hr = DecodeFirstPicture(container.get(), stream, &decoded);
  if (FAILED(hr)) return hr;
  // Scaled to its own size, so only the layout changes, to BGR24.
  return ToPicture(*decoded, decoded->width, decoded->height, picture);
}

HRESULT ScalePicture(const Picture& source, int width, int height, Picture* scaled) {
  if (scaled == nullptr) return E_POINTER;
  if (source.width <= 0 || source.height <= 0 ||
      source.pixels.size() < static_cast<std::size_t>(source.width) * source.height * 3) {
    return E_INVALIDARG;
  }
  UniqueAvFrame frame(av_frame_alloc());
  if (!frame) return E_OUTOFMEMORY;
  frame->width = source.width;
  frame->height = source.height;
  frame->format = AV_PIX_FMT_BGR24;
  // The frame only borrows the pixels and owns no buffer, so freeing it leaves them alone.
  frame->data[0] = const_cast<BYTE*>(source.pixels.data());  // read only
  frame->linesize[0] = source.width * 3;
  return ToPicture(*frame, width, height, scaled);
}

}  // namespace vexmira::devices
