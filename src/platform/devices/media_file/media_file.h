#pragma once
// A media file opened for playback: a video file (with or without sound),
// a sound file, or a still picture. FFmpeg does all the reading and
// decoding; what comes out are units in the media layer's layouts (see
// media_converters.h), stamped with their time in the file.
//
// Opening reads up to the first picture (or, without pictures, the first
// sound), so a file that is not media, or too damaged to show anything,
// fails to open. Damage later in a file ends it there.
//
// A still picture (a single-picture file: BMP, PNG, JPEG, a one-frame GIF)
// is decoded once and then repeats at kStillFrameInterval without end.
//
// Threads: Open on any thread; Select, Seek and Next on one thread at a time
// (the streaming thread); Interrupt and ClearInterrupt on any thread.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/base/unique_fd.h"
#include "platform/devices/audio_device.h"
#include "platform/devices/media_file/media_converters.h"
#include "platform/devices/media_file/media_demuxer.h"
#include "platform/devices/video_device.h"

namespace vexmira::devices {

// A still picture repeats ten times a second.
inline constexpr std::int64_t kStillFrameInterval = kHundredNsPerSecond / 10;

struct MediaVideoInfo {
  int width = 0;
  int height = 0;
  std::int64_t frameInterval = 0;  // nominal, 100 ns units
  bool still = false;
};

struct MediaUnit {
  MediaKind kind = MediaKind::kVideo;
  std::int64_t time = 0;      // 100 ns units from the start of the file
  std::int64_t duration = 0;  // 100 ns units
  bool key = true;            // a picture that needs no earlier one to be decoded
  std::vector<BYTE> data;     // RGB24 bottom-up, or 16-bit interleaved PCM
};

class MediaFile {
 public:
  // Fails with HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a missing file,
  // kUnknownFileType for something that is not a regular file or not media,
  // and kInvalidFileFormat for media with nothing that can be decoded.
  static HRESULT Open(const std::string& path, std::unique_ptr<MediaFile>* file, const MediaFileLimits& limits = {});
  // The same over an open descriptor of a regular file or memfd; `nameHint`
  // is the file's name, for formats known by their extension.
  static HRESULT OpenDescriptor(UniqueFd fd, const std::string& nameHint, std::unique_ptr<MediaFile>* file,
                                const MediaFileLimits& limits = {});
  ~MediaFile();
  MediaFile(const MediaFile&) = delete;
  MediaFile& operator=(const MediaFile&) = delete;

  const std::optional<MediaVideoInfo>& Video() const { return m_videoInfo; }
  const std::optional<AudioFormat>& Audio() const { return m_audioFormat; }
  // Length in 100 ns units: 0 when unknown; a still picture's is one frame.
  std::int64_t Duration() const { return m_duration; }

  // Which streams Next delivers; both, by default.
  void Select(bool video, bool audio);
  // Moves to `position` (100 ns units): Next then starts with the picture
  // shown at that moment and the sound from it on. 0 is the very start.
  HRESULT Seek(std::int64_t position);
  // The next unit in time order of the file. S_FALSE at the end (or where
  // damage stops the file); kStreamInterrupted once Interrupt was called.
  HRESULT Next(MediaUnit* unit);

  void Interrupt() { m_interrupted.store(true); }
  void ClearInterrupt() { m_interrupted.store(false); }

 private:
  MediaFile(UniqueFd fd, std::string nameHint, const MediaFileLimits& limits)
      : m_fd(std::move(fd)), m_nameHint(std::move(nameHint)), m_limits(limits) {}

  HRESULT OpenDemuxer();
  HRESULT ReadToFirstFrame();
  HRESULT Decode(MediaUnit* unit);
  void Stamp(MediaUnit* unit, std::optional<std::int64_t> time);
  bool BeforeSeekTarget(MediaUnit* unit);
  HRESULT SeekEarlier();
  bool Wanted(MediaKind kind) const { return kind == MediaKind::kVideo ? m_wantVideo : m_wantAudio; }

  UniqueFd m_fd;
  const std::string m_nameHint;
  const MediaFileLimits m_limits;
  std::atomic<bool> m_interrupted{false};
  std::unique_ptr<MediaDemuxer> m_demuxer;
  std::unique_ptr<PictureConverter> m_pictures;
  std::unique_ptr<SoundConverter> m_sound;
  UniqueAvFrame m_frame;

  std::optional<MediaVideoInfo> m_videoInfo;
  std::optional<AudioFormat> m_audioFormat;
  std::int64_t m_duration = 0;
  bool m_wantVideo = true;
  bool m_wantAudio = true;

  std::deque<MediaUnit> m_readAhead;  // decoded while opening or rewinding, not yet delivered
  bool m_atStart = true;              // nothing delivered since the file was opened or rewound
  std::optional<std::int64_t> m_seekTarget;  // units before it are dropped after a seek
  bool m_needKeyPicture = false;  // a seek landed: pictures before a key picture are broken
  bool m_videoReachedTarget = false;
  bool m_audioReachedTarget = false;
  std::int64_t m_seekBackoff = 0;      // how far before the position the last try started
  std::deque<MediaUnit> m_heldSound;   // sound after a seek, until the picture is found
  bool m_lastTimeKnown = true;  // the unit stamped last has a place in the file's time
  std::optional<std::int64_t> m_videoEnd;  // where the last picture and sound ended
  std::optional<std::int64_t> m_audioEnd;

  std::vector<BYTE> m_still;  // the picture of a still file
  std::int64_t m_stillIndex = 0;
};

}  // namespace vexmira::devices
