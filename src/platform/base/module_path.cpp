/*
 * Serves module queries for the executable alone. GetModuleHandleA returns a fixed non-null handle
 * for a null name. GetModuleFileNameA reads the path of /proc/self/exe into the caller's buffer
 * and reports each outcome through the last-error code.
 */
#include "platform/base/module_path.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/base/last_error.h"

namespace {

// The executable's handle is the address of this object: unique, never null,
// and not a pointer anyone may follow.
char executableModule = 0;

}  // namespace

HMODULE GetModuleHandleA(const char* name) {
  // Any non-null name fails, even the executable's own.
  if (name != nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return &executableModule;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if ((module != nullptr && module != GetModuleHandleA(nullptr)) || buffer == nullptr || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<char> path(PATH_MAX + 1);
  // readlink does not add a terminator, so the length it returns drives every copy below.
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), PATH_MAX);
  if (length <= 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    buffer[0] = '\0';
    return 0;
  }
  const auto full = static_cast<DWORD>(length);
  // The terminator needs room: a 20-character path fits only when size is at least 21.
  if (full < size) {
    std::memcpy(buffer, path.data(), full);
    buffer[full] = '\0';
    SetLastError(ERROR_SUCCESS);
    return full;
  }
  // When the path does not fit, it is cut to size - 1 characters plus the terminator, and the call
  // returns size. For example, size 10 with a 20-character path copies 9 characters and returns
  // 10.
  std::memcpy(buffer, path.data(), size - 1);
  buffer[size - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}
