/*
 * Keeps the raw BMP bytes of each registered icon size, grouped by resource number, and builds
 * icons from them on demand. Registration decodes the bytes once, only to learn the size and to
 * drop bytes that do not decode. Loading takes a copy of the list and picks the image closest to
 * the wanted size. It then decodes that image again, makes the picture opaque when it has no
 * alpha, and resamples it when the size still differs. The surface is then handed to
 * CreateIconOnSurface.
 */
#include "platform/gfx/icon_resources.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gfx/bmp_reader.h"
#include "platform/gfx/icon.h"
#include "platform/gfx/load_image.h"
#include "platform/gfx/resample.h"

namespace {

struct IconImage {
  int width = 0;
  int height = 0;
  // A view of the registered bytes, not a copy: they must stay valid for as long as the icon may
  // be loaded.
  std::span<const std::uint8_t> bytes;
};

class IconResources {
 public:
  static IconResources& Instance() {
    static IconResources* resources = new IconResources;  // lives as long as the process
    return *resources;
  }
  // An image of the same size as an earlier one replaces it.
  void Add(WORD id, IconImage image) {
    std::lock_guard lock(m_mutex);
    // operator[] creates an empty list for an id seen for the first time.
    std::vector<IconImage>& images = m_images[id];
    const auto same = std::find_if(images.begin(), images.end(), [&](const IconImage& i) {
      return i.width == image.width && i.height == image.height;
    });
    if (same != images.end()) {
      *same = image;
    } else {
      images.push_back(image);
    }
  }
  std::vector<IconImage> Find(WORD id) {
    std::lock_guard lock(m_mutex);
    const auto it = m_images.find(id);
    // Returned by value so the caller can use the list after the lock is released.
    return it == m_images.end() ? std::vector<IconImage>{} : it->second;
  }

 private:
  std::mutex m_mutex;
  std::map<WORD, std::vector<IconImage>> m_images;
};

// Tells DecodeBmp whether the bytes begin with a file header or with the bitmap header directly.
bool HasFileHeader(std::span<const std::uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

// The image to start from for width x height.
const IconImage& Closest(const std::vector<IconImage>& images, int width, int height) {
  const IconImage* best = nullptr;
  for (const IconImage& image : images) {
    if (image.width == width && image.height == height) return image;
    const bool covers = image.width >= width && image.height >= height;
    if (!best) {
      best = &image;
      continue;
    }
    const bool bestCovers = best->width >= width && best->height >= height;
    const long long area = static_cast<long long>(image.width) * image.height;
    const long long bestArea = static_cast<long long>(best->width) * best->height;
    // Example for 24 x 24 from 16, 32 and 48 pixel images, in that order: 16 is taken first, 32
    // replaces it because it covers, and 48 covers but is larger, so 32 wins.
    if (covers != bestCovers ? covers : (covers ? area < bestArea : area > bestArea)) best = &image;
  }
  // images must not be empty; LoadIconResource checks this before calling.
  return *best;
}

}  // namespace

void RegisterIconImage(WORD id, std::span<const std::uint8_t> bytes) {
  const std::optional<DecodedImage> decoded = DecodeBmp(bytes, HasFileHeader(bytes));
  if (!decoded) return;  // nothing a load could use
  IconResources::Instance().Add(id, IconImage{decoded->width, decoded->height, bytes});
}

HICON LoadIconResource(WORD id, int width, int height, UINT flags) {
  const std::vector<IconImage> images = IconResources::Instance().Find(id);
  if (images.empty() || width < 0 || height < 0) return nullptr;
  // The first image is the earliest registered size still present; a size that is replaced keeps
  // its place in the list.
  if (width == 0) width = (flags & LR_DEFAULTSIZE) ? kIconSize : images.front().width;
  if (height == 0) height = (flags & LR_DEFAULTSIZE) ? kIconSize : images.front().height;
  const IconImage& chosen = Closest(images, width, height);
  std::optional<DecodedImage> decoded = DecodeBmp(chosen.bytes, HasFileHeader(chosen.bytes));
  if (!decoded) return nullptr;
  std::shared_ptr<Surface> picture = Surface::Create(decoded->width, decoded->height, PixelFormat::Colour32);
  if (!picture) return nullptr;
  // A picture whose alpha bytes are all 0 has no alpha channel: it is opaque.
  const bool hasAlpha = std::any_of(decoded->pixels.begin(), decoded->pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
  std::transform(decoded->pixels.begin(), decoded->pixels.end(), picture->Pixels(),
                 [hasAlpha](std::uint32_t p) { return hasAlpha ? p : p | 0xFF000000u; });
  if (picture->Width() != width || picture->Height() != height) {
    picture = ResampleWithAlpha(*picture, width, height);
    if (!picture) return nullptr;
  }
  return CreateIconOnSurface(std::move(picture));
}
