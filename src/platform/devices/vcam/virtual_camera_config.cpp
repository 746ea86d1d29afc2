#include "platform/devices/vcam/virtual_camera_config.h"

#include <cstdlib>

namespace {

std::optional<std::string_view> AfterPrefix(std::string_view value, std::string_view prefix) {
  if (value.substr(0, prefix.size()) != prefix) return std::nullopt;
  return value.substr(prefix.size());
}

}  // namespace

VirtualCameraConfigResult ParseVirtualCameraConfig(std::string_view value) {
  using Kind = VirtualCameraConfig::Kind;
  if (value.empty() || value == "auto") return {VirtualCameraConfig{Kind::Auto, {}}, {}};
  if (value == "none") return {VirtualCameraConfig{Kind::None, {}}, {}};
  const std::pair<std::string_view, Kind> withPath[] = {
      {"v4l2:", Kind::V4l2}, {"fifo:", Kind::Y4mStream}, {"records:", Kind::RecordStream}};
  for (const auto& [prefix, kind] : withPath) {
    if (auto path = AfterPrefix(value, prefix)) {
      if (path->empty()) return {std::nullopt, std::string(kVirtualCameraVariable) + ": " + std::string(prefix) + " needs a path"};
      return {VirtualCameraConfig{kind, std::string(*path)}, {}};
    }
  }
  return {std::nullopt, std::string(kVirtualCameraVariable) + ": unknown value \"" + std::string(value) +
                            "\" (expected auto, none, v4l2:/dev/videoN, fifo:PATH or records:PATH)"};
}

VirtualCameraConfigResult VirtualCameraConfigFromEnvironment() {
  const char* value = std::getenv(kVirtualCameraVariable);
  return ParseVirtualCameraConfig(value ? value : "");
}
