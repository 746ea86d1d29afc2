#pragma once
// Where the virtual camera "VexmiraBeta" sends the frames it receives,
// chosen by the VEXMIRA_VCAM environment variable: `none`, or a
// comma-separated list of destinations, each used at most once:
//
//   auto (or unset)     every destination that is present: the
//                       v4l2loopback output device whose card label is
//                       "VexmiraBeta" (looked up again for every new graph;
//                       frames go nowhere while there is none) and the
//                       PipeWire camera node when a PipeWire daemon is
//                       reachable at start-up
//   v4l2:/dev/videoN    that v4l2loopback output device
//   pipewire            a PipeWire camera node "VexmiraBeta"
//   fifo:PATH           a YUV4MPEG2 stream (4:2:0) to a named pipe or a file
//                       that ffmpeg and players read directly
//   records:PATH        the exact bytes received: every format block and
//                       every frame, as tagged records (see record_stream_sink.h)
//   none                no virtual camera at all (alone)
//
// Blanks around the commas are ignored; paths are taken as written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VirtualCameraDestination {
  enum class Kind {
    None,          // only in a single-destination config: no camera
    Auto,          // resolved at start-up (see ResolveAutoDestination)
    V4l2,          // path, or empty: the device labelled "VexmiraBeta"
    PipeWire,
    Y4mStream,     // path
    RecordStream,  // path
  };
  Kind kind = Kind::Auto;
  std::string path;

  friend bool operator==(const VirtualCameraDestination&, const VirtualCameraDestination&) = default;
};

struct VirtualCameraConfig {
  using Kind = VirtualCameraDestination::Kind;

  VirtualCameraConfig() : destinations{{Kind::Auto, {}}} {}
  // A single destination; Kind::None gives no destination at all.
  VirtualCameraConfig(Kind kind, std::string path = {}) {
    if (kind != Kind::None) destinations.push_back({kind, std::move(path)});
  }
  explicit VirtualCameraConfig(std::vector<VirtualCameraDestination> list) : destinations(std::move(list)) {}

  bool None() const { return destinations.empty(); }

  std::vector<VirtualCameraDestination> destinations;  // in the order given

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

// What `auto` finds present.
struct PresentDestinations {
  bool labelledLoopback = false;  // a V4L2 output node labelled "VexmiraBeta"
  bool pipeWire = false;          // a PipeWire daemon answers
};

// The destinations a config stands for once `auto` is replaced by what is
// present: the loopback looked up by label (always: it is looked up again
// for every graph, so a module loaded later is found) and the PipeWire node
// when a daemon answered. Duplicates keep their first place.
std::vector<VirtualCameraDestination> ResolveDestinations(const VirtualCameraConfig& config,
                                                          const PresentDestinations& present);

// The device entry the program finds its camera by, when no device node
// will carry the label: the text after "vcam:" for the first destination
// that needs one, or nothing when the loopback labelled "VexmiraBeta" lists
// itself (or there is no destination).
std::optional<std::string> VirtualCameraEntryFor(const std::vector<VirtualCameraDestination>& destinations,
                                                 const PresentDestinations& present);
