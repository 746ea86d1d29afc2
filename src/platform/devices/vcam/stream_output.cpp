/*
 * Opens and writes the byte stream behind the stream sinks. EnsureOpen opens a named pipe without
 * waiting for a reader and then makes its writes blocking, or opens a regular file. Write pushes
 * every byte and closes the descriptor on any failure, so the next EnsureOpen begins a new stream.
 */
#include "platform/devices/vcam/stream_output.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

bool IsNamedPipe(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Keeps SIGPIPE from this thread while a write to a pipe whose reader has
// left fails with EPIPE; a SIGPIPE raised meanwhile is taken off again.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&m_pipe);
    sigaddset(&m_pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
  }
  ~SigpipeBlock() {
    const timespec none{0, 0};
    // A zero timeout only polls: each SIGPIPE left pending by a failed write is consumed before
    // the old mask returns, so it is not delivered afterwards.
    while (sigtimedwait(&m_pipe, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  sigset_t m_pipe;
  sigset_t m_previous;
};

}  // namespace

bool StreamOutput::EnsureOpen(bool* started) {
  *started = false;
  if (m_fd.Valid()) return true;
  if (IsNamedPipe(m_path)) {
    // Fails with ENXIO while no reader has the pipe open.
    UniqueFd fd(::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) return false;
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    // Writes are made blocking so a frame is not cut short by EAGAIN on a full pipe; on failure
    // the local fd closes the pipe.
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) < 0) return false;
    m_fd = std::move(fd);
  } else {
    // Only the first open empties the file; reopening after a failed write appends, so earlier
    // records stay.
    const int mode = m_fileCreated ? O_APPEND : O_TRUNC;
    m_fd = UniqueFd(::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | mode, 0644));
    if (!m_fd.Valid()) return false;
    m_fileCreated = true;
  }
  *started = true;
  return true;
}

bool StreamOutput::Write(const void* data, std::size_t size) {
  if (!m_fd.Valid()) return false;
  SigpipeBlock block;
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(m_fd.Get(), bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      // EPIPE from a reader that left ends here; closing lets the next EnsureOpen wait for a new
      // reader.
      m_fd.Reset();
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}
