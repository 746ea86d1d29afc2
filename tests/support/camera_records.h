#pragma once
// Reads what a virtual camera with a `records:` destination has written so
// far: records of a 4-letter tag, a little-endian 32-bit size and the payload.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct CameraRecord {
  std::string tag;
  std::vector<std::uint8_t> payload;
};

// The complete records of `bytes`; a partial last record is left out.
inline std::vector<CameraRecord> CompleteRecords(const std::vector<std::uint8_t>& bytes) {
  std::vector<CameraRecord> records;
  std::size_t at = 0;
  while (at + 8 <= bytes.size()) {
    std::uint32_t size = 0;
    for (std::size_t i = 0; i < 4; ++i) size |= std::uint32_t{bytes[at + 4 + i]} << (8 * i);
    if (at + 8 + size > bytes.size()) break;
    const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    records.push_back({std::string(start, start + 4), std::vector<std::uint8_t>(start + 8, start + 8 + size)});
    at += 8 + size;
  }
  return records;
}

inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The frames (VXFR payloads) among the complete records of the file at `path`.
inline std::vector<std::vector<std::uint8_t>> CameraFrames(const std::string& path) {
  std::vector<std::vector<std::uint8_t>> frames;
  for (auto& record : CompleteRecords(FileBytes(path))) {
    if (record.tag == "VXFR") frames.push_back(std::move(record.payload));
  }
  return frames;
}
