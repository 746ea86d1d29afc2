/*
 * Reads the JSON that describes synthetic video and audio devices into a SyntheticConfig. The
 * parser walks the document through Node, which pairs each JSON value with its path from "devices"
 * so that a rejection can say where it happened. A rejection throws ConfigFault, which
 * ParseSyntheticConfig turns into E_INVALIDARG and a message, as it does a JSON syntax error. Each
 * section checks its keys against a fixed list, supplies defaults for absent or null keys and
 * checks ranges.
 */
#include "platform/devices/synthetic/synthetic_config.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

namespace vexmira::devices {
namespace {

using Json = nlohmann::json;

// A failed read: the JSON path of the fault and what was wrong there.
struct ConfigFault {
  // Already carries the path, as in "devices.audio[0].channels: expected an integer from 1 to 8".
  std::string message;
};

// Holds a reference to its JSON value, so a Node must not outlive the document; all of them live
// inside ParseSyntheticConfig's try block.
class Node {
 public:
  Node(const Json& value, std::string path) : m_value(value), m_path(std::move(path)) {}

  const Json& Value() const { return m_value; }
  const std::string& Path() const { return m_path; }

  [[noreturn]] void Fail(const std::string& what) const { throw ConfigFault{m_path + ": " + what}; }

  // Rejects any key outside `keys` and reports it at its own path; listed keys may be absent.
  void ExpectObject(std::initializer_list<std::string_view> keys) const {
    if (!m_value.is_object()) Fail("expected an object");
    for (const auto& item : m_value.items()) {
      if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) {
        Child(item.key()).Fail("unknown key");
      }
    }
  }

  // A key set to null counts as absent, so every reader below falls back to its default for it.
  bool Has(const char* key) const { return m_value.contains(key) && !m_value.at(key).is_null(); }
  Node Child(const std::string& key) const { return Node(m_value.at(key), m_path + "." + key); }
  Node Element(std::size_t index) const {
    return Node(m_value.at(index), m_path + "[" + std::to_string(index) + "]");
  }

  bool Bool(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    Node child = Child(key);
    if (!child.m_value.is_boolean()) child.Fail("expected true or false");
    return child.m_value.get<bool>();
  }

  // The value is read as 64-bit before the range check, so 3000000000 is rejected by range instead
  // of being cut down to LONG. The default minimum is written as -2147483647 - 1 because
  // 2147483648 does not fit an int literal before negation.
  LONG Integer(const char* key, LONG fallback, LONG minimum = -2147483647 - 1, LONG maximum = 2147483647) const {
    if (!Has(key)) return fallback;
    Node child = Child(key);
    if (!child.m_value.is_number_integer()) child.Fail("expected an integer");
    const auto value = child.m_value.get<std::int64_t>();
    if (value < minimum || value > maximum) {
      child.Fail("expected an integer from " + std::to_string(minimum) + " to " + std::to_string(maximum));
    }
    return static_cast<LONG>(value);
  }

  std::optional<std::string> OptionalString(const char* key) const {
    if (!Has(key)) return std::nullopt;
    Node child = Child(key);
    if (!child.m_value.is_string()) child.Fail("expected a string or null");
    return child.m_value.get<std::string>();
  }

  // Absent or null gives an empty list; each element's path carries its index, as in
  // devices.video[2].
  std::vector<Node> Array(const char* key) const {
    std::vector<Node> nodes;
    if (!Has(key)) return nodes;
    Node child = Child(key);
    if (!child.m_value.is_array()) child.Fail("expected an array");
    for (std::size_t i = 0; i < child.m_value.size(); ++i) nodes.push_back(child.Element(i));
    return nodes;
  }

  std::string String() const {
    if (!m_value.is_string()) Fail("expected a string");
    return m_value.get<std::string>();
  }

