/*
 * Gives the loopback sink the kernel's video nodes under /dev. KernelNodes lists them ordered by
 * the number after "video" and opens them for reading and writing. Each KernelNode owns its
 * descriptor, retries calls interrupted by EINTR and reports failures as errno values.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "platform/base/unique_fd.h"
#include "platform/devices/vcam/v4l2_node.h"

namespace {

class KernelNode final : public V4l2Node {
 public:
  explicit KernelNode(UniqueFd fd) : m_fd(std::move(fd)) {}

  int Ioctl(unsigned long request, void* argument) override {
    int result;
    do result = ::ioctl(m_fd.Get(), request, argument);
    while (result < 0 && errno == EINTR);
    // 0 on success, otherwise the errno the ioctl left.
    return result < 0 ? errno : 0;
  }

  int Write(const void* data, std::size_t size) override {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t written = ::write(m_fd.Get(), bytes, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      // A write that takes no bytes would loop forever; it is reported as EIO instead.
      if (written == 0) return EIO;
      bytes += written;
      size -= static_cast<std::size_t>(written);
    }
    return 0;
  }

 private:
  UniqueFd m_fd;
};

// The number after "video", or -1 for other names.
long NodeNumber(std::string_view name) {
  constexpr std::string_view kPrefix = "video";
  // "video" alone and names such as "vbi0" give -1.
  if (name.substr(0, kPrefix.size()) != kPrefix || name.size() == kPrefix.size()) return -1;
  long number = 0;
  for (char c : name.substr(kPrefix.size())) {
    // Once the number is past 100000 any further digit gives -1, which keeps the long from
    // overflowing: "video1234567" is not taken as a node.
    if (c < '0' || c > '9' || number > 100000) return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

class KernelNodes final : public V4l2Nodes {
 public:
  std::vector<std::string> List() override {
    std::vector<std::pair<long, std::string>> found;
    std::error_code error;
    // With the error_code overload, a /dev that cannot be opened gives an empty list rather than
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
      const std::string name = entry.path().filename().string();
      if (const long number = NodeNumber(name); number >= 0) found.emplace_back(number, entry.path().string());
    }
    // The pairs sort by number first, so /dev/video2 comes before /dev/video10, the reverse of a
    // plain string sort.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [number, path] : found) paths.push_back(std::move(path));
    return paths;
  }

  std::unique_ptr<V4l2Node> Open(const std::string& path, int* error) override {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd.Valid()) {
      *error = errno;
      return nullptr;
    }
    *error = 0;
    return std::make_unique<KernelNode>(std::move(fd));
  }
};

}  // namespace

std::unique_ptr<V4l2Nodes> SystemV4l2Nodes() { return std::make_unique<KernelNodes>(); }
