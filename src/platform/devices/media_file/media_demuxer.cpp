/*
 * Opens a container through a FileReader's I/O context and picks one video and one audio stream
 * that have decoders. It opens a decoder for each and sets every other stream to be discarded.
 * NextFrame feeds packets in file order into the selected decoders, always taking frames they
 * already hold first, and drains both once reading stops. TimeOf and SeekBefore convert between
 * 100 ns positions and stream times, both counted from m_origin. Interruption is checked between
 * steps and, through the interrupt callback, inside FFmpeg's own reads. Only a successful Open
 * hands out a demuxer, since the constructor is private.
 */
#include "platform/devices/media_file/media_demuxer.h"

#include <cstring>

extern "C" {
#include <libavutil/error.h>
}

namespace vexmira::devices {
namespace {

// As a time base, one tick is 100 ns: one second, AV_TIME_BASE microseconds, rescales to
// 10,000,000.
constexpr AVRational kHundredNs{1, static_cast<int>(kHundredNsPerSecond)};
constexpr AVRational kMicroseconds{1, AV_TIME_BASE};  // the container's own time unit
// Pictures this large or larger are decoded with two threads.
constexpr std::int64_t kThreadedPixels = 640 * 480;

// The pixel product is taken in 64 bits, so a 65536×65536 header cannot overflow int before it
// meets limits.maxPixels.
bool UsableVideo(const AVStream& stream, const MediaFileLimits& limits) {
  const AVCodecParameters& p = *stream.codecpar;
  return p.codec_type == AVMEDIA_TYPE_VIDEO && (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0 &&
         p.width > 0 && p.height > 0 && static_cast<std::int64_t>(p.width) * p.height <= limits.maxPixels &&
         avcodec_find_decoder(p.codec_id) != nullptr;
}

bool UsableAudio(const AVStream& stream) {
  const AVCodecParameters& p = *stream.codecpar;
  return p.codec_type == AVMEDIA_TYPE_AUDIO && p.ch_layout.nb_channels > 0 && p.sample_rate > 0 &&
         avcodec_find_decoder(p.codec_id) != nullptr;
}

// The best stream of a kind that can be used, or -1.
template <typename Usable>
int ChooseStream(AVFormatContext* format, AVMediaType type, int related, Usable usable) {
  // FFmpeg's pick is kept only if it passes `usable`; otherwise the first usable stream in file
  // order wins.
  const int best = av_find_best_stream(format, type, -1, related, nullptr, 0);
  if (best >= 0 && usable(*format->streams[best])) return best;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    if (usable(*format->streams[i])) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

MediaDemuxer::~MediaDemuxer() = default;

// A non-zero return makes FFmpeg abandon the blocking call with AVERROR_EXIT, which NextFrame
// reports as kStreamInterrupted.
int MediaDemuxer::InterruptCallback(void* opaque) { return static_cast<MediaDemuxer*>(opaque)->Interrupted() ? 1 : 0; }

// Playlists and references to other files are not followed: a media file is one file.
int MediaDemuxer::RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  // Installed as io_open, so every attempt to open another resource fails with EPERM.
  return AVERROR(EPERM);
}

HRESULT MediaDemuxer::Open(int fd, const std::string& nameHint, const MediaFileLimits& limits,
                           const std::atomic<bool>* interrupted, std::unique_ptr<MediaDemuxer>* demuxer) {
  if (demuxer == nullptr) return E_POINTER;
  // Cleared first, so on any failure the caller holds no demuxer.
  demuxer->reset();
  std::unique_ptr<MediaDemuxer> made(new MediaDemuxer);
  made->m_interrupted = interrupted;
  made->m_packet.reset(av_packet_alloc());
  if (!made->m_packet) return E_OUTOFMEMORY;

  // The name helps formats that are known by their extension (raw MPEG
  // audio and video); a second try without it lets the content decide,
  // since a picture's extension can lead to a reader of numbered files.
  for (const std::string& url : {nameHint, std::string()}) {
    // Each try creates its own reader, replacing the one the failed try read from.
    HRESULT hr = FileReader::Create(fd, &made->m_reader);
    if (FAILED(hr)) return hr;
    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr) return E_OUTOFMEMORY;
    context->pb = made->m_reader->Context();
    // Marks pb as the caller's own, so closing the format context leaves it to m_reader.
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->interrupt_callback.callback = &MediaDemuxer::InterruptCallback;
    // The raw pointer stays valid because only the unique_ptr moves out to the caller, never the
    // object.
    context->interrupt_callback.opaque = made.get();
    context->io_open = &MediaDemuxer::RefuseNestedOpen;
    context->probesize = limits.probeBytes;
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&context, url.c_str(), nullptr, nullptr) >= 0) {
      made->m_format.reset(context);
      break;
    }
    // An interrupted probe stops at once instead of trying the next name.
    if (made->Interrupted()) return kStreamInterrupted;
  }
  if (!made->m_format) return kUnknownFileType;
  AVFormatContext* format = made->m_format.get();
  // Reads ahead to fill in codec parameters that the headers leave out.
  if (avformat_find_stream_info(format, nullptr) < 0) {
    return made->Interrupted() ? kStreamInterrupted : kInvalidFileFormat;
  }
  made->m_origin = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;

