/*
 * Parses vexmira-adjust's arguments into AdjustOptions. Each --name takes its value after '=' or
 * from the next argument. --source is matched against three words, and every other option is
 * looked up in a table of inclusive integer ranges and setters. Parsing stops at the first bad
 * argument with a message, or returns at once on --help; width and height must both appear.
 */
#include "adjust_options.h"

#include <charconv>
#include <functional>
#include <map>
#include <optional>

const char* const kAdjustUsage =
    "Usage: vexmira-adjust --width W --height H [--red N] [--green N] [--blue N]\n"
    "                      [--brightness N] [--contrast N] [--saturation N]\n"
    "                      [--source camera|video|image]\n"
    "\n"
    "Reads raw BGR24 frames of W x H pixels on standard input, adjusts them the way\n"
    "Vexmira adjusts camera frames, and writes them to standard output.\n"
    "\n"
    "  --width, --height   frame size in pixels, 1..16384\n"
    "  --red, --green, --blue\n"
    "                      colour gains, -100..100 (default 0)\n"
    "  --brightness, --contrast\n"
    "                      -100..100 (default 0)\n"
    "  --saturation        0..100 (default 50, unchanged); acts only with --source image\n"
    "  --source            camera (default), video or image: what the frames come from;\n"
    "                      a still image is the one source whose saturation is changed\n"
    "                      in software\n"
    "\n"
    "Example: ffmpeg -i in.mp4 -f rawvideo -pix_fmt bgr24 - |\n"
    "           vexmira-adjust --width 1280 --height 720 --red 20 --contrast 15 |\n"
    "           ffmpeg -f rawvideo -pix_fmt bgr24 -s 1280x720 -r 30 -i - out.mp4\n";

namespace {

// Allows one leading '+', which from_chars alone rejects, and requires the whole text to be the
// number; '', '+', '12x' and values outside int32 give nullopt.
std::optional<std::int32_t> ParseInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Range and setter for one integer option; both ends of the range are allowed.
struct IntegerOption {
  std::int32_t minimum;
  std::int32_t maximum;
  std::function<void(AdjustOptions&, std::int32_t)> store;
};

// Built once on first call; the transparent std::less<> lets names be looked up by string_view
// without building a std::string.
const std::map<std::string, IntegerOption, std::less<>>& IntegerOptions() {
  static const std::map<std::string, IntegerOption, std::less<>> options{
      {"width", {1, 16384, [](AdjustOptions& o, std::int32_t v) { o.width = v; }}},
      {"height", {1, 16384, [](AdjustOptions& o, std::int32_t v) { o.height = v; }}},
      {"red", {-100, 100, [](AdjustOptions& o, std::int32_t v) { o.settings.red = v; }}},
      {"green", {-100, 100, [](AdjustOptions& o, std::int32_t v) { o.settings.green = v; }}},
      {"blue", {-100, 100, [](AdjustOptions& o, std::int32_t v) { o.settings.blue = v; }}},
      {"brightness", {-100, 100, [](AdjustOptions& o, std::int32_t v) { o.settings.brightness.value = v; }}},
      {"contrast", {-100, 100, [](AdjustOptions& o, std::int32_t v) { o.settings.contrast.value = v; }}},
      {"saturation", {0, 100, [](AdjustOptions& o, std::int32_t v) {
                         // Also records that saturation was given, so main can note when it will
                         // have no effect.
                         o.settings.saturation.value = v;
                         o.saturationGiven = true;
                       }}},
  };
  return options;
}

std::optional<SourceKind> ParseSource(std::string_view text) {
  if (text == "camera") return SourceKind::Camera;
  if (text == "video") return SourceKind::Video;
  if (text == "image") return SourceKind::Image;
  return std::nullopt;
}

}  // namespace

AdjustOptionsResult ParseAdjustOptions(const std::vector<std::string>& arguments) {
  AdjustOptionsResult result;
  AdjustOptions& options = result.options;
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  bool widthGiven = false;
  bool heightGiven = false;

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      return result;
    }
    // Anything not starting with '--' is an error, a lone '-' or a bare word included.
    if (argument.substr(0, 2) != "--") return fail("unexpected argument '" + std::string(argument) + "'");
    std::string_view name = argument.substr(2);
    std::optional<std::string> value;
    // '--red=20' splits into name 'red' and value '20'; '--red=' gives an empty value, which then
    // fails as not a number.
    if (const auto equals = name.find('='); equals != std::string_view::npos) {
      value = std::string(name.substr(equals + 1));
      name = name.substr(0, equals);
    }
    // The name is checked before a value is taken, so an unknown option never consumes the next
    // argument.
    const bool known = name == "source" || IntegerOptions().count(name) != 0;
    if (!known) return fail("unknown option '--" + std::string(name) + "'");
    if (!value) {
      if (i + 1 >= arguments.size()) return fail("option '--" + std::string(name) + "' needs a value");
      // The next argument is taken even if it starts with '--', so '--red --green' makes '--green'
      // red's value, which fails as not a number.
      value = arguments[++i];
    }

    if (name == "source") {
      const auto source = ParseSource(*value);
      if (!source) return fail("--source must be camera, video or image, not '" + *value + "'");
      options.source = *source;
      continue;
    }
    // find cannot miss here, since the name was already confirmed to be in the table.
    const IntegerOption& option = IntegerOptions().find(name)->second;
    const auto number = ParseInteger(*value);
    if (!number) return fail("--" + std::string(name) + " needs a whole number, not '" + *value + "'");
    if (*number < option.minimum || *number > option.maximum) {
      return fail("--" + std::string(name) + " " + *value + " is out of range " + std::to_string(option.minimum) +
                  ".." + std::to_string(option.maximum));
    }
    option.store(options, *number);
    // Repeating an option is allowed; the last value stored wins.
    widthGiven |= name == "width";
    heightGiven |= name == "height";
  }
  // Checked only after the loop, so width and height may come in any order.
  if (!widthGiven || !heightGiven) return fail("--width and --height are required");
  return result;
}
