#pragma once
// File system queries.

#include <string>

// True when a file or directory exists at `path` (the existence test of access mode 0).
bool PathExists(const std::string& path);

// True when `path` names a regular file.
bool IsRegularFile(const std::string& path);