 private:
  const Json& m_value;
  std::string m_path;
};

constexpr LONG kMaxSide = 8192;

// A pin is two words, such as "capture video" or "preview stream"; a missing word reads as empty
// and fails, and a third word is read only to reject it. The pin's name follows from its category
// alone.
PinLayout ParsePin(const Node& node) {
  std::istringstream words(node.String());
  std::string category, kind, extra;
  words >> category >> kind >> extra;
  PinLayout pin;
  if (category == "capture") {
    pin.category = PinCategory::kCapture;
  } else if (category == "preview") {
    pin.category = PinCategory::kPreview;
  } else {
    node.Fail("expected \"capture\" or \"preview\" followed by \"video\", \"interleaved\" or \"stream\"");
  }
  if (kind == "video") {
    pin.kind = StreamKind::kVideo;
  } else if (kind == "interleaved") {
    pin.kind = StreamKind::kInterleaved;
  } else if (kind == "stream") {
    pin.kind = StreamKind::kStream;
  } else {
    node.Fail("expected \"video\", \"interleaved\" or \"stream\" after the category");
  }
  if (!extra.empty()) node.Fail("expected two words, a category and a stream type");
  pin.name = pin.category == PinCategory::kCapture ? "Capture" : "Preview";
  return pin;
}

// Subtype defaults to YUY2; a known name gives its pixel format, a GUID string gives an unknown
// pixel format carrying that GUID. topDown applies only to RGB formats and falls back to the
// device's setting.
VideoCapability ParseFormat(const Node& node, bool deviceTopDown) {
  node.ExpectObject({"subtype", "width", "height", "fps", "minFps", "maxFps", "topDown"});
  VideoFormat format;
  const std::string subtype = node.Has("subtype") ? node.Child("subtype").String() : "YUY2";
  if (auto known = PixelFormatFromName(subtype)) {
    format.pixelFormat = *known;
  } else if (auto guid = ParseGuid(subtype)) {
    format.pixelFormat = PixelFormat::kUnknown;
    format.otherSubtype = *guid;
  } else {
    node.Child("subtype").Fail("unknown subtype \"" + subtype + "\" (a name such as YUY2, RGB24, MJPG, or a GUID)");
  }
  // Checked here because Integer returns its fallback of 0 for an absent key without checking it
  // against 1 to kMaxSide.
  if (!node.Has("width") || !node.Has("height")) node.Fail("a format needs a width and a height");
  format.width = static_cast<int>(node.Integer("width", 0, 1, kMaxSide));
  format.height = static_cast<int>(node.Integer("height", 0, 1, kMaxSide));
  format.topDown = IsRgb(format.pixelFormat) && node.Bool("topDown", deviceTopDown);
  const LONG fps = node.Integer("fps", 30, 1, 1000);
  const LONG maxFps = node.Integer("maxFps", fps, 1, 1000);
  // Defaults: fps 30, maxFps equal to fps, minFps 5 or fps when lower, so "fps": 3 alone gives 3
  // to 3.
  const LONG minFps = node.Integer("minFps", std::min<LONG>(5, fps), 1, 1000);
  // The defaults always satisfy this order, so only explicit values fail here, such as fps 30 with
  // minFps 40.
  if (minFps > fps || fps > maxFps) node.Fail("expected minFps <= fps <= maxFps");
  format.frameInterval = IntervalFromFps(static_cast<int>(fps));
  return VideoCapability::Fixed(format, IntervalFromFps(static_cast<int>(maxFps)),
                                IntervalFromFps(static_cast<int>(minFps)));
}

struct PictureControlName {
  const char* key;
  const char* label;
  PictureControl control;
};

// The order of this table is the order in which controls are added, whatever the order in the
// JSON.
constexpr PictureControlName kPictureControls[] = {
    {"brightness", "Brightness", PictureControl::kBrightness},
    {"contrast", "Contrast", PictureControl::kContrast},
    {"hue", "Hue", PictureControl::kHue},
    {"saturation", "Saturation", PictureControl::kSaturation},
    {"sharpness", "Sharpness", PictureControl::kSharpness},
    {"gamma", "Gamma", PictureControl::kGamma},
    {"colorEnable", "Color Enable", PictureControl::kColorEnable},
    {"whiteBalance", "White Balance", PictureControl::kWhiteBalance},
    {"backlightCompensation", "Backlight Compensation", PictureControl::kBacklightCompensation},
    {"gain", "Gain", PictureControl::kGain},
};

// Defaults: range 0 to 255, step 1, default the midpoint (127 for 0 to 255), value the default.
// The three *Fails keys mark the range or value as unreadable, or make writes fail.
SyntheticControl ParsePictureControl(const Node& node, const PictureControlName& name) {
  node.ExpectObject({"min", "max", "step", "default", "value", "auto", "getRangeFails", "getFails", "setFails"});
  SyntheticControl parsed;
  DeviceControl& control = parsed.control;
  control.id = SyntheticPictureControlId(name.control);
  control.name = name.label;
  control.picture = name.control;
  control.minimum = node.Integer("min", 0);
  control.maximum = node.Integer("max", 255);
  if (control.minimum > control.maximum) node.Fail("expected min <= max");
  control.step = node.Integer("step", 1, 1);
  control.defaultValue = node.Integer("default", (control.minimum + control.maximum) / 2);
  if (control.defaultValue < control.minimum || control.defaultValue > control.maximum) {
    node.Child("default").Fail("expected a value from min to max");
  }
  parsed.value = node.Integer("value", control.defaultValue);
  if (parsed.value < control.minimum || parsed.value > control.maximum) {
    node.Child("value").Fail("expected a value from min to max");
  }
  control.autoCapable = node.Bool("auto", false);
  control.rangeReadable = !node.Bool("getRangeFails", false);
  control.valueReadable = !node.Bool("getFails", false);
  parsed.setFails = node.Bool("setFails", false);
  return parsed;
}

void ParseProcAmp(const Node& node, SyntheticVideoConfig* config) {
  node.ExpectObject({"brightness", "contrast", "hue", "saturation", "sharpness", "gamma", "colorEnable",
                     "whiteBalance", "backlightCompensation", "gain"});
  // An empty procAmp object still gives the device a ProcAmp, with no controls.
  config->hasProcAmp = true;
  for (const auto& name : kPictureControls) {
    if (node.Has(name.key)) config->controls.push_back(ParsePictureControl(node.Child(name.key), name));
  }
}

struct ConnectorName {
  const char* key;
  LONG physicalType;
  const char* label;
};

constexpr ConnectorName kConnectors[] = {
    {"tuner", 1, "Video Tuner"},       {"composite", 2, "Video Composite"}, {"svideo", 3, "Video SVideo"},
    {"rgb", 4, "Video RGB"},           {"component", 5, "Video YRYBY"},     {"serialDigital", 6, "Video Serial Digital"},
    {"parallelDigital", 7, "Video Parallel Digital"},                       {"usb", 11, "Video USB"},
    {"1394", 10, "Video 1394"},        {"scart", 14, "Video SCART"},        {"black", 15, "Video Black"},
};

constexpr LONG kVideoDecoderConnector = 12;

// Each input is a connector key; the only output is the video decoder. route picks an input by
// position: with inputs ["composite", "svideo"] it may be 0 or 1.
void ParseCrossbar(const Node& node, SyntheticVideoConfig* config) {
  node.ExpectObject({"inputs", "route"});
  CrossbarLayout layout;
  for (const Node& input : node.Array("inputs")) {
    const std::string key = input.String();
    const auto* match = std::find_if(std::begin(kConnectors), std::end(kConnectors),
                                     [&](const ConnectorName& c) { return key == c.key; });
    if (match == std::end(kConnectors)) input.Fail("unknown connector \"" + key + "\"");
    layout.inputs.push_back(CrossbarPin{match->physicalType, -1, match->label});
  }
  // Checked before reading route, whose upper bound would otherwise be -1.
  if (layout.inputs.empty()) node.Fail("a crossbar needs at least one input");
  layout.outputs.push_back(CrossbarPin{kVideoDecoderConnector, -1, "Video Decoder Out"});
  config->crossbarRoute = node.Integer("route", 0, 0, static_cast<LONG>(layout.inputs.size()) - 1);
  config->crossbar = std::move(layout);
}

// Reads two hex digits of either case starting at `at`: "#1A80ff" at 1 gives 26. Any other
// character fails with the colour message.
BYTE HexByte(const Node& node, const std::string& text, std::size_t at) {
  auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    node.Fail("expected a colour as \"#RRGGBB\"");
  };
  return static_cast<BYTE>(digit(text[at]) * 16 + digit(text[at + 1]));
}

