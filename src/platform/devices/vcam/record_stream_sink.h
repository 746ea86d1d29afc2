#pragma once
// Sends exactly what the virtual camera receives, for tools and tests
// that need the bytes themselves. The stream is a sequence of records:
//
//   tag     4 bytes ASCII
//   size    uint32, little-endian: bytes of the payload
//   payload
//
// "VXFM": the 12-byte format block as the camera received it (width,
//         height, buffer length; int32 little-endian, height negative for
//         top-down rows). One per graph, before its frames, and again at
//         the start of every new stream (a new reader of a named pipe).
// "VXFR": one frame, the BGR24 bytes as received (rows as the format says).

#include <cstdint>
#include <string>

#include "platform/devices/vcam/frame_sink.h"
#include "platform/devices/vcam/stream_output.h"

inline constexpr char kFormatRecordTag[4] = {'V', 'X', 'F', 'M'};
inline constexpr char kFrameRecordTag[4] = {'V', 'X', 'F', 'R'};

class RecordStreamSink final : public FrameSink {
 public:
  explicit RecordStreamSink(std::string path) : m_output(std::move(path)) {}

  HRESULT Configure(const CameraFrameFormat& format) override;
  // S_FALSE when no reader is there to take the frame.
  HRESULT Write(ReceivedFrame& frame) override;

 private:
  bool WriteRecord(const char (&tag)[4], const void* payload, std::size_t size);
  bool WriteFormatRecord();

  StreamOutput m_output;
  CameraFrameFormat m_format;
};
