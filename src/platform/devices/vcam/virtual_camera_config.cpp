/*
 * Parses the camera variable into destinations and turns them into what is opened and what entry
 * is listed. ParseVirtualCameraConfig splits on commas, trims blanks around each item and stops at
 * the first bad item with a message. ResolveDestinations expands auto according to what was found
 * present, and VirtualCameraEntryFor picks the entry from the resolved list. At each step AddOnce
 * drops repeats and keeps the first position.
 */
#include "platform/devices/vcam/virtual_camera_config.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Kind = VirtualCameraDestination::Kind;

std::optional<std::string_view> AfterPrefix(std::string_view value, std::string_view prefix) {
  // A prefix match only: "v4l2:" on "v4l2:/dev/video3" leaves "/dev/video3".
  if (value.substr(0, prefix.size()) != prefix) return std::nullopt;
  return value.substr(prefix.size());
}

std::string_view Trimmed(std::string_view text) {
  // Only spaces and tabs at the ends are removed; blanks inside an item stay, so they remain part
  // of a path.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Error(const std::string& what) { return std::string(kVirtualCameraVariable) + ": " + what; }

constexpr const char* kChoices =
    "(expected auto, none, or a comma-separated list of v4l2:/dev/videoN, pipewire, fifo:PATH, records:PATH)";

// One item of the list, or an error text.
std::optional<VirtualCameraDestination> ParseItem(std::string_view item, std::string* error) {
  if (item == "auto") return VirtualCameraDestination{Kind::Auto, {}};
  if (item == "pipewire") return VirtualCameraDestination{Kind::PipeWire, {}};
  // Prefixes match case-sensitively and everything after the colon is the path; "fifo:" alone
  // fails as needing a path.
  const std::pair<std::string_view, Kind> withPath[] = {
      {"v4l2:", Kind::V4l2}, {"fifo:", Kind::Y4mStream}, {"records:", Kind::RecordStream}};
  for (const auto& [prefix, kind] : withPath) {
    if (auto path = AfterPrefix(item, prefix)) {
      if (path->empty()) {
        *error = Error(std::string(prefix) + " needs a path");
        return std::nullopt;
      }
      return VirtualCameraDestination{kind, std::string(*path)};
    }
  }
  *error = Error("unknown value \"" + std::string(item) + "\" " + kChoices);
  return std::nullopt;
}

void AddOnce(std::vector<VirtualCameraDestination>* list, VirtualCameraDestination destination) {
  // Uses the destination's operator==, so an item equal to one already listed is dropped and the
  // first position is kept.
  if (std::find(list->begin(), list->end(), destination) == list->end()) list->push_back(std::move(destination));
}

}  // namespace

VirtualCameraConfigResult ParseVirtualCameraConfig(std::string_view value) {
  const std::string_view whole = Trimmed(value);
  // An unset or blank variable gives a default config rather than an error.
  if (whole.empty()) return {VirtualCameraConfig(), {}};
  if (whole == "none") return {VirtualCameraConfig(Kind::None), {}};
  std::vector<VirtualCameraDestination> list;
  std::string_view rest = whole;
  for (;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = Trimmed(rest.substr(0, comma));
    // A doubled or trailing comma gives an empty item: "auto," fails after taking auto, because
    // the rest is empty.
    if (item.empty()) return {std::nullopt, Error("empty entry in \"" + std::string(value) + "\" " + kChoices)};
    // "none" is accepted only as the whole value; inside a list the value is rejected.
    if (item == "none") return {std::nullopt, Error("none cannot be combined with other destinations")};
    std::string error;
    std::optional<VirtualCameraDestination> destination = ParseItem(item, &error);
    if (!destination) return {std::nullopt, error};
    AddOnce(&list, std::move(*destination));
    // With no comma left, substr took the rest whole as the last item.
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return {VirtualCameraConfig(std::move(list)), {}};
}

VirtualCameraConfigResult VirtualCameraConfigFromEnvironment() {
  const char* value = std::getenv(kVirtualCameraVariable);
  return ParseVirtualCameraConfig(value ? value : "");
}

std::vector<VirtualCameraDestination> ResolveDestinations(const VirtualCameraConfig& config,
                                                          const PresentDestinations& present) {
  std::vector<VirtualCameraDestination> resolved;
  for (const VirtualCameraDestination& destination : config.destinations) {
    switch (destination.kind) {
      case Kind::None: break;
      case Kind::Auto:
        // Auto always adds a loopback found by label, whether or not the node is present now;
        // PipeWire is added only when the daemon answered. "auto" with a daemon gives v4l2 by
        // label, then pipewire.
        AddOnce(&resolved, {Kind::V4l2, {}});
        if (present.pipeWire) AddOnce(&resolved, {Kind::PipeWire, {}});
        break;
      default: AddOnce(&resolved, destination); break;
    }
  }
  return resolved;
}

std::optional<std::string> VirtualCameraEntryFor(const std::vector<VirtualCameraDestination>& destinations,
                                                 const PresentDestinations& present) {
  // Only a V4l2 destination searched by label counts; one given by path is listed below under its
  // path.
  const bool labelledLoopbackUsed = present.labelledLoopback && std::any_of(destinations.begin(), destinations.end(), [](const auto& d) {
    return d.kind == Kind::V4l2 && d.path.empty();
  });
  // The labelled node is listed by the V4L2 backend under its card.
  if (labelledLoopbackUsed) return std::nullopt;
  // The first destination that has an entry wins: "pipewire,fifo:/tmp/a" gives "pipewire". A label
  // search whose node is absent is passed over, so auto without the node but with a daemon gives
  // "pipewire".
  for (const VirtualCameraDestination& destination : destinations) {
    switch (destination.kind) {
      case Kind::V4l2:
        if (!destination.path.empty()) return "v4l2:" + destination.path;
        break;
      case Kind::PipeWire: return std::string("pipewire");
      case Kind::Y4mStream: return "fifo:" + destination.path;
      case Kind::RecordStream: return "records:" + destination.path;
      default: break;
    }
  }
  return std::nullopt;
}
