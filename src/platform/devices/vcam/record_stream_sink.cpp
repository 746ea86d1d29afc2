/*
 * Writes the camera's format block and frames as tagged records onto a StreamOutput. Configure
 * keeps the format and writes it at once when a stream is already open. Write opens the stream
 * when needed and, when it has just begun, writes the kept format first, so every new stream
 * starts with a format record.
 */
#include "platform/devices/vcam/record_stream_sink.h"

#include <cstring>

namespace {

// Least significant byte first: 640 goes out as 80 02 00 00.
void PutLittleEndian(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

bool RecordStreamSink::WriteRecord(const char (&tag)[4], const void* payload, std::size_t size) {
  std::uint8_t header[8];
  std::memcpy(header, tag, 4);
  PutLittleEndian(header + 4, static_cast<std::uint32_t>(size));
  // The payload is written only after the whole header went out; a failed write has already closed
  // the stream.
  return m_output.Write(header, sizeof(header)) && m_output.Write(payload, size);
}

bool RecordStreamSink::WriteFormatRecord() {
  std::uint8_t block[12];
  // The int32 values keep their two's-complement bytes through the cast, so a height of -480 is
  // written as 20 FE FF FF.
  PutLittleEndian(block, static_cast<std::uint32_t>(m_format.announcedWidth));
  PutLittleEndian(block + 4, static_cast<std::uint32_t>(m_format.announcedHeight));
  PutLittleEndian(block + 8, static_cast<std::uint32_t>(m_format.announcedLength));
  return WriteRecord(kFormatRecordTag, block, sizeof(block));
}

HRESULT RecordStreamSink::Configure(const CameraFrameFormat& format) {
  m_format = format;
  bool started = false;
  if (!m_output.EnsureOpen(&started)) return S_OK;  // no reader yet: the format goes with the first frame taken
  return WriteFormatRecord() ? S_OK : S_FALSE;
}

HRESULT RecordStreamSink::Write(ReceivedFrame& frame) {
  bool started = false;
  if (!m_output.EnsureOpen(&started)) return S_FALSE;
  if (started && !WriteFormatRecord()) return E_FAIL;
  return WriteRecord(kFrameRecordTag, frame.Bytes(), frame.Size()) ? S_OK : E_FAIL;
}
