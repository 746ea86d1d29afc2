#pragma once
// Where the virtual camera "VexmiraBeta" sends the frames it receives,
// chosen by the VEXMIRA_VCAM environment variable:
//
//   auto (or unset)     the v4l2loopback output device whose card label is
//                       "VexmiraBeta", looked up again for every new graph;
//                       frames go nowhere while there is none
//   v4l2:/dev/videoN    that v4l2loopback output device
//   fifo:PATH           a YUV4MPEG2 stream (4:2:0) to a named pipe or a file
//                       that ffmpeg and players read directly
//   records:PATH        the exact bytes received: every format block and
//                       every frame, as tagged records (see record_stream_sink.h)
//   none                no virtual camera at all

#include <optional>
#include <string>
#include <string_view>

struct VirtualCameraConfig {
  enum class Kind { None, Auto, V4l2, Y4mStream, RecordStream };
  Kind kind = Kind::Auto;
  std::string path;  // for V4l2, Y4mStream and RecordStream

  friend bool operator==(const VirtualCameraConfig&, const VirtualCameraConfig&) = default;
};

inline constexpr const char* kVirtualCameraVariable = "VEXMIRA_VCAM";
inline constexpr const char* kVirtualCameraLabel = "VexmiraBeta";

struct VirtualCameraConfigResult {
  std::optional<VirtualCameraConfig> config;
  std::string error;  // set when config is empty
};

// Parses one value of VEXMIRA_VCAM; an empty value means auto.
VirtualCameraConfigResult ParseVirtualCameraConfig(std::string_view value);

// Reads VEXMIRA_VCAM from the environment.
VirtualCameraConfigResult VirtualCameraConfigFromEnvironment();
