#include "platform/devices/media_file/media_file.h"

#include <algorithm>

namespace vexmira::devices {
namespace {

// Timestamps that jump further than this from the stream's last end are
// damage: the unit is placed right after the one before.
constexpr std::int64_t kLargestJump = 5 * kHundredNsPerSecond;
// Sound kept while looking for the first picture at open.
constexpr std::size_t kReadAheadSoundBytes = 8u << 20;
// A seek that lands past its position tries again this much earlier, then
// twice as much, and so on; after that many tries the file is read from the start.
constexpr std::int64_t kFirstSeekBackoff = kHundredNsPerSecond;
constexpr int kSeekTries = 4;
// Blocks of sound held after a seek while the picture is looked for.
constexpr std::size_t kMostHeldSound = 1000;
// Frame rates outside 1/10 to 1000 per second are taken as damage.
constexpr std::int64_t kShortestInterval = kHundredNsPerSecond / 1000;
constexpr std::int64_t kLongestInterval = kHundredNsPerSecond * 10;

std::int64_t NominalInterval(const AVStream& stream) {
  for (AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate}) {
    if (rate.num <= 0 || rate.den <= 0) continue;
    const std::int64_t interval = av_rescale(kHundredNsPerSecond, rate.den, rate.num);
    if (interval >= kShortestInterval && interval <= kLongestInterval) return interval;
  }
  return IntervalFromFps(25);
}

}  // namespace

MediaFile::~MediaFile() = default;

HRESULT MediaFile::Open(const std::string& path, std::unique_ptr<MediaFile>* file, const MediaFileLimits& limits) {
  if (file == nullptr) return E_POINTER;
  file->reset();
  UniqueFd fd;
  const HRESULT hr = OpenRegularFile(path, &fd);
  if (FAILED(hr)) return hr;
  return OpenDescriptor(std::move(fd), path, file, limits);
}

HRESULT MediaFile::OpenDescriptor(UniqueFd fd, const std::string& nameHint, std::unique_ptr<MediaFile>* file,
                                  const MediaFileLimits& limits) {
  if (file == nullptr) return E_POINTER;
  file->reset();
  if (!fd.Valid()) return E_HANDLE;
  std::unique_ptr<MediaFile> made(new MediaFile(std::move(fd), nameHint, limits));
  made->m_frame.reset(av_frame_alloc());
  if (!made->m_frame) return E_OUTOFMEMORY;
  HRESULT hr = made->OpenDemuxer();
  if (FAILED(hr)) return hr;

  MediaDemuxer& demuxer = *made->m_demuxer;
  if (const AVCodecContext* video = demuxer.VideoDecoder()) {
    MediaVideoInfo info;
    info.width = video->width;
    info.height = video->height;
    info.frameInterval = NominalInterval(*demuxer.VideoStream());
    made->m_videoInfo = info;
    made->m_pictures = std::make_unique<PictureConverter>(info.width, info.height);
  }
  if (const AVCodecContext* audio = demuxer.AudioDecoder()) {
    made->m_audioFormat = SoundConverter::FormatFor(*audio);
    made->m_sound = std::make_unique<SoundConverter>(*made->m_audioFormat);
  }
  made->m_duration = demuxer.Duration();

  hr = made->ReadToFirstFrame();
  if (FAILED(hr)) return hr;
  const auto has = [&](MediaKind kind) {
    return std::any_of(made->m_readAhead.begin(), made->m_readAhead.end(),
                       [&](const MediaUnit& unit) { return unit.kind == kind; });
  };
  if (made->m_videoInfo && !has(MediaKind::kVideo)) {
    // Pictures that can't be decoded: the file plays as sound, if it has any.
    made->m_videoInfo.reset();
    made->m_pictures.reset();
    made->Select(false, true);
  }
  if (!made->m_videoInfo && !has(MediaKind::kAudio)) return kInvalidFileFormat;

  if (made->m_videoInfo && !made->m_audioFormat) {
    // Pictures only: one picture and nothing after it is a still picture.
    MediaUnit second;
    hr = made->Decode(&second);
    if (FAILED(hr)) return hr;
    if (hr == S_FALSE) {
      made->m_still = std::move(made->m_readAhead.front().data);
      made->m_readAhead.clear();
      made->m_demuxer.reset();
      made->m_videoInfo->still = true;
      made->m_videoInfo->frameInterval = kStillFrameInterval;
      made->m_duration = kStillFrameInterval;
    } else {
      made->m_readAhead.push_back(std::move(second));
    }
  }
  *file = std::move(made);
  return S_OK;
}

