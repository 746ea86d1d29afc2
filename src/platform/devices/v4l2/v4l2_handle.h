#pragma once
// An open V4L2 device node: owns the descriptor and closes it through the
// device layer it came from. Ioctl retries calls interrupted by signals.

#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "platform/devices/v4l2/v4l2_io.h"

namespace vexmira::devices {

class V4l2Handle {
 public:
  V4l2Handle() = default;
  V4l2Handle(std::shared_ptr<V4l2Io> io, int fd) : m_io(std::move(io)), m_fd(fd) {}
  V4l2Handle(V4l2Handle&& other) noexcept : m_io(std::move(other.m_io)), m_fd(std::exchange(other.m_fd, -1)) {}
  V4l2Handle& operator=(V4l2Handle&& other) noexcept {
    if (this != &other) {
      Reset();
      m_io = std::move(other.m_io);
      m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
  }
  V4l2Handle(const V4l2Handle&) = delete;
  V4l2Handle& operator=(const V4l2Handle&) = delete;
  ~V4l2Handle() { Reset(); }

  // Opens `path` read-write and non-blocking; an invalid handle on failure (errno set).
  static V4l2Handle Open(std::shared_ptr<V4l2Io> io, const std::string& path);

  bool Valid() const { return m_fd >= 0; }
  int Fd() const { return m_fd; }
  V4l2Io& Io() const { return *m_io; }

  // 0 on success, else the errno of the failure.
  int Ioctl(unsigned long request, void* argument) const;

  void Reset();

 private:
  std::shared_ptr<V4l2Io> m_io;
  int m_fd = -1;
};

}  // namespace vexmira::devices
