#pragma once
// A small deterministic generator for test data: the same seed gives the
// same bytes on every machine, so a failure can be replayed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class RandomBytes {
 public:
  explicit RandomBytes(std::uint64_t seed) : m_state(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // A value in lo..hi inclusive.
  int Between(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }

  void Fill(std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      const std::uint64_t word = Next();
      std::memcpy(data + i, &word, 8);
    }
    if (i < size) {
      const std::uint64_t word = Next();
      std::memcpy(data + i, &word, size - i);
    }
  }

  std::vector<std::uint8_t> Bytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    Fill(bytes.data(), size);
    return bytes;
  }

 private:
  std::uint64_t m_state;
};
