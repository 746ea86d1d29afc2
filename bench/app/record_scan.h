#pragma once
// Counts the complete frame records (`VXFR`) of a virtual camera `records:`
// file while it grows, reading only the 8-byte record headers: each call
// goes on from where the last one stopped, so polling a file of gigabytes
// costs a few reads. The file may not exist yet.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

class RecordScan {
 public:
  explicit RecordScan(std::string path) : m_path(std::move(path)) {}
  RecordScan(const RecordScan&) = delete;
  RecordScan& operator=(const RecordScan&) = delete;
  ~RecordScan() {
    if (m_fd >= 0) ::close(m_fd);
  }

  // The number of complete frame records in the file so far.
  std::uint64_t Frames() {
    if (m_fd < 0) m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) return m_frames;
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) return m_frames;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    while (m_at + 8 <= size) {
      unsigned char header[8];
      if (::pread(m_fd, header, sizeof header, static_cast<off_t>(m_at)) != static_cast<ssize_t>(sizeof header)) break;
      std::uint64_t length = 0;
      for (int i = 0; i < 4; ++i) length |= std::uint64_t{header[4 + i]} << (8 * i);
      if (m_at + 8 + length > size) break;
      if (std::memcmp(header, "VXFR", 4) == 0) ++m_frames;
      m_at += 8 + length;
    }
    return m_frames;
  }

 private:
  std::string m_path;
  int m_fd = -1;
  std::uint64_t m_at = 0;
  std::uint64_t m_frames = 0;
};