HRESULT MediaFile::OpenDemuxer() {
  m_demuxer.reset();
  const HRESULT hr = MediaDemuxer::Open(m_fd.Get(), m_nameHint, m_limits, &m_interrupted, &m_demuxer);
  if (FAILED(hr)) return hr;
  if (m_videoInfo || m_audioFormat) {  // opened again: the streams chosen before
    m_demuxer->Select(MediaKind::kVideo, m_wantVideo && m_videoInfo.has_value());
    m_demuxer->Select(MediaKind::kAudio, m_wantAudio && m_audioFormat.has_value());
  }
  return S_OK;
}

HRESULT MediaFile::ReadToFirstFrame() {
  m_readAhead.clear();
  m_videoEnd.reset();
  m_audioEnd.reset();
  m_atStart = false;
  const bool needPicture = m_videoInfo.has_value() && m_wantVideo;
  std::size_t soundBytes = 0;
  m_demuxer->SetPacketBudget(m_limits.packetsToFirstFrame);
  HRESULT hr = S_OK;
  for (;;) {
    MediaUnit unit;
    hr = Decode(&unit);
    if (hr != S_OK) break;
    const bool picture = unit.kind == MediaKind::kVideo;
    soundBytes += picture ? 0 : unit.data.size();
    m_readAhead.push_back(std::move(unit));
    if (picture || !needPicture || soundBytes > kReadAheadSoundBytes) break;
  }
  m_demuxer->SetPacketBudget(-1);
  if (FAILED(hr)) return hr;
  m_atStart = true;
  return S_OK;
}

void MediaFile::Select(bool video, bool audio) {
  video = video && m_videoInfo.has_value();
  audio = audio && m_audioFormat.has_value();
  // A stream taken up again was skipped since the start: rewinding must read it afresh.
  if ((video && !m_wantVideo) || (audio && !m_wantAudio)) m_atStart = false;
  m_wantVideo = video;
  m_wantAudio = audio;
  if (m_demuxer) {
    m_demuxer->Select(MediaKind::kVideo, video);
    m_demuxer->Select(MediaKind::kAudio, audio);
  }
}

HRESULT MediaFile::Seek(std::int64_t position) {
  if (m_videoInfo && m_videoInfo->still) {
    m_stillIndex = 0;
    return S_OK;
  }
  position = std::max<std::int64_t>(position, 0);
  m_seekTarget.reset();
  m_videoReachedTarget = m_audioReachedTarget = false;
  m_seekBackoff = 0;
  m_needKeyPicture = false;
  m_heldSound.clear();
  if (position == 0) {
    if (m_atStart && m_demuxer) return S_OK;
    // Opening again is the one way back to the start that every format allows.
    HRESULT hr = OpenDemuxer();
    if (SUCCEEDED(hr)) hr = ReadToFirstFrame();
    return hr;
  }
  m_readAhead.clear();
  m_atStart = false;
  m_videoEnd.reset();
  m_audioEnd.reset();
  HRESULT hr = m_demuxer ? m_demuxer->SeekBefore(position) : E_FAIL;
  if (hr == kStreamInterrupted) return hr;
  m_needKeyPicture = SUCCEEDED(hr);
  if (FAILED(hr)) {
    // A file that can't seek is read from its start up to the position.
    hr = OpenDemuxer();
    if (FAILED(hr)) return hr;
  }
  m_seekTarget = position;
  return S_OK;
}

HRESULT MediaFile::Next(MediaUnit* unit) {
  if (unit == nullptr) return E_POINTER;
  if (m_interrupted.load()) return kStreamInterrupted;
  if (m_videoInfo && m_videoInfo->still) {
    if (!m_wantVideo) return S_FALSE;
    unit->kind = MediaKind::kVideo;
    unit->time = m_stillIndex++ * kStillFrameInterval;
    unit->duration = kStillFrameInterval;
    unit->data.assign(m_still.begin(), m_still.end());
    return S_OK;
  }
  for (;;) {
    if (!m_readAhead.empty()) {
      MediaUnit& front = m_readAhead.front();
      const bool wanted = Wanted(front.kind);
      if (wanted) std::swap(*unit, front);
      m_readAhead.pop_front();
      if (!wanted) continue;
    } else {
      if (!m_demuxer) return S_FALSE;
      const HRESULT hr = Decode(unit);
      if (hr != S_OK) return hr;
    }
    m_atStart = false;
    if (!m_seekTarget) return S_OK;
    const bool picture = unit->kind == MediaKind::kVideo;
    if (picture && m_needKeyPicture) {
      if (!unit->key) continue;  // decoded from a reference the seek skipped
      m_needKeyPicture = false;
    }
    if (picture && !m_videoReachedTarget && (!m_lastTimeKnown || unit->time > *m_seekTarget + unit->duration / 2) &&
        m_seekBackoff < (kFirstSeekBackoff << kSeekTries)) {
      // Landed past the position (formats whose seeking is coarse): start earlier.
      const HRESULT hr = SeekEarlier();
      if (FAILED(hr)) return hr;
      continue;
    }
    if (BeforeSeekTarget(unit)) continue;
    if (!picture && m_wantVideo && !m_videoReachedTarget) {
      // Sound waits for the picture, which may yet need an earlier start.
      m_heldSound.push_back(std::move(*unit));
      *unit = MediaUnit{};
      if (m_heldSound.size() > kMostHeldSound) m_heldSound.pop_front();
      continue;
    }
    if (picture && !m_heldSound.empty()) {
      for (auto it = m_heldSound.rbegin(); it != m_heldSound.rend(); ++it) m_readAhead.push_front(std::move(*it));
      m_heldSound.clear();
    }
    return S_OK;
  }
}

