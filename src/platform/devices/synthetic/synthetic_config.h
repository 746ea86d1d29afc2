#pragma once
// The description of synthetic devices, read from the JSON file named by
// VEXMIRA_DEVICES. The file format is described in README.md beside this
// header.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/devices/audio_device.h"
#include "platform/devices/device_controls.h"
#include "platform/devices/video_device.h"
#include "platform/devices/video_format.h"

namespace vexmira::devices {

enum class PictureKind { kTestPattern, kSolid, kImage };

struct SyntheticPicture {
  PictureKind kind = PictureKind::kTestPattern;
  BYTE red = 0, green = 0, blue = 0;  // kSolid
  std::string imagePath;              // kImage, resolved against the file's folder
};

// One picture control of a synthetic amplifier.
struct SyntheticControl {
  DeviceControl control;
  LONG value = 0;     // the value before anyone sets it
  bool setFails = false;
};

struct SyntheticVideoConfig {
  std::optional<std::string> description;
  std::optional<std::string> friendlyName;
  bool propertiesUnreadable = false;
  bool bindFails = false;
  bool busy = false;
  bool setFormatFails = false;
  std::vector<PinLayout> pins;
  std::vector<VideoCapability> capabilities;
  std::size_t defaultCapability = 0;
  bool hasProcAmp = false;
  std::vector<SyntheticControl> controls;  // the amplifier's, then any others
  std::optional<CrossbarLayout> crossbar;
  LONG crossbarRoute = 0;
  bool propertyPages = false;
  SyntheticPicture picture;
  std::optional<std::int64_t> frameCount;  // a finite source that can seek
};

struct SyntheticAudioConfig {
  std::optional<std::string> description;
  std::optional<std::string> friendlyName;
  bool propertiesUnreadable = false;
  bool bindFails = false;
  bool busy = false;
  AudioFormat format;
  int toneHz = 0;  // 0: silence
};

struct SyntheticConfig {
  bool realDevices = true;  // list the real devices after these
  std::vector<SyntheticVideoConfig> video;
  std::vector<SyntheticAudioConfig> audio;
};

// Reads a configuration from JSON text. Relative image paths are resolved
// against `baseDirectory`. On failure returns E_INVALIDARG and a message
// naming the place of the fault, e.g. "video[0].formats[1].width: expected
// a positive integer".
HRESULT ParseSyntheticConfig(std::string_view json, const std::string& baseDirectory, SyntheticConfig* config,
                             std::string* error);

// Reads the file at `path`; the message of a failure starts with the path.
HRESULT LoadSyntheticConfigFile(const std::string& path, SyntheticConfig* config, std::string* error);

// The amplifier's control number for a picture control of a synthetic device.
constexpr std::uint32_t SyntheticPictureControlId(PictureControl control) {
  return 1 + static_cast<std::uint32_t>(control);
}

}  // namespace vexmira::devices
