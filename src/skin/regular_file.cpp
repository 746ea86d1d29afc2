/*
 * Opens with O_NONBLOCK, then checks the opened descriptor itself with fstat before wrapping it in
 * a stream.
 */
#include "skin/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

UniqueFile OpenRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  // A failed fdopen leaves the descriptor unowned, so it is closed here.
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  return UniqueFile(file);
}
