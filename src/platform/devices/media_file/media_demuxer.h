#pragma once
// One pass over a media file: the container opened over a FileReader, its
// best video stream (pictures attached to audio files are not video) and
// its best audio stream, each with a decoder, read in file order and
// decoded to FFmpeg frames. Damaged packets are skipped; the pass ends at
// the end of the file or where nothing more can be read.
//
// Used by one thread at a time; Interrupted() may be set from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/result.h"
#include "platform/devices/convert/ffmpeg_handles.h"
#include "platform/devices/media_file/media_file_input.h"
#include "platform/devices/video_device.h"

namespace vexmira::devices {

// VFW_E_INVALID_FILE_FORMAT: a container with nothing that can be decoded.
inline constexpr HRESULT kInvalidFileFormat = MakeResult(0x80040241u);

struct MediaFileLimits {
  std::int64_t maxPixels = 8192LL * 8192;  // larger pictures are refused
  std::int64_t probeBytes = 5 << 20;       // read to recognise the file and its streams
  int packetsToFirstFrame = 4096;          // read at open in search of a first picture or sound
  int decoderThreads = 0;                  // 0: chosen by picture size
};

enum class MediaKind { kVideo, kAudio };

class MediaDemuxer {
 public:
  // Opens the container in `fd`; `nameHint` (the file's name) helps to
  // recognise formats by extension. `interrupted` outlives the demuxer.
  static HRESULT Open(int fd, const std::string& nameHint, const MediaFileLimits& limits,
                      const std::atomic<bool>* interrupted, std::unique_ptr<MediaDemuxer>* demuxer);
  ~MediaDemuxer();

  AVCodecContext* VideoDecoder() const { return m_video.decoder.get(); }
  AVCodecContext* AudioDecoder() const { return m_audio.decoder.get(); }
  AVStream* VideoStream() const { return Stream(m_video); }
  AVStream* AudioStream() const { return Stream(m_audio); }
  const char* FormatName() const;
  // Length of the file in 100 ns units; 0 when unknown.
  std::int64_t Duration() const;

  // Stops decoding a stream (one that turned out unusable or unwanted).
  void Select(MediaKind kind, bool wanted);
  bool Selected(MediaKind kind) const { return TrackOf(kind).selected; }
  // Packets read before NextFrame reports the end; negative: no limit.
  void SetPacketBudget(int packets) { m_packetBudget = packets; }

  // The next decoded frame of a selected stream. S_OK with `*kind`;
  // S_FALSE at the end; kStreamInterrupted once interrupted.
  HRESULT NextFrame(AVFrame* frame, MediaKind* kind);
  // The time of a decoded frame in 100 ns units from the start of the file.
  std::optional<std::int64_t> TimeOf(const AVFrame& frame, MediaKind kind) const;
  // Moves to the last key frame at or before `position` (100 ns units).
  HRESULT SeekBefore(std::int64_t position);

 private:
  struct Track {
    int index = -1;
    bool selected = false;
    UniqueCodecContext decoder;
    bool pending = false;  // the decoder may have frames to give
    bool drained = false;  // told that no more packets come
    bool finished = false; // gave its last frame
  };

  MediaDemuxer() = default;
  AVStream* Stream(const Track& track) const;
  Track& TrackOf(MediaKind kind) { return kind == MediaKind::kVideo ? m_video : m_audio; }
  const Track& TrackOf(MediaKind kind) const { return kind == MediaKind::kVideo ? m_video : m_audio; }
  HRESULT OpenDecoder(Track& track, const MediaFileLimits& limits);
  bool Interrupted() const { return m_interrupted != nullptr && m_interrupted->load(); }
  static int InterruptCallback(void* opaque);
  static int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**);

  const std::atomic<bool>* m_interrupted = nullptr;
  std::unique_ptr<FileReader> m_reader;
  UniqueFormatContext m_format;
  UniqueAvPacket m_packet;
  Track m_video;
  Track m_audio;
  std::int64_t m_origin = 0;  // the container's start time, AV_TIME_BASE units
  bool m_endOfFile = false;
  int m_packetBudget = -1;
};

}  // namespace vexmira::devices
