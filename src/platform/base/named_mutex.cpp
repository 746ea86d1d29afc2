#include "platform/base/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/base/last_error.h"
#include "platform/base/unique_fd.h"

namespace {

class NamedMutex final : public KernelObject {
 public:
  explicit NamedMutex(UniqueFd lock) : m_lock(std::move(lock)) {}

 private:
  UniqueFd m_lock;  // holds the advisory lock while valid
};

bool IsPrivateDirectory(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

DWORD ErrorFromErrno(int error) {
  return (error == EACCES || error == EPERM) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
}

}  // namespace

std::string NamedObjectDirectory() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    if (IsPrivateDirectory(runtime)) return runtime;
  }
  std::string fallback = "/tmp/vexmira-" + std::to_string(::getuid());
  ::mkdir(fallback.c_str(), 0700);
  if (IsPrivateDirectory(fallback)) return fallback;
  return {};
}

std::string NamedObjectPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  path += "/vexmira-mutex-";
  for (char c : name) path += (c == '/' || c == '\0') ? '_' : c;
  return path;
}

HANDLE CreateMutexA(void* /*securityAttributes*/, BOOL /*initialOwner*/, LPCSTR name) {
  const std::string directory = NamedObjectDirectory();
  if (name == nullptr || directory.empty()) {
    SetLastError(name == nullptr ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const std::string path = NamedObjectPath(directory, name);
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.Valid()) {
    SetLastError(ErrorFromErrno(errno));
    return nullptr;
  }
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
    SetLastError(ERROR_SUCCESS);
    return new NamedMutex(std::move(fd));
  }
  if (errno == EWOULDBLOCK) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return new NamedMutex(UniqueFd());
  }
  SetLastError(ErrorFromErrno(errno));
  return nullptr;
}
