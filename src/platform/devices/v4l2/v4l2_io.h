#pragma once
// The calls the V4L2 backend makes on device nodes, behind one small
// interface: the real one goes through libv4l2 (which adds format
// emulation and fixes for odd cameras); tests put a fake device layer in
// its place, so the backend's code path is the same for both. Errors are
// reported the POSIX way: -1 (or MAP_FAILED) and errno.

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vexmira::devices {

class V4l2Io {
 public:
  virtual ~V4l2Io() = default;
  // The video device nodes present now, e.g. "/dev/video0", in a stable order.
  virtual std::vector<std::string> ListNodes() = 0;
  virtual int Open(const std::string& path, int flags) = 0;
  virtual int Close(int fd) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
  virtual void* Mmap(std::size_t length, int protection, int flags, int fd, off_t offset) = 0;
  virtual int Munmap(void* start, std::size_t length) = 0;
  virtual ssize_t Read(int fd, void* buffer, std::size_t length) = 0;
  // Waits on device descriptors and on plain ones (such as an eventfd).
  virtual int Poll(pollfd* fds, nfds_t count, int timeoutMilliseconds) = 0;
};

// The device layer of the machine, through libv4l2.
std::shared_ptr<V4l2Io> MakeLibV4l2Io();

}  // namespace vexmira::devices
