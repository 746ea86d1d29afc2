#pragma once
// PngImage: the program's own PNG reader, built on libpng. It decodes a file
// into 32-bit pixels, bytes blue, green, red, alpha, rows from the top.
//
// Palette images come out as RGB (RGB with alpha when they carry
// transparency), grey images of fewer than 8 bits as 8-bit grey, and 16-bit
// samples are cut to their high byte. Images without alpha get alpha 0.
// Files that are not PNG, are damaged or truncated, or are larger than
// kMaxSide on a side or kMaxPixels in all fail cleanly.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class PngImage {
 public:
  static constexpr int kMaxSide = 16384;
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;

  PngImage() = default;
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  virtual ~PngImage();

  // Decodes the file at `path`; true on success. Anything but a regular file
  // (a directory, a named pipe, a device) is refused without being waited on.
  bool Load(const std::string& path);
  // Decodes from an open stream at the start of PNG data (the file is not closed).
  bool LoadStream(std::FILE* file);

  bool IsLoaded() const { return m_loaded; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // width x height x 4 bytes, or null before a successful load.
  const std::uint8_t* GetPixels() const { return m_pixels.get(); }

 private:
  bool m_loaded = false;
  int m_width = 0;
  int m_height = 0;
  std::unique_ptr<std::uint8_t[]> m_pixels;
};
