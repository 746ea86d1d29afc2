/*
 * Builds small media files at test time by running the ffmpeg command-line tool, and gets ffmpeg's
 * and ffprobe's own reading of them to compare against. Each command is assembled as one string:
 * Pattern supplies the lavfi test-pattern input, Quoted wraps paths, and Ffmpeg runs the result,
 * judging success only by a zero exit status. The Make functions return the output path, or an
 * empty string when ffmpeg fails. TopDown, MeanDifference and IsClosestPicture let a test match a
 * picture it decoded itself against the list that ReferencePictures returns.
 */
#include "media_fixtures.h"

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>

namespace vexmira::devices::testing {
namespace {

// Runs `command` through the shell and collects only its standard output; if popen fails, the
// result is simply empty.
std::string Run(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    ::pclose(pipe);
  }
  return output;
}

bool Ffmpeg(const std::string& arguments) {
  // -nostdin keeps ffmpeg from waiting on the test's input, and -y overwrites an existing output
  // file so that making a file twice still succeeds.
  const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

// Single quotes keep a path with spaces as one shell argument.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string Pattern(int width, int height, int fps) {
  return "-f lavfi -i testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) +
         ":rate=" + std::to_string(fps);
}

}  // namespace

// ffmpeg's encoder list is fetched once and cached under the mutex. Spaces on both sides keep a
// name from matching part of a longer one. While the list is empty, for example with no ffmpeg
// installed, each call asks again.
bool HasEncoder(const std::string& encoder) {
  static std::mutex mutex;
  static std::string list;
  std::lock_guard lock(mutex);
  if (list.empty()) list = Run("ffmpeg -hide_banner -encoders 2>/dev/null");
  return list.find(" " + encoder + " ") != std::string::npos;
}

std::string MissingEncoder(const ClipRecipe& recipe) {
  for (const auto& encoder : recipe.encoders) {
    if (!HasEncoder(encoder)) return encoder;
  }
  return {};
}

std::string MakeClip(const std::string& dir, const ClipRecipe& recipe) {
  const std::string path = dir + "/" + recipe.name;
  std::string arguments = Pattern(kClipWidth, kClipHeight, kClipFps);
  if (recipe.audio) arguments += " -f lavfi -i sine=frequency=440:sample_rate=44100";
  // -t 1 keeps one second, and hue=h=t*300 turns the hue 300 degrees a second, so 12 degrees from
  // each picture to the next at 25 a second. The recipe's options sit just before the output path,
  // so they apply to the output.
  arguments += " -t 1 -vf hue=h=t*300 " + recipe.arguments + " " + Quoted(path);
  return Ffmpeg(arguments) ? path : std::string();
}

std::string MakePicture(const std::string& dir, const std::string& name, int width, int height) {
  const std::string path = dir + "/" + name;
  // The pattern source makes even sizes only: any size comes from scaling it.
  const std::string arguments = Pattern(64, 48, 1) + " -vf scale=" + std::to_string(width) + ":" +
                                std::to_string(height) + " -frames:v 1 -update 1 " + Quoted(path);
  return Ffmpeg(arguments) ? path : std::string();
}

std::string MakeSound(const std::string& dir, const std::string& name, const std::string& arguments) {
  const std::string path = dir + "/" + name;
  return Ffmpeg("-f lavfi -i sine=frequency=440:sample_rate=44100 -t 1 " + arguments + " " + Quoted(path)) ? path
                                                                                                       : std::string();
}

std::vector<std::vector<std::uint8_t>> ReferencePictures(const std::string& path, int width, int height) {
  const std::string raw = path + ".reference.bgr";
  std::vector<std::vector<std::uint8_t>> pictures;
  // passthrough keeps every decoded picture as it is, with none dropped or repeated. The raw BGR24
  // bytes go to a sibling file that is read and then removed.
  if (!Ffmpeg("-i " + Quoted(path) + " -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt bgr24 " + Quoted(raw))) {
    return pictures;
  }
  const std::string bytes = ReadBytes(raw);
  std::remove(raw.c_str());
  // For example, 64 x 48 x 3 = 9216 bytes a picture; a partial picture at the end is dropped.
  const std::size_t size = static_cast<std::size_t>(width) * height * 3;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
    pictures.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  }
  return pictures;
}

std::vector<std::int64_t> ReferenceTimes(const std::string& path) {
  std::istringstream lines(Run("ffprobe -v error -select_streams v:0 -show_entries frame=best_effort_timestamp_time "
                               "-of csv=p=0 " + Quoted(path)));
  std::vector<std::int64_t> times;
  std::string line;
  while (std::getline(lines, line)) {
    // At 25 a second, one picture is 10'000'000 / 25 = 400000 units after the one before.
    if (line.rfind("N/A", 0) == 0) {  // a picture without a time: one frame after the one before
      times.push_back(times.empty() ? 0 : times.back() + 10'000'000 / kClipFps);
      continue;
    }
    char* end = nullptr;
    const double seconds = std::strtod(line.c_str(), &end);
    // A line that does not start with a number adds no time.
    if (end == line.c_str()) continue;  // side data
    times.push_back(static_cast<std::int64_t>(std::llround(seconds * 1e7)));
  }
  // Walks from the back so that times.front() is changed last. For example, 0.08 s and 0.12 s
  // become 0 and 400000.
  for (std::size_t i = times.size(); i-- > 0;) times[i] -= times.front();
  return times;
}

std::vector<std::uint8_t> TopDown(const std::uint8_t* bottomUp, int width, int height) {
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  // Rounds the row up to four bytes: a width of 3 gives 9 bytes of pixels in a 12-byte stride.
  const std::size_t stride = (row + 3) / 4 * 4;
  std::vector<std::uint8_t> out(row * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = bottomUp + stride * static_cast<std::size_t>(height - 1 - y);
    std::copy(from, from + row, out.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
  }
  return out;
}

double MeanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  // Pictures that cannot be compared score 255, the largest possible difference per byte.
  if (a.size() != b.size() || a.empty()) return 255.0;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int{a[i]} - int{b[i]});
  return sum / static_cast<double>(a.size());
}

bool IsClosestPicture(const std::vector<std::uint8_t>& picture,
                      const std::vector<std::vector<std::uint8_t>>& reference, std::size_t index) {
  if (index >= reference.size()) return false;
  const double own = MeanDifference(picture, reference[index]);
  for (const auto& other : reference) {
    // Only a strictly closer picture fails the check, so a tie still counts as closest.
    if (MeanDifference(picture, other) < own) return false;
  }
  return true;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vexmira::devices::testing
