#pragma once
// Reads what a virtual camera with a `records:` destination has written so
// far: records of a 4-letter tag, a little-endian 32-bit size and the payload.

#include <algorithm>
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

// Where each complete record of the file at `path` lies, read from the
// record headers alone: cheap however long the stream has grown, for tests
// that look at a running program's camera again and again.
struct RecordPlace {
  std::string tag;
  std::uint64_t payloadAt = 0;
  std::uint32_t size = 0;
};

inline std::vector<RecordPlace> RecordPlaces(const std::string& path) {
  std::vector<RecordPlace> places;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return places;
  const auto fileSize = static_cast<std::uint64_t>(in.tellg());
  std::uint64_t at = 0;
  while (at + 8 <= fileSize) {
    char header[8];
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(header, 8)) break;
    std::uint32_t size = 0;
    for (std::size_t i = 0; i < 4; ++i) size |= std::uint32_t{static_cast<std::uint8_t>(header[4 + i])} << (8 * i);
    if (at + 8 + size > fileSize) break;
    places.push_back({std::string(header, 4), at + 8, size});
    at += 8 + std::uint64_t{size};
  }
  return places;
}

// The first `count` bytes (at most) of the payload at `place`.
inline std::vector<std::uint8_t> RecordBytes(const std::string& path, const RecordPlace& place, std::size_t count) {
  std::vector<std::uint8_t> bytes(std::min<std::size_t>(count, place.size));
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(place.payloadAt));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) bytes.clear();
  return bytes;
}

