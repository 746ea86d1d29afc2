#pragma once
// Whole-frame reads and writes on file descriptors.

#include <cstddef>
#include <cstdint>

// Reads until `size` bytes arrived or the input ended; returns the count,
// or -1 with errno set on a read error.
long long ReadFully(int fd, std::uint8_t* buffer, std::size_t size);

// Writes every byte; false with errno set on failure.
bool WriteFully(int fd, const std::uint8_t* data, std::size_t size);
