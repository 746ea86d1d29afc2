#pragma once
// The adjustable settings of a device (brightness, exposure, power-line
// frequency...) as its backend reports them, and the inputs it can switch
// between.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace vexmira::devices {

// The picture controls a processing amplifier knows, numbered as the media
// layer's VideoProcAmpProperty numbers them.
enum class PictureControl : int {
  kBrightness = 0,
  kContrast = 1,
  kHue = 2,
  kSaturation = 3,
  kSharpness = 4,
  kGamma = 5,
  kColorEnable = 6,
  kWhiteBalance = 7,
  kBacklightCompensation = 8,
  kGain = 9,
};
inline constexpr int kPictureControlCount = 10;

enum class ControlKind { kInteger, kBoolean, kMenu, kButton };

struct ControlMenuEntry {
  LONG value = 0;
  std::string label;
};

struct DeviceControl {
  std::uint32_t id = 0;  // the backend's own number, stable for the device
  std::string name;
  ControlKind kind = ControlKind::kInteger;
  LONG minimum = 0;
  LONG maximum = 0;
  LONG step = 1;
  LONG defaultValue = 0;
  std::vector<ControlMenuEntry> menu;      // kMenu only
  std::optional<PictureControl> picture;   // set when the amplifier offers this control
  bool autoCapable = false;                // the device can also set it by itself
  bool rangeReadable = true;               // false: asking for its range fails
  bool valueReadable = true;               // false: reading its value fails
};

// A pin of a crossbar: physical connector type numbers are the media
// layer's PhysicalConnectorType values (2 composite, 3 S-Video, 1 tuner,
// 12 video decoder...).
struct CrossbarPin {
  LONG physicalType = 0;
  LONG relatedIndex = -1;  // the audio or video pin that goes with it, or -1
  std::string name;
};

struct CrossbarLayout {
  std::vector<CrossbarPin> inputs;
  std::vector<CrossbarPin> outputs;
};

}  // namespace vexmira::devices