// Kind defaults to pattern. A solid is black without a colour; a relative image path is resolved
// against baseDirectory. A count, at least 1, is written to *count only when given.
SyntheticPicture ParsePicture(const Node& node, const std::string& baseDirectory, std::optional<std::int64_t>* count) {
  node.ExpectObject({"kind", "color", "image", "count"});
  SyntheticPicture picture;
  const std::string kind = node.Has("kind") ? node.Child("kind").String() : "pattern";
  if (kind == "pattern") {
    picture.kind = PictureKind::kTestPattern;
  } else if (kind == "solid") {
    picture.kind = PictureKind::kSolid;
    const Node color = node.Has("color") ? node.Child("color") : node;
    const std::string text = node.Has("color") ? color.String() : "#000000";
    if (text.size() != 7 || text[0] != '#') color.Fail("expected a colour as \"#RRGGBB\"");
    picture.red = HexByte(color, text, 1);
    picture.green = HexByte(color, text, 3);
    picture.blue = HexByte(color, text, 5);
  } else if (kind == "image") {
    picture.kind = PictureKind::kImage;
    if (!node.Has("image")) node.Fail("an image picture needs \"image\", the path of the file");
    std::filesystem::path path = node.Child("image").String();
    if (path.is_relative()) path = std::filesystem::path(baseDirectory) / path;
    picture.imagePath = path.string();
  } else {
    node.Child("kind").Fail("expected \"pattern\", \"solid\" or \"image\"");
  }
  if (node.Has("count")) *count = node.Integer("count", 0, 1);
  return picture;
}

