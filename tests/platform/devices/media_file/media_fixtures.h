#pragma once
// Small media files made with the ffmpeg command-line tool at test time,
// and ffmpeg's own decode of them for comparison.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vexmira::devices::testing {

// Every clip is 64 x 48, 25 pictures a second, one second long; its colours
// turn a little from each picture to the next, so no two are alike.
inline constexpr int kClipWidth = 64;
inline constexpr int kClipHeight = 48;
inline constexpr int kClipFps = 25;

struct ClipRecipe {
  std::string name;             // file name, whose extension matters
  std::vector<std::string> encoders;  // needed; the case is skipped when one is missing
  std::string arguments;        // codec and container options
  bool audio = true;            // has a sine tone
};

inline std::ostream& operator<<(std::ostream& out, const ClipRecipe& recipe) { return out << recipe.name; }

// True when the ffmpeg tool offers the encoder.
bool HasEncoder(const std::string& encoder);
// The first missing encoder of `recipe`, or empty.
std::string MissingEncoder(const ClipRecipe& recipe);

// Runs ffmpeg to make `recipe` in `dir`; the file's path, or empty on failure.
std::string MakeClip(const std::string& dir, const ClipRecipe& recipe);
// A still picture of `width` x `height` from the test pattern, encoded as the extension asks.
std::string MakePicture(const std::string& dir, const std::string& name, int width, int height);
// A sound-only file with one second of a sine tone, made with `arguments`.
std::string MakeSound(const std::string& dir, const std::string& name, const std::string& arguments);

// ffmpeg's decode of every picture of `path` as BGR24 rows from the top.
std::vector<std::vector<std::uint8_t>> ReferencePictures(const std::string& path, int width, int height);

// The times of the pictures of `path` as ffprobe reads them, in 100 ns units from the first.
std::vector<std::int64_t> ReferenceTimes(const std::string& path);

// `bottomUp` (RGB24, rows bottom-up, rows padded to four bytes) turned into rows from the top without padding.
std::vector<std::uint8_t> TopDown(const std::uint8_t* bottomUp, int width, int height);
// The mean absolute difference of two equally long pictures, per byte.
double MeanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);
// True when no reference picture is closer to `picture` than the one at `index`.
bool IsClosestPicture(const std::vector<std::uint8_t>& picture,
                      const std::vector<std::vector<std::uint8_t>>& reference, std::size_t index);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace vexmira::devices::testing