  made->m_video.index = ChooseStream(format, AVMEDIA_TYPE_VIDEO, -1,
                                     [&](const AVStream& s) { return UsableVideo(s, limits); });
  // Passing the chosen video index prefers audio related to that video; it is -1 when there is
  // none.
  made->m_audio.index = ChooseStream(format, AVMEDIA_TYPE_AUDIO, made->m_video.index, UsableAudio);
  // A decoder that won't open drops only its own track, so the file can still play from the other.
  if (made->m_video.index >= 0 && FAILED(made->OpenDecoder(made->m_video, limits))) made->m_video = Track{};
  if (made->m_audio.index >= 0 && FAILED(made->OpenDecoder(made->m_audio, limits))) made->m_audio = Track{};
  if (made->m_video.index < 0 && made->m_audio.index < 0) return kInvalidFileFormat;
  // Positions count from the first picture, where there are pictures.
  if (const AVStream* video = made->VideoStream(); video != nullptr && video->start_time != AV_NOPTS_VALUE) {
    // A start_time of 900 in a 1/90000 time base gives 10,000 µs, so the first picture is later
    // stamped 0.
    made->m_origin = av_rescale_q(video->start_time, video->time_base, kMicroseconds);
  }
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const auto index = static_cast<int>(i);
    // Discarded streams are not returned by av_read_frame at all.
    if (index != made->m_video.index && index != made->m_audio.index) format->streams[i]->discard = AVDISCARD_ALL;
  }
  *demuxer = std::move(made);
  return S_OK;
}

HRESULT MediaDemuxer::OpenDecoder(Track& track, const MediaFileLimits& limits) {
  const AVStream* stream = m_format->streams[track.index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) return kInvalidFileFormat;
  track.decoder.reset(avcodec_alloc_context3(codec));
  if (!track.decoder) return E_OUTOFMEMORY;
  AVCodecContext* decoder = track.decoder.get();
  if (avcodec_parameters_to_context(decoder, stream->codecpar) < 0) return kInvalidFileFormat;
  decoder->pkt_timebase = stream->time_base;
  // Also given to the decoder, so pictures that grow mid-stream are still held to the limit.
  decoder->max_pixels = limits.maxPixels;
  if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
    const std::int64_t pixels = static_cast<std::int64_t>(decoder->width) * decoder->height;
    // With decoderThreads at 0, 1280×720 = 921,600 pixels ≥ 307,200 gets two threads, and 320×240
    // gets one.
    decoder->thread_count = limits.decoderThreads > 0 ? limits.decoderThreads : (pixels >= kThreadedPixels ? 2 : 1);
  } else {
    decoder->thread_count = 1;
  }
  if (avcodec_open2(decoder, codec, nullptr) < 0) return kInvalidFileFormat;
  // Set only after a successful open; Select never selects a track without a decoder.
  track.selected = true;
  return S_OK;
}

AVStream* MediaDemuxer::Stream(const Track& track) const {
  return track.index >= 0 ? m_format->streams[track.index] : nullptr;
}

const char* MediaDemuxer::FormatName() const { return m_format->iformat->name; }

std::int64_t MediaDemuxer::Duration() const {
  // Guessed from the bit rate, a length is only good for sound (raw video streams give nonsense).
  if (m_format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE && m_video.decoder) return 0;
  // A container duration of 2,500,000 µs becomes 25,000,000.
  if (m_format->duration > 0) return av_rescale_q(m_format->duration, kMicroseconds, kHundredNs);
  std::int64_t longest = 0;
  for (const Track* track : {&m_video, &m_audio}) {
    const AVStream* stream = Stream(*track);
    if (stream != nullptr && stream->duration > 0) {
      longest = std::max(longest, av_rescale_q(stream->duration, stream->time_base, kHundredNs));
    }
  }
  return longest;
}

void MediaDemuxer::Select(MediaKind kind, bool wanted) {
  Track& track = TrackOf(kind);
  // The discard flag follows the selection, so an unselected stream's packets are not read.
  track.selected = wanted && track.decoder != nullptr;
  if (track.index >= 0) m_format->streams[track.index]->discard = track.selected ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}

