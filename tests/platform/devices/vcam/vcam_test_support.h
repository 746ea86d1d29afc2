#pragma once
// Shared helpers of the virtual camera tests: a scratch directory, BGR
// frames with two halves, and reading a file whole.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = testing::TempDir() + "vcam-XXXXXX";
    m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Bgr {
  std::uint8_t blue, green, red;
};

// A packed BGR24 frame whose picture shows `top` over `bottom`; rows are
// stored bottom-up unless `topDown`.
inline std::vector<std::uint8_t> TwoToneFrame(int width, int height, Bgr top, Bgr bottom, bool topDown = false) {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(width * height * 3));
  for (int row = 0; row < height; ++row) {
    const int pictureRow = topDown ? row : height - 1 - row;
    const Bgr colour = pictureRow < height / 2 ? top : bottom;
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = &frame[static_cast<std::size_t>((row * width + x) * 3)];
      pixel[0] = colour.blue;
      pixel[1] = colour.green;
      pixel[2] = colour.red;
    }
  }
  return frame;
}

inline constexpr Bgr kWhite{255, 255, 255};
inline constexpr Bgr kBlack{0, 0, 0};
inline constexpr Bgr kRed{0, 0, 255};
// BT.601 limited range: white Y 235, black Y 16, grey chroma 128; red Y 81 U 90 V 240.
