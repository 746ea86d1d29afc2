#pragma once
// Reads a record stream of the virtual camera back into its records (a tag
// and a payload each), for tests that check what the camera sent.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct StreamRecord {
  std::string tag;
  std::vector<std::uint8_t> payload;
};

inline std::vector<StreamRecord> ParseRecordStream(const std::vector<std::uint8_t>& bytes) {
  std::vector<StreamRecord> records;
  std::size_t at = 0;
  while (at + 8 <= bytes.size()) {
    std::uint32_t size = 0;
    for (std::size_t i = 0; i < 4; ++i) size |= std::uint32_t{bytes[at + 4 + i]} << (8 * i);
    if (at + 8 + size > bytes.size()) break;
    const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    records.push_back({std::string(start, start + 4), std::vector<std::uint8_t>(start + 8, start + 8 + size)});
    at += 8 + size;
  }
  EXPECT_EQ(at, bytes.size()) << "the stream ends inside a record";
  return records;
}

// The 12-byte format block as the camera receives it.
inline std::vector<std::uint8_t> FormatBlockBytes(std::int32_t width, std::int32_t height, std::int32_t length) {
  std::vector<std::uint8_t> block;
  for (std::int32_t value : {width, height, length}) {
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
  }
  return block;
}