HRESULT MediaDemuxer::NextFrame(AVFrame* frame, MediaKind* kind) {
  if (frame == nullptr || kind == nullptr) return E_POINTER;
  for (;;) {
    if (Interrupted()) return kStreamInterrupted;
    // Frames the decoders already hold come first.
    for (MediaKind k : {MediaKind::kVideo, MediaKind::kAudio}) {
      Track& track = TrackOf(k);
      // Each pending decoder is asked once per round, video before audio.
      if (!track.selected || !track.pending) continue;
      const int got = avcodec_receive_frame(track.decoder.get(), frame);
      if (got >= 0) {
        *kind = k;
        return S_OK;
      }
      // EAGAIN clears pending until a new packet is sent; EOF marks the track done for good.
      track.pending = false;
      if (got == AVERROR_EOF) track.finished = true;
    }
    // At the end, each selected, unfinished decoder gets one null packet to flush it, and pending
    // makes the next round collect what it gives up; S_FALSE comes only once none is left.
    if (m_endOfFile) {
      bool more = false;
      for (Track* track : {&m_video, &m_audio}) {
        if (!track->selected || track->finished) continue;
        if (!track->drained) {
          avcodec_send_packet(track->decoder.get(), nullptr);
          track->drained = true;
          track->pending = true;
          more = true;
        } else if (track->pending) {
          more = true;
        } else {
          track->finished = true;  // a decoder that failed while draining
        }
      }
      if (!more) return S_FALSE;
      continue;
    }
    // A budget of 0 ends the pass without marking the end of the file; a negative budget never
    // counts down.
    if (m_packetBudget == 0) return S_FALSE;
    if (m_packetBudget > 0) --m_packetBudget;
    const int read = av_read_frame(m_format.get(), m_packet.get());
    if (read < 0) {
      // AVERROR_EXIT comes from the interrupt callback; any other error is treated as the end.
      if (read == AVERROR_EXIT || Interrupted()) return kStreamInterrupted;
      m_endOfFile = true;  // the end, or damage nothing can be read past
      continue;
    }
    for (MediaKind k : {MediaKind::kVideo, MediaKind::kAudio}) {
      Track& track = TrackOf(k);
      if (!track.selected || m_packet->stream_index != track.index) continue;
      // A packet the decoder refuses (damage) is skipped.
      avcodec_send_packet(track.decoder.get(), m_packet.get());
      // Pending is set even if the packet was refused; the next receive then returns EAGAIN and
      // clears it.
      track.pending = true;
    }
    // The packet is unreferenced so the next av_read_frame can reuse it.
    av_packet_unref(m_packet.get());
  }
}

std::optional<std::int64_t> MediaDemuxer::TimeOf(const AVFrame& frame, MediaKind kind) const {
  const AVStream* stream = Stream(TrackOf(kind));
  if (stream == nullptr || frame.best_effort_timestamp == AV_NOPTS_VALUE) return std::nullopt;
  // A timestamp of 180,000 in 1/90000 is 20,000,000; with an origin of 10,000 µs (100,000), TimeOf
  // returns 19,900,000.
  const std::int64_t at = av_rescale_q(frame.best_effort_timestamp, stream->time_base, kHundredNs);
  const std::int64_t origin = av_rescale_q(m_origin, kMicroseconds, kHundredNs);
  // Extreme results are treated as having no time.
  if (at == INT64_MIN || at == INT64_MAX) return std::nullopt;
  return at - origin;
}

HRESULT MediaDemuxer::SeekBefore(std::int64_t position) {
  // 20,000,000 becomes 2,000,000 µs; adding an origin of 10,000 gives 2,010,000.
  const std::int64_t target = av_rescale_q(position, kHundredNs, kMicroseconds) + m_origin;
  // Stream -1 means AV_TIME_BASE units; a minimum of INT64_MIN and a maximum of target only allow
  // landing at or before the target.
  if (avformat_seek_file(m_format.get(), -1, INT64_MIN, target, target, 0) < 0) {
    return Interrupted() ? kStreamInterrupted : E_FAIL;
  }
  for (Track* track : {&m_video, &m_audio}) {
    // Flushing drops decoder state from before the seek; clearing the flags and m_endOfFile lets
    // reading and draining start over.
    if (track->decoder) avcodec_flush_buffers(track->decoder.get());
    track->pending = track->drained = track->finished = false;
  }
  m_endOfFile = false;
  return S_OK;
}

}  // namespace vexmira::devices
