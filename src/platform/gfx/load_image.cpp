/*
 * Loads bitmaps and icons for LoadImageA and its two shortcuts. Icons go to LoadIconResource and
 * only by resource number. A bitmap comes either from a file read whole or from bytes registered
 * under a number. It is decoded and copied onto a 32-bit surface, resized by nearest sampling when
 * a size is asked for, and reduced to monochrome when asked. CreateBitmapOnSurface then wraps it
 * in a handle that the caller owns.
 */
#include "platform/gfx/load_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/base/unique_fd.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/bmp_reader.h"
#include "platform/gfx/icon_resources.h"
#include "platform/gfx/pixel_ops.h"
#include "platform/gfx/transfer.h"

namespace {

// Larger files cannot hold a picture within the reader's limits.
constexpr off_t kMaxFileBytes = (kMaxImagePixels * 4) + (1 << 20);

class BitmapResources {
 public:
  static BitmapResources& Instance() {
    static BitmapResources* resources = new BitmapResources;  // lives as long as the process
    return *resources;
  }
  void Register(WORD id, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(m_mutex);
    // A later registration under the same id replaces the earlier one; only the view is stored, so
    // the bytes must outlive every load.
    m_bytes[id] = bytes;
  }
  std::optional<std::span<const std::uint8_t>> Find(WORD id) {
    std::lock_guard lock(m_mutex);
    const auto it = m_bytes.find(id);
    if (it == m_bytes.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::mutex m_mutex;
  std::map<WORD, std::span<const std::uint8_t>> m_bytes;
};

// The whole file, or nothing for a missing, unreadable, special or oversized
// one. Opening never blocks (a named pipe is refused, not waited on).
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const char* path) {
  // O_NONBLOCK keeps open from waiting for a writer on a named pipe; O_CLOEXEC keeps the
  // descriptor out of child processes.
  UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.Valid()) return std::nullopt;
  struct stat info {};
  // Only regular files pass, and the size is checked before any buffer is allocated.
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  // read may return fewer bytes than asked, so it loops; any error, an interrupted call included,
  // gives nothing.
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (got < 0) return std::nullopt;
    // A file that shrank since fstat ends the loop early, and resize then trims the buffer to what
    // was read.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

std::optional<DecodedImage> DecodeResource(WORD id) {
  const std::optional<std::span<const std::uint8_t>> bytes = BitmapResources::Instance().Find(id);
  if (!bytes) return std::nullopt;
  const bool hasFileHeader = bytes->size() >= 2 && (*bytes)[0] == 'B' && (*bytes)[1] == 'M';
  return DecodeBmp(*bytes, hasFileHeader);
}

std::shared_ptr<Surface> SurfaceOf(const DecodedImage& image) {
  std::shared_ptr<Surface> surface = Surface::Create(image.width, image.height, PixelFormat::Colour32);
  // When the surface cannot be made, null is returned and LoadImageA gives null.
  if (surface) std::copy(image.pixels.begin(), image.pixels.end(), surface->Pixels());
  return surface;
}

std::shared_ptr<Surface> Resized(const Surface& picture, int width, int height) {
  if (width == 0) width = picture.Width();
  if (height == 0) height = picture.Height();
  // Null here means no resize, and the caller keeps the original; a failed allocation below has
  // the same effect.
  if (width == picture.Width() && height == picture.Height()) return nullptr;
  std::shared_ptr<Surface> resized = Surface::Create(width, height, PixelFormat::Colour32);
  if (!resized) return nullptr;
  // The steps are source pixels per destination pixel: 64 pixels wide scaled to 32 gives 2.0.
  SampleNearest(picture, RECT{0, 0, picture.Width(), picture.Height()}, 0,
                static_cast<double>(picture.Width()) / width, 0, static_cast<double>(picture.Height()) / height,
                resized->Pixels(), width, height);
  return resized;
}

std::shared_ptr<Surface> Monochrome(const Surface& picture) {
  std::shared_ptr<Surface> mono = Surface::Create(picture.Width(), picture.Height(), PixelFormat::Monochrome);
  if (!mono) return nullptr;
  const std::uint32_t* in = picture.Pixels();
  std::uint32_t* out = mono->Pixels();
  const std::size_t count = static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height());
  // The alpha byte is dropped before the conversion.
  for (std::size_t i = 0; i < count; ++i) out[i] = MonoFromColour(ColourFromPixel(in[i] & 0x00FFFFFF));
  return mono;
}

}  // namespace

HGDIOBJ LoadImageA(HINSTANCE, LPCSTR name, UINT type, int width, int height, UINT flags) {
  if (!name || width < 0 || height < 0) return nullptr;
  if (type == IMAGE_ICON) {
    // Icons cannot be loaded from a file, only by resource number.
    if ((flags & LR_LOADFROMFILE) || !IS_INTRESOURCE(name)) return nullptr;
    return LoadIconResource(static_cast<WORD>(reinterpret_cast<UINT_PTR>(name)), width, height, flags);
  }
  if (type != IMAGE_BITMAP) return nullptr;
  std::optional<DecodedImage> image;
  if (flags & LR_LOADFROMFILE) {
    if (IS_INTRESOURCE(name)) return nullptr;
    if (std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(name)) image = DecodeBmp(*bytes);
  } else {
    if (!IS_INTRESOURCE(name)) return nullptr;  // resources are known by number only
    image = DecodeResource(static_cast<WORD>(reinterpret_cast<UINT_PTR>(name)));
  }
  if (!image) return nullptr;
  std::shared_ptr<Surface> picture = SurfaceOf(*image);
  if (!picture) return nullptr;
  if (std::shared_ptr<Surface> resized = Resized(*picture, width, height)) picture = std::move(resized);
  // A failed conversion leaves picture null, so null is returned.
  if (flags & LR_MONOCHROME) picture = Monochrome(*picture);
  return picture ? CreateBitmapOnSurface(std::move(picture)) : nullptr;
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
  // Zero sizes keep the bitmap's own size.
  return static_cast<HBITMAP>(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

HICON LoadIconA(HINSTANCE module, LPCSTR name) {
  // LR_DEFAULTSIZE turns the zero sizes into 32 by 32.
  return static_cast<HICON>(LoadImageA(module, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

void RegisterBitmapResource(WORD id, std::span<const std::uint8_t> bytes) {
  BitmapResources::Instance().Register(id, bytes);
}
