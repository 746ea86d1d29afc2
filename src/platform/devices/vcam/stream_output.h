#pragma once
// The byte stream behind a stream sink: a named pipe or a regular file.
//
// A named pipe is opened without waiting: while no reader has it open,
// nothing is written and frames are dropped; each time a reader appears a
// new stream begins (the sink writes its header again). When the reader
// goes away the pipe is closed and the wait for the next reader starts.
// Writes to an open pipe block until the reader has taken the bytes.
//
// Any other path is a regular file, created (or emptied) on the first open
// and appended to after that.
//
// Threads: one caller at a time.

#include <cstddef>
#include <string>

#include "platform/base/unique_fd.h"

class StreamOutput {
 public:
  explicit StreamOutput(std::string path) : m_path(std::move(path)) {}

  // Opens the path when it is not open. True when a stream is open; sets
  // `started` when it has just begun.
  bool EnsureOpen(bool* started);
  // Writes every byte, or closes the stream and returns false.
  bool Write(const void* data, std::size_t size);
  bool IsOpen() const { return m_fd.Valid(); }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  UniqueFd m_fd;
  bool m_fileCreated = false;
};
