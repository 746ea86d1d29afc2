#pragma once
// Reads a record stream of the virtual camera back into its records (a tag
// and a payload each), for tests that check what the camera sent.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/camera_records.h"

using StreamRecord = CameraRecord;

// Every record of a finished stream; a stream that ends inside a record fails the test.
inline std::vector<StreamRecord> ParseRecordStream(const std::vector<std::uint8_t>& bytes) {
  std::vector<StreamRecord> records = CompleteRecords(bytes);
  std::size_t used = 0;
  for (const auto& record : records) used += 8 + record.payload.size();
  EXPECT_EQ(used, bytes.size()) << "the stream ends inside a record";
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
