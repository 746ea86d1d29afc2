#pragma once
// The latest frame a video renderer received, handed from its streaming
// thread to whoever paints its window. Publish runs on the streaming
// thread; Latest and Sequence on any thread. A reader always gets a whole
// frame, never a mix of two.

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/base/win_types.h"

struct VideoFrame {
  int width = 0;
  int height = 0;        // positive
  bool bottomUp = true;  // rows from the bottom of the picture, as RGB bitmaps store them
  int bytesPerPixel = 3; // 3: blue, green, red; 4: blue, green, red, unused
  int stride = 0;        // bytes from one stored row to the next
  std::vector<BYTE> pixels;
  std::uint64_t sequence = 0;  // 1 for the first frame, then counting up

  // The pixel at (x, y), y counted from the top of the picture, as 0x00RRGGBB.
  DWORD PixelAt(int x, int y) const;
};

class VideoFrameStore {
 public:
  // Keeps a copy of one frame; `height` negative for rows from the top.
  void Publish(std::span<const BYTE> data, int width, int height, int bytesPerPixel);
  // Copies the latest frame into `frame`; false when none has come yet.
  bool Latest(VideoFrame* frame) const;
  // How many frames have been published (0 for none).
  std::uint64_t Sequence() const;
  void Clear();

 private:
  mutable std::mutex m_mutex;
  VideoFrame m_frame;
};