// Absent pins give a capture and a preview video pin; absent formats give YUY2 640x480 and 320x240
// at 30 fps, 5 to 30. An explicit empty pins list gives a device with no pins, which may then have
// no formats.
SyntheticVideoConfig ParseVideo(const Node& node, const std::string& baseDirectory) {
  node.ExpectObject({"description", "friendlyName", "unreadable", "bindFails", "busy", "setFormatFails", "pins",
                     "formats", "defaultFormat", "procAmp", "controls", "crossbar", "propertyPages", "frames",
                     "topDown"});
  SyntheticVideoConfig config;
  config.description = node.OptionalString("description");
  config.friendlyName = node.OptionalString("friendlyName");
  config.propertiesUnreadable = node.Bool("unreadable", false);
  config.bindFails = node.Bool("bindFails", false);
  config.busy = node.Bool("busy", false);
  config.setFormatFails = node.Bool("setFormatFails", false);
  if (node.Has("pins")) {
    for (const Node& pin : node.Array("pins")) config.pins.push_back(ParsePin(pin));
  } else {
    config.pins = {PinLayout{PinCategory::kCapture, StreamKind::kVideo, "Capture"},
                   PinLayout{PinCategory::kPreview, StreamKind::kVideo, "Preview"}};
  }
  const bool topDown = node.Bool("topDown", false);
  if (node.Has("formats")) {
    for (const Node& format : node.Array("formats")) config.capabilities.push_back(ParseFormat(format, topDown));
  } else {
    for (auto [w, h] : {std::pair{640, 480}, std::pair{320, 240}}) {
      VideoFormat format{PixelFormat::kYuy2, GUID_NULL, w, h, false, IntervalFromFps(30)};
      config.capabilities.push_back(VideoCapability::Fixed(format, IntervalFromFps(30), IntervalFromFps(5)));
    }
  }
  // The defaults give two formats, so an empty list here means "formats" was given as [], and
  // Child finds it.
  if (config.capabilities.empty() && !config.pins.empty()) node.Child("formats").Fail("a device with pins needs a format");
  // With no formats the upper bound clamps to 0, so defaultFormat may only be 0; with three it
  // ranges from 0 to 2.
  config.defaultCapability = static_cast<std::size_t>(
      node.Integer("defaultFormat", 0, 0, std::max<LONG>(0, static_cast<LONG>(config.capabilities.size()) - 1)));
  if (node.Has("procAmp")) ParseProcAmp(node.Child("procAmp"), &config);
  if (node.Has("crossbar")) ParseCrossbar(node.Child("crossbar"), &config);
  config.propertyPages = node.Bool("propertyPages", false);
  if (node.Has("frames")) config.picture = ParsePicture(node.Child("frames"), baseDirectory, &config.frameCount);
  return config;
}

