/*
 * Plays renderer sound on a PulseAudio playback stream that Write makes lazily through
 * EnsureStream. EnsureStream connects, creates the stream and waits for it to become ready.
 * WriteFrames only ever receives whole frames, because Write keeps the first bytes of a split
 * frame in m_partial until the rest arrives. Every failure goes through Fail, which drops the
 * stream, the client and the partial frame, and holds off reconnecting for two seconds.
 */
#include "platform/devices/pulse/pulse_audio_output.h"

#include <algorithm>
#include <cstdio>

namespace vexmira::devices {
namespace {

using namespace std::chrono_literals;

constexpr auto kLatency = 100ms;
constexpr auto kRoomGrace = 250ms;
constexpr auto kRetryAfter = 2s;

pa_sample_spec SpecOf(const WAVEFORMATEX& format) {
  // Channel counts above 255 are clamped to fit the spec's byte; pa_sample_spec_valid later
  // decides whether the spec is usable.
  return pa_sample_spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(format.nSamplesPerSec),
                        static_cast<std::uint8_t>(std::min<WORD>(format.nChannels, 255))};
}

}  // namespace

PulseAudioOutput::PulseAudioOutput(PulseEndpoint endpoint, const WAVEFORMATEX& format)
    : m_endpoint(std::move(endpoint)), m_spec(SpecOf(format)) {}

void PulseAudioOutput::Fail(const std::string& why) {
  if (!m_reported) std::fprintf(stderr, "vexmira: PulseAudio: no sound output: %s\n", why.c_str());
  m_reported = true;
  // The stream is reset before the client it was made from.
  m_stream.reset();
  m_client.reset();
  m_partial.clear();
  m_retryAt = PulseClient::Clock::now() + kRetryAfter;
}

bool PulseAudioOutput::EnsureStream() {
  if (m_stream) return true;
  if (PulseClient::Clock::now() < m_retryAt) return false;
  if (!pa_sample_spec_valid(&m_spec)) {
    if (!m_reported) std::fprintf(stderr, "vexmira: PulseAudio: no sound output: unsupported format\n");
    m_reported = true;
    // An invalid spec cannot become valid, so retrying is put off for good and this output stays
    // silent.
    m_retryAt = PulseClient::Clock::time_point::max();
    return false;
  }
  // One deadline covers connecting, making the stream and waiting for it to be ready.
  const auto deadline = PulseClient::Clock::now() + m_endpoint.timeout;
  std::string error;
  m_client = PulseClient::Connect(m_endpoint, &error);
  if (!m_client) {
    Fail(error);
    return false;
  }
  m_stream.reset(pa_stream_new(m_client->Context(), "Vexmira preview", &m_spec, nullptr));
  if (!m_stream) {
    Fail("cannot make a playback stream: " + m_client->LastError());
    return false;
  }
  pa_buffer_attr attributes{};
  // The target buffer holds 100 ms: at 48000 Hz stereo with 4-byte frames, that is 19200 bytes.
  attributes.tlength = static_cast<std::uint32_t>(
      pa_usec_to_bytes(std::chrono::duration_cast<std::chrono::microseconds>(kLatency).count(), &m_spec));
  // The value -1 leaves these sizes to the server.
  attributes.maxlength = attributes.prebuf = attributes.minreq = attributes.fragsize = static_cast<std::uint32_t>(-1);
  if (pa_stream_connect_playback(m_stream.get(), nullptr, &attributes, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
    Fail("cannot play: " + m_client->LastError());
    return false;
  }
  pa_stream* raw = m_stream.get();
  const PulseClient::Outcome outcome =
      m_client->RunUntil([raw] { return pa_stream_get_state(raw) != PA_STREAM_CREATING; }, deadline);
  // The stream left the creating state for something other than ready, or the wait ran out first.
  if (pa_stream_get_state(raw) != PA_STREAM_READY) {
    Fail(outcome == PulseClient::Outcome::kTimedOut ? "the sound server did not open the stream in time"
                                                    : "cannot play: " + m_client->LastError());
    return false;
  }
  return true;
}

void PulseAudioOutput::Write(std::span<const BYTE> pcm) {
  if (pcm.empty() || !EnsureStream()) return;
  const std::size_t frame = pa_frame_size(&m_spec);
  // Nothing is held over and the samples are whole frames, so they are written straight from the
  // caller's span without copying.
  if (m_partial.empty() && pcm.size() % frame == 0) {
    WriteFrames(pcm);
    return;
  }
  m_partial.insert(m_partial.end(), pcm.begin(), pcm.end());
  // Splits the joined bytes at the last frame boundary: with 4-byte frames, 2 held bytes plus 7
  // new ones give 8 to write and 1 to keep.
  const std::size_t whole = m_partial.size() / frame * frame;
  std::vector<BYTE> rest(m_partial.begin() + static_cast<std::ptrdiff_t>(whole), m_partial.end());
  m_partial.resize(whole);
  std::vector<BYTE> frames = std::move(m_partial);
  m_partial = std::move(rest);
  if (!frames.empty()) WriteFrames(frames);
}

void PulseAudioOutput::WriteFrames(std::span<const BYTE> frames) {
  pa_stream* stream = m_stream.get();
  const std::size_t frame = pa_frame_size(&m_spec);
  const auto length = std::chrono::microseconds(pa_bytes_to_usec(frames.size(), &m_spec));
  // The wait for room is bounded by the length of the sound plus 250 ms, counted once for the
  // whole call.
  const auto deadline = PulseClient::Clock::now() + length + kRoomGrace;
  std::size_t written = 0;
  while (written < frames.size()) {
    const std::size_t room = pa_stream_writable_size(stream);
    if (room == static_cast<std::size_t>(-1)) {
      Fail("the playback stream broke: " + m_client->LastError());
      return;
    }
    // Rounded down to whole frames, so a partial frame is never sent; room smaller than one frame
    // falls through to the wait below.
    const std::size_t count = std::min(room, frames.size() - written) / frame * frame;
    if (count > 0) {
      if (pa_stream_write(stream, frames.data() + written, count, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
        Fail("the playback stream broke: " + m_client->LastError());
        return;
      }
      written += count;
      continue;
    }
    const PulseClient::Outcome outcome = m_client->RunUntil(
        [stream, frame] {
          return pa_stream_writable_size(stream) >= frame || !PA_STREAM_IS_GOOD(pa_stream_get_state(stream));
        },
        deadline);
    if (outcome == PulseClient::Outcome::kTimedOut) return;  // a stalled sink: the rest is dropped
    if (outcome == PulseClient::Outcome::kFailed || !PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
      Fail("the playback stream broke: " + m_client->LastError());
      return;
    }
  }
}

AudioOutputFactory MakePulseAudioOutputFactory(PulseEndpoint endpoint) {
  // Each output gets its own copy of the endpoint captured by the lambda.
  return [endpoint = std::move(endpoint)](const WAVEFORMATEX& format) -> std::unique_ptr<AudioOutput> {
    return std::make_unique<PulseAudioOutput>(endpoint, format);
  };
}

}  // namespace vexmira::devices
