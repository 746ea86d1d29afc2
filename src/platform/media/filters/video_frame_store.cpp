/*
 * Keeps the most recent video frame behind a mutex. Publish checks a packed RGB24 or RGB32 buffer,
 * copies it in and increments a sequence count. Latest copies the frame out, and PixelAt reads one
 * pixel while hiding the stored row order.
 */
#include "platform/media/video_frame_store.h"

#include <cstdlib>

DWORD VideoFrame::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  // Bottom-up frames store the top row last: with height 4, y = 0 reads stored row 3.
  const int row = bottomUp ? height - 1 - y : y;
  const BYTE* pixel = pixels.data() + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x) * bytesPerPixel;
  return (static_cast<DWORD>(pixel[2]) << 16) | (static_cast<DWORD>(pixel[1]) << 8) | pixel[0];
}

void VideoFrameStore::Publish(std::span<const BYTE> data, int width, int height, int bytesPerPixel) {
  if (width <= 0 || height == 0 || (bytesPerPixel != 3 && bytesPerPixel != 4)) return;
  const int rows = std::abs(height);
  // Each row is padded to a multiple of four bytes: width 5 at 3 bytes per pixel gives 15 bytes,
  // rounded up to 16.
  const int stride = ((width * bytesPerPixel) + 3) & ~3;
  const std::size_t bytes = static_cast<std::size_t>(stride) * rows;
  if (data.size() < bytes) return;  // a short sample is not a frame
  std::lock_guard lock(m_mutex);
  m_frame.width = width;
  m_frame.height = rows;
  // A positive height means the rows run bottom-up, and a negative height means top-down; the
  // stored height is always the absolute value.
  m_frame.bottomUp = height > 0;
  m_frame.bytesPerPixel = bytesPerPixel;
  m_frame.stride = stride;
  m_frame.pixels.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(bytes));
  ++m_frame.sequence;
}

bool VideoFrameStore::Latest(VideoFrame* frame) const {
  std::lock_guard lock(m_mutex);
  // Sequence 0 means that nothing has been published yet.
  if (m_frame.sequence == 0 || frame == nullptr) return false;
  *frame = m_frame;
  return true;
}

std::uint64_t VideoFrameStore::Sequence() const {
  std::lock_guard lock(m_mutex);
  return m_frame.sequence;
}

void VideoFrameStore::Clear() {
  std::lock_guard lock(m_mutex);
  // The count survives Clear, so Latest still returns true afterwards, with an empty frame.
  const std::uint64_t sequence = m_frame.sequence;
  m_frame = VideoFrame{};
  m_frame.sequence = sequence;
}
