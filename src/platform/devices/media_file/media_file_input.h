#pragma once
// The bytes of a media file as FFmpeg reads them: a regular file opened
// without blocking (FIFOs, devices and directories are refused before
// anything reads from them) and an AVIOContext that reads it with pread, so
// each demuxer made over the same descriptor has a position of its own.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/result.h"
#include "platform/base/unique_fd.h"

extern "C" {
#include <libavformat/avio.h>
}

namespace vexmira::devices {

// The status of a path that names something other than a regular file, or
// of bytes that no demuxer recognises (VFW_E_UNKNOWN_FILE_TYPE).
inline constexpr HRESULT kUnknownFileType = MakeResult(0x80040240u);

// Opens `path` read-only without blocking and checks that it is a regular
// file. A missing file gives HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND).
HRESULT OpenRegularFile(const std::string& path, UniqueFd* fd);

struct AvioContextDeleter {
  void operator()(AVIOContext* context) const;
};
using UniqueAvioContext = std::unique_ptr<AVIOContext, AvioContextDeleter>;

// Reads a regular file (or memfd) through FFmpeg's I/O layer. `interrupted`
// is polled by the demuxer while it works; it may be set from any thread.
class FileReader {
 public:
  // `fd` stays owned by the caller and must outlive the reader.
  static HRESULT Create(int fd, std::unique_ptr<FileReader>* reader);

  AVIOContext* Context() const { return m_context.get(); }

 private:
  explicit FileReader(int fd) : m_fd(fd) {}
  static int Read(void* opaque, std::uint8_t* buffer, int size);
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

  int m_fd;
  std::int64_t m_position = 0;
  UniqueAvioContext m_context;
};

}  // namespace vexmira::devices
