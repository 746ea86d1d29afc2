// Any bytes as a media file: opening either fails cleanly or gives a file
// whose first pictures and sounds decode, seek and end without crashing,
// hanging or reading out of bounds. The work per input is capped: small
// pictures only, a short probe, a few units before and after each seek.
//
// Seeds (fuzz/corpus/media_file, under 10 KB) are tiny files made with
// ffmpeg's test sources: MPEG-1 with MP2 sound, H.264 in MP4, VP9 in WebM,
// WAV, MP3, and PNG, GIF and JPEG pictures.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "platform/devices/media_file/media_file.h"

namespace {

using vexmira::devices::MediaFile;
using vexmira::devices::MediaFileLimits;
using vexmira::devices::MediaUnit;

constexpr int kUnitsPerPass = 12;

void Play(MediaFile& file, int units) {
  MediaUnit unit;
  for (int i = 0; i < units && file.Next(&unit) == S_OK; ++i) {
    // Touch every byte so that a short buffer shows up.
    volatile std::uint8_t sum = 0;
    for (const std::uint8_t byte : unit.data) sum = static_cast<std::uint8_t>(sum + byte);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  UniqueFd fd(::memfd_create("fuzz-media", MFD_CLOEXEC));
  if (!fd.Valid()) return 0;
  for (std::size_t written = 0; written < size;) {
    const ssize_t n = ::write(fd.Get(), data + written, size - written);
    if (n <= 0) return 0;
    written += static_cast<std::size_t>(n);
  }
  MediaFileLimits limits;
  limits.maxPixels = 512 * 512;
  limits.probeBytes = 64 * 1024;
  limits.packetsToFirstFrame = 256;
  limits.decoderThreads = 1;
  std::unique_ptr<MediaFile> file;
  if (FAILED(MediaFile::OpenDescriptor(std::move(fd), "input", &file, limits))) return 0;
  const auto& video = file->Video();
  if (video && (video->width <= 0 || video->height <= 0)) __builtin_trap();  // a picture has a size
  Play(*file, kUnitsPerPass);
  if (SUCCEEDED(file->Seek(vexmira::devices::kHundredNsPerSecond / 5))) Play(*file, kUnitsPerPass);
  if (SUCCEEDED(file->Seek(0))) Play(*file, kUnitsPerPass);
  return 0;
}