HRESULT MediaFile::SeekEarlier() {
  const std::int64_t target = *m_seekTarget;
  m_seekBackoff = m_seekBackoff == 0 ? kFirstSeekBackoff : m_seekBackoff * 2;
  m_heldSound.clear();
  m_videoEnd.reset();
  m_audioEnd.reset();
  m_audioReachedTarget = false;
  const bool lastTry = m_seekBackoff >= (kFirstSeekBackoff << kSeekTries) || target - m_seekBackoff <= 0;
  HRESULT hr = lastTry ? E_FAIL : m_demuxer->SeekBefore(target - m_seekBackoff);
  if (hr == kStreamInterrupted) return hr;
  m_needKeyPicture = SUCCEEDED(hr);
  if (FAILED(hr)) {
    hr = OpenDemuxer();  // from the start, decoding up to the position
    m_seekBackoff = kFirstSeekBackoff << kSeekTries;
  }
  return hr;
}

HRESULT MediaFile::Decode(MediaUnit* unit) {
  for (;;) {
    MediaKind kind = MediaKind::kVideo;
    const HRESULT hr = m_demuxer->NextFrame(m_frame.get(), &kind);
    if (hr != S_OK) return hr;
    const bool picture = kind == MediaKind::kVideo;
    const HRESULT converted =
        picture ? m_pictures->Convert(*m_frame, &unit->data) : m_sound->Convert(*m_frame, &unit->data);
    const std::optional<std::int64_t> time = m_demuxer->TimeOf(*m_frame, kind);
    unit->key = m_frame->key_frame != 0 || m_frame->pict_type == AV_PICTURE_TYPE_I;
    av_frame_unref(m_frame.get());
    if (FAILED(converted) || unit->data.empty()) continue;  // a frame that can't be converted is skipped
    unit->kind = kind;
    if (picture) {
      unit->duration = m_videoInfo->frameInterval;
    } else {
      const auto samples = static_cast<std::int64_t>(unit->data.size() / static_cast<std::size_t>(m_audioFormat->BlockAlign()));
      unit->duration = samples * kHundredNsPerSecond / m_audioFormat->sampleRate;
    }
    Stamp(unit, time);
    return S_OK;
  }
}

void MediaFile::Stamp(MediaUnit* unit, std::optional<std::int64_t> time) {
  std::optional<std::int64_t>& end = unit->kind == MediaKind::kVideo ? m_videoEnd : m_audioEnd;
  m_lastTimeKnown = time.has_value() || end.has_value();  // its own time, or one after a unit that had
  std::int64_t at = time.value_or(end.value_or(m_seekTarget.value_or(0)));
  if (end && (at > *end + kLargestJump || at < *end - kLargestJump)) at = *end;
  unit->time = at;
  end = at + unit->duration;
}

bool MediaFile::BeforeSeekTarget(MediaUnit* unit) {
  if (!m_seekTarget) return false;
  const std::int64_t target = *m_seekTarget;
  if (unit->kind == MediaKind::kVideo) {
    if (m_videoReachedTarget) return false;
    // The picture nearest to the position is the first one shown.
    if (unit->time < target - unit->duration / 2) return true;
    m_videoReachedTarget = true;
    return false;
  }
  if (m_audioReachedTarget) return false;
  if (unit->time + unit->duration <= target) return true;
  if (unit->time < target) {
    const auto block = static_cast<std::int64_t>(m_audioFormat->BlockAlign());
    const std::int64_t skipped = (target - unit->time) * m_audioFormat->sampleRate / kHundredNsPerSecond;
    const auto bytes = static_cast<std::size_t>(std::min<std::int64_t>(skipped * block, static_cast<std::int64_t>(unit->data.size())));
    unit->data.erase(unit->data.begin(), unit->data.begin() + static_cast<std::ptrdiff_t>(bytes));
    unit->duration -= target - unit->time;
    unit->time = target;
    if (unit->data.empty()) return true;
  }
  m_audioReachedTarget = true;
  return false;
}

}  // namespace vexmira::devices