// Defaults: 44100 Hz, two channels, tone 0 (silence). bitsPerSample accepts only 16, the sample
// size ToneStream writes.
SyntheticAudioConfig ParseAudio(const Node& node) {
  node.ExpectObject({"description", "friendlyName", "unreadable", "bindFails", "busy", "sampleRate", "channels",
                     "bitsPerSample", "tone"});
  SyntheticAudioConfig config;
  config.description = node.OptionalString("description");
  config.friendlyName = node.OptionalString("friendlyName");
  config.propertiesUnreadable = node.Bool("unreadable", false);
  config.bindFails = node.Bool("bindFails", false);
  config.busy = node.Bool("busy", false);
  config.format.sampleRate = static_cast<int>(node.Integer("sampleRate", 44100, 8000, 192000));
  config.format.channels = static_cast<int>(node.Integer("channels", 2, 1, 8));
  config.format.bitsPerSample = static_cast<int>(node.Integer("bitsPerSample", 16, 16, 16));
  config.toneHz = static_cast<int>(node.Integer("tone", 0, 0, 20000));
  return config;
}

}  // namespace

// Syntax errors come back in the JSON library's words, content errors with a path. The result is
// built in a local and moved into *config only on success, so a failure leaves *config as it was;
// `error` may be null.
HRESULT ParseSyntheticConfig(std::string_view json, const std::string& baseDirectory, SyntheticConfig* config,
                             std::string* error) {
  if (config == nullptr) return E_POINTER;
  Json document;
  try {
    document = Json::parse(json.begin(), json.end());
  } catch (const Json::exception& fault) {
    if (error != nullptr) *error = fault.what();
    return E_INVALIDARG;
  }
  try {
    SyntheticConfig parsed;
    const Node root(document, "devices");
    root.ExpectObject({"realDevices", "video", "audio"});
    parsed.realDevices = root.Bool("realDevices", true);
    for (const Node& video : root.Array("video")) parsed.video.push_back(ParseVideo(video, baseDirectory));
    for (const Node& audio : root.Array("audio")) parsed.audio.push_back(ParseAudio(audio));
    *config = std::move(parsed);
    return S_OK;
  } catch (const ConfigFault& fault) {
    if (error != nullptr) *error = fault.message;
    return E_INVALIDARG;
  }
}

// Reads the whole file and parses it with the file's folder as the base for relative image paths;
// a bare file name has an empty parent, so "." is used and paths resolve against the current
// directory.
HRESULT LoadSyntheticConfigFile(const std::string& path, SyntheticConfig* config, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error != nullptr) *error = path + ": cannot be read";
    return HRESULT_FROM_WIN32(2);  // ERROR_FILE_NOT_FOUND
  }
  std::ostringstream text;
  text << file.rdbuf();
  std::string message;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const HRESULT hr = ParseSyntheticConfig(text.str(), folder.empty() ? "." : folder, config, &message);
  // The file's path goes before the parser's message, as in "cfg.json: devices.audio[0].tones:
  // unknown key".
  if (FAILED(hr) && error != nullptr) *error = path + ": " + message;
  return hr;
}

}  // namespace vexmira::devices
