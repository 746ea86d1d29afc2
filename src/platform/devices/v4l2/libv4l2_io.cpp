/*
 * Implements V4l2Io over libv4l2. ListNodes finds the numbered video nodes under /dev and returns
 * their full paths in numeric order; the other methods pass straight to the matching v4l2_ call,
 * and Poll to the system poll. MakeLibV4l2Io returns a new instance behind the shared interface.
 */
#include <libv4l2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/devices/v4l2/v4l2_io.h"

namespace vexmira::devices {
namespace {

// The number in "/dev/videoN", for ordering video10 after video9.
int NodeNumber(const std::string& name) { return std::atoi(name.c_str() + std::string("video").size()); }

class LibV4l2Io final : public V4l2Io {
 public:
  std::vector<std::string> ListNodes() override {
    std::vector<std::string> names;
    std::error_code ignored;
    // An error reading /dev is ignored: the iteration ends and the list comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ignored)) {
      const std::string name = entry.path().filename().string();
      // Only "video" followed by one or more digits passes, so a bare "video" or names with other
      // characters after it are skipped.
      if (name.rfind("video", 0) == 0 && name.size() > 5 &&
          std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        names.push_back(name);
      }
    }
    // Sorting by the number rather than by text puts video10 after video9.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NodeNumber(a) < NodeNumber(b); });
    std::vector<std::string> paths;
    for (const auto& name : names) paths.push_back("/dev/" + name);
    return paths;
  }

  int Open(const std::string& path, int flags) override { return v4l2_open(path.c_str(), flags); }
  int Close(int fd) override { return v4l2_close(fd); }
  int Ioctl(int fd, unsigned long request, void* argument) override { return v4l2_ioctl(fd, request, argument); }
  void* Mmap(std::size_t length, int protection, int flags, int fd, off_t offset) override {
    return v4l2_mmap(nullptr, length, protection, flags, fd, offset);
  }
  int Munmap(void* start, std::size_t length) override { return v4l2_munmap(start, length); }
  ssize_t Read(int fd, void* buffer, std::size_t length) override { return v4l2_read(fd, buffer, length); }
  // Poll goes to the system poll rather than a library wrapper.
  int Poll(pollfd* fds, nfds_t count, int timeoutMilliseconds) override {
    return ::poll(fds, count, timeoutMilliseconds);
  }
};

}  // namespace

std::shared_ptr<V4l2Io> MakeLibV4l2Io() { return std::make_shared<LibV4l2Io>(); }

}  // namespace vexmira::devices
