/*
 * Answers file questions through POSIX calls: access for existence, and stat for whether a path is
 * a regular file.
 */
#include "platform/base/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

// An empty path is false without a system call.
bool PathExists(const std::string& path) { return !path.empty() && ::access(path.c_str(), F_OK) == 0; }

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
