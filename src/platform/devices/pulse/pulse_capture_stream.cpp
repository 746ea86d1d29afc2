#include "platform/devices/pulse/pulse_capture_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/devices/video_device.h"

namespace vexmira::devices {
namespace {

// What a reader that falls behind may have waiting, on the server and here,
// before the oldest sound is dropped: a live preview would rather lose sound
// than lag further. Generous, because some sources (virtual ones, some
// Bluetooth and network ones) deliver in bursts of up to two seconds.
constexpr int kMostSecondsKept = 4;

}  // namespace

HRESULT PulseCaptureStream::Open(const PulseEndpoint& endpoint, const std::string& source, const AudioFormat& format,
                                 std::size_t blockBytes, std::unique_ptr<AudioStream>* stream, std::string* error) {
  if (stream == nullptr || error == nullptr) return E_POINTER;
  const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(format.sampleRate),
                            static_cast<std::uint8_t>(format.channels)};
  if (format.bitsPerSample != 16 || !pa_sample_spec_valid(&spec) || blockBytes == 0 ||
      blockBytes % pa_frame_size(&spec) != 0) {
    *error = "unsupported capture format";
    return E_INVALIDARG;
  }
  const auto deadline = PulseClient::Clock::now() + endpoint.timeout;
  std::unique_ptr<PulseClient> client = PulseClient::Connect(endpoint, error);
  if (!client) return E_FAIL;
  PulseStreamHandle record(pa_stream_new(client->Context(), "Vexmira capture", &spec, nullptr));
  if (!record) {
    *error = "cannot make a record stream: " + client->LastError();
    return E_FAIL;
  }
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<std::uint32_t>(pa_bytes_per_second(&spec) * kMostSecondsKept);
  attributes.fragsize = static_cast<std::uint32_t>(blockBytes);
  attributes.tlength = attributes.prebuf = attributes.minreq = static_cast<std::uint32_t>(-1);
  // The stream stays on the source the user chose: when that source goes
  // away the stream ends, as a camera's does when it is unplugged, instead
  // of the server moving it to some other microphone.
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
  if (pa_stream_connect_record(record.get(), source.c_str(), &attributes, flags) < 0) {
    *error = "cannot record from " + source + ": " + client->LastError();
    return E_FAIL;
  }
  pa_stream* raw = record.get();
  const PulseClient::Outcome outcome =
      client->RunUntil([raw] { return pa_stream_get_state(raw) != PA_STREAM_CREATING; }, deadline);
  if (pa_stream_get_state(raw) != PA_STREAM_READY) {
    *error = "cannot record from " + source + ": " +
             (outcome == PulseClient::Outcome::kTimedOut ? std::string("no answer in time") : client->LastError());
    return E_FAIL;
  }
  stream->reset(new PulseCaptureStream(std::move(client), std::move(record), blockBytes, attributes.maxlength));
  return S_OK;
}

PulseCaptureStream::PulseCaptureStream(std::unique_ptr<PulseClient> client, PulseStreamHandle stream,
                                       std::size_t blockBytes, std::size_t mostKept)
    : m_client(std::move(client)), m_stream(std::move(stream)), m_blockBytes(blockBytes),
      m_mostKept(std::max(mostKept / blockBytes, std::size_t{1}) * blockBytes) {}

// Moves what the server has delivered into m_pending; false when the stream broke.
bool PulseCaptureStream::TakeArrived() {
  for (;;) {
    const void* data = nullptr;
    std::size_t bytes = 0;
    if (pa_stream_peek(m_stream.get(), &data, &bytes) < 0) return false;
    if (bytes == 0) break;  // nothing more for now
    if (data == nullptr) {
      m_pending.insert(m_pending.end(), bytes, BYTE{0});  // a gap: silence in its place
    } else {
      const auto* first = static_cast<const BYTE*>(data);
      m_pending.insert(m_pending.end(), first, first + bytes);
    }
    pa_stream_drop(m_stream.get());
  }
  if (m_pending.size() > m_mostKept) {
    // Keep the newest sound, cut at a block boundary so frames stay aligned.
    const std::size_t excess = (m_pending.size() - m_mostKept + m_blockBytes - 1) / m_blockBytes * m_blockBytes;
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(excess));
  }
  return true;
}

HRESULT PulseCaptureStream::NextBlock(std::span<BYTE> out, std::size_t* length) {
  if (length == nullptr) return E_POINTER;
  *length = 0;
  if (out.size() < m_blockBytes) return E_INVALIDARG;
  pa_stream* stream = m_stream.get();
  for (;;) {
    if (m_interrupted.load()) return kStreamInterrupted;
    if (!TakeArrived()) return E_FAIL;
    if (m_pending.size() >= m_blockBytes) break;
    const PulseClient::Outcome outcome = m_client->RunUntil(
        [stream] {
          const std::size_t readable = pa_stream_readable_size(stream);
          return readable == static_cast<std::size_t>(-1) || readable > 0 ||
                 !PA_STREAM_IS_GOOD(pa_stream_get_state(stream));
        },
        std::nullopt, &m_interrupted);
    if (outcome == PulseClient::Outcome::kInterrupted) return kStreamInterrupted;
    if (outcome != PulseClient::Outcome::kDone || pa_stream_get_state(stream) != PA_STREAM_READY) return E_FAIL;
  }
  std::memcpy(out.data(), m_pending.data(), m_blockBytes);
  m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_blockBytes));
  *length = m_blockBytes;
  return S_OK;
}

void PulseCaptureStream::Interrupt() {
  m_interrupted.store(true);
  m_client->Wakeup();
}

}  // namespace vexmira::devices
