/*
 * Parses the arguments of embed-resource in one pass. Each option fills EmbedOptions as it is met,
 * and every other word is collected as a positional path. Afterwards the parser checks for exactly
 * one output kind and exactly two paths. On any failure it returns at once with an error message;
 * the options may then be partly filled and should not be used.
 */
#include "embed_options.h"

#include <charconv>
#include <string_view>

#include "embedded_source.h"

const char* const kEmbedUsage =
    "usage: embed-resource [--alpha | --key-colour R,G,B] [--size WxH]\n"
    "                      (--function NAME | --bitmap-file | --png-file) INPUT.png OUTPUT\n";

namespace {

// Whole decimal numbers in [low, high] separated by `separator`.
bool ParseNumbers(std::string_view text, char separator, int low, int high, std::vector<int>& numbers) {
  // Each part between separators must be all digits of one int within range. With 'x', "1920x1080"
  // gives {1920, 1080}, while "1,,2", "1,2," and "+5" fail. The caller checks how many numbers
  // came back.
  numbers.clear();
  while (true) {
    const std::size_t end = text.find(separator);
    const std::string_view part = text.substr(0, end);
    int value = 0;
    const auto [next, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc{} || next != part.data() + part.size() || value < low || value > high)
      return false;
    numbers.push_back(value);
    if (end == std::string_view::npos) return true;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

EmbedOptionsResult ParseEmbedOptions(const std::vector<std::string>& arguments) {
  EmbedOptionsResult result;
  EmbedOptions& options = result.options;
  std::vector<std::string> positional;
  bool kindGiven = false;
  int outputsGiven = 0;
  // Returns the result with its error set; used as return fail(...).
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Says whether a value follows. Options that take a value consume it with ++i.
    const bool hasValue = i + 1 < arguments.size();
    std::vector<int> numbers;
    if (argument == "--alpha") {
      // Any second kind option fails, even the same option given twice.
      if (kindGiven) return fail("--alpha and --key-colour exclude each other");
      kindGiven = true;
      options.encoding.kind = BitmapKind::Alpha;
    } else if (argument == "--key-colour") {
      if (kindGiven) return fail("--alpha and --key-colour exclude each other");
      if (!hasValue || !ParseNumbers(arguments[++i], ',', 0, 255, numbers) || numbers.size() != 3)
        return fail("--key-colour needs R,G,B with each part 0 to 255");
      kindGiven = true;
      options.encoding.kind = BitmapKind::Keyed;
      options.encoding.keyColour = RgbColour{static_cast<std::uint8_t>(numbers[0]),
                                             static_cast<std::uint8_t>(numbers[1]),
                                             static_cast<std::uint8_t>(numbers[2])};
    } else if (argument == "--size") {
      // Width and height must each be 1 to 65535. A later --size replaces an earlier one.
      if (!hasValue || !ParseNumbers(arguments[++i], 'x', 1, 65535, numbers) || numbers.size() != 2)
        return fail("--size needs WIDTHxHEIGHT");
      options.size = PictureSize{numbers[0], numbers[1]};
    } else if (argument == "--function") {
      // The name is checked with IsQualifiedName before it is consumed.
      if (!hasValue || !IsQualifiedName(arguments[i + 1])) return fail("--function needs a C++ name");
      options.function = arguments[++i];
      options.outputKind = EmbedOutput::Source;
      // Each output option is counted, so repeating the same one is also refused.
      ++outputsGiven;
    } else if (argument == "--bitmap-file") {
      options.outputKind = EmbedOutput::BitmapFile;
      ++outputsGiven;
    } else if (argument == "--png-file") {
      options.outputKind = EmbedOutput::PngFile;
      ++outputsGiven;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return fail("unknown option " + argument);
    } else {
      positional.push_back(argument);
    }
  }
  if (outputsGiven == 0) return fail("--function, --bitmap-file or --png-file is missing");
  if (outputsGiven > 1) return fail("--function, --bitmap-file and --png-file exclude each other");
  // Exactly two paths are accepted: the input first, then the output.
  if (positional.size() != 2) return fail("give one input PNG and one output file");
  options.input = positional[0];
  options.output = positional[1];
  return result;
}
