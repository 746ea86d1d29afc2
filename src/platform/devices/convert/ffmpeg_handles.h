/*
 * Gives each FFmpeg object the converters hold a std::unique_ptr whose deleter calls that object's
 * own FFmpeg release function, so a converter's members are freed on destruction or on any early
 * return from setup.
 */
#pragma once
// Owning handles for the FFmpeg objects the converters use.

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace vexmira::devices {

struct SwsContextDeleter {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct CodecContextDeleter {
  // avcodec_free_context, av_frame_free, av_packet_free and avformat_close_input take the address
  // of a pointer and null it; here that pointer is the deleter's local copy, so the handle itself
  // is left alone.
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FormatContextDeleter {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

using UniqueSwsContext = std::unique_ptr<SwsContext, SwsContextDeleter>;
using UniqueCodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using UniqueAvFrame = std::unique_ptr<AVFrame, FrameDeleter>;
using UniqueAvPacket = std::unique_ptr<AVPacket, PacketDeleter>;
using UniqueFormatContext = std::unique_ptr<AVFormatContext, FormatContextDeleter>;

}  // namespace vexmira::devices
