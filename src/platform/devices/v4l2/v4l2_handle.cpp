/*
 * Opens nodes through the injected device layer and retries signal-interrupted ioctls, returning
 * errno values.
 */
#include "platform/devices/v4l2/v4l2_handle.h"

#include <fcntl.h>

namespace vexmira::devices {

V4l2Handle V4l2Handle::Open(std::shared_ptr<V4l2Io> io, const std::string& path) {
  const int fd = io->Open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return V4l2Handle();
  return V4l2Handle(std::move(io), fd);
}

int V4l2Handle::Ioctl(unsigned long request, void* argument) const {
  for (;;) {
    if (m_io->Ioctl(m_fd, request, argument) == 0) return 0;
    // A failure that left errno at 0 reports EIO, so it never reads as success.
    if (errno != EINTR) return errno != 0 ? errno : EIO;
  }
}

void V4l2Handle::Reset() {
  if (m_fd >= 0) m_io->Close(m_fd);
  m_fd = -1;
}

}  // namespace vexmira::devices
