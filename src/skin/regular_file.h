#pragma once
// Opening skin files for reading without ever blocking: only regular files
// are opened, so a named pipe or a device put in a skin's place is refused
// instead of waited on.

#include <cstdio>
#include <memory>
#include <string>

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// The file opened for reading as raw bytes, or null when it is missing,
// unreadable or not a regular file.
UniqueFile OpenRegularFile(const std::string& path);
