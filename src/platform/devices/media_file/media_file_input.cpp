/*
 * Opens a path as a regular file and wraps the descriptor in a read-only FFmpeg I/O context. The
 * context's Read and Seek callbacks use pread at a position kept in the FileReader, so the
 * descriptor's own offset is never used. OpenRegularFile must succeed first. FileReader::Create
 * then borrows the descriptor, and the deleter releases the context together with its buffer.
 */
#include "platform/devices/media_file/media_file_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace vexmira::devices {
namespace {

constexpr int kReadBufferBytes = 64 * 1024;

}  // namespace

HRESULT OpenRegularFile(const std::string& path, UniqueFd* fd) {
  if (fd == nullptr) return E_POINTER;
  // Emptied first, so every failure below leaves the caller with no descriptor.
  fd->Reset();
  // O_NONBLOCK: opening a FIFO with no writer, or a device, must not wait.
  UniqueFd opened(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!opened.Valid()) {
    // A missing path, or one whose prefix is not a directory, gives the not-found status; open
    // errors other than these and access errors become the unknown file type.
    if (errno == ENOENT || errno == ENOTDIR) return HRESULT_FROM_WIN32(2);
    if (errno == EACCES || errno == EPERM) return E_ACCESSDENIED;
    return kUnknownFileType;
  }
  struct stat info {};
  // A failed stat counts as a refusal, as does anything that is not a regular file.
  if (::fstat(opened.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return kUnknownFileType;
  // Regular files never block; reads go through pread from here on.
  const int flags = ::fcntl(opened.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(opened.Get(), F_SETFL, flags & ~O_NONBLOCK);
  *fd = std::move(opened);
  return S_OK;
}

void AvioContextDeleter::operator()(AVIOContext* context) const {
  if (context == nullptr) return;
  // The buffer is freed through the context, not through the pointer given to Create, because
  // FFmpeg may have replaced it while reading.
  av_freep(&context->buffer);
  avio_context_free(&context);
}

HRESULT FileReader::Create(int fd, std::unique_ptr<FileReader>* reader) {
  if (reader == nullptr) return E_POINTER;
  reader->reset();
  std::unique_ptr<FileReader> made(new FileReader(fd));
  auto* buffer = static_cast<unsigned char*>(av_malloc(kReadBufferBytes));
  if (buffer == nullptr) return E_OUTOFMEMORY;
  // A write flag of 0 and no write callback make the context read-only; made.get() is the opaque
  // pointer that Read and Seek receive.
  made->m_context.reset(avio_alloc_context(buffer, kReadBufferBytes, 0, made.get(), &FileReader::Read, nullptr,
                                           &FileReader::Seek));
  if (!made->m_context) {
    // The context was never made, so this function is the buffer's only owner.
    av_free(buffer);
    return E_OUTOFMEMORY;
  }
  *reader = std::move(made);
  return S_OK;
}

int FileReader::Read(void* opaque, std::uint8_t* buffer, int size) {
  auto* self = static_cast<FileReader*>(opaque);
  for (;;) {
    const ssize_t got = ::pread(self->m_fd, buffer, static_cast<std::size_t>(size), self->m_position);
    if (got > 0) {
      self->m_position += got;
      return static_cast<int>(got);
    }
    // A return of 0 means the position is at or past the end of the file; interrupted reads are
    // retried.
    if (got == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(EIO);
  }
}

std::int64_t FileReader::Seek(void* opaque, std::int64_t offset, int whence) {
  auto* self = static_cast<FileReader*>(opaque);
  struct stat info {};
  // AVSEEK_SIZE asks for the file size without moving the position; the force bit is masked off
  // and otherwise ignored.
  if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) {
    return ::fstat(self->m_fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : AVERROR(EIO);
  }
  std::int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = self->m_position; break;
    case SEEK_END:
      if (::fstat(self->m_fd, &info) != 0) return AVERROR(EIO);
      base = info.st_size;
      break;
    default: return AVERROR(EINVAL);
  }
  // Rejects a sum that would overflow or land before the start; a position past the end is
  // accepted, and the next Read gives AVERROR_EOF.
  if (offset > INT64_MAX - base || base + offset < 0) return AVERROR(EINVAL);
  self->m_position = base + offset;
  return self->m_position;
}

}  // namespace vexmira::devices
