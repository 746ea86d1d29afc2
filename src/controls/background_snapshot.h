#pragma once
// A copy of what a window shows behind a control: width x height pixels
// taken once from the window's context into a bitmap of its own, held in a
// memory context until the snapshot goes.

#include <memory>

#include "platform/gfx/gdi.h"

class BackgroundSnapshot {
 public:
  // Copies width x height pixels at (x, y) of `source`. Null when no
  // context or bitmap compatible with `source` can be made.
  static std::unique_ptr<BackgroundSnapshot> Take(HDC source, int x, int y, int width, int height);

  BackgroundSnapshot(const BackgroundSnapshot&) = delete;
  BackgroundSnapshot& operator=(const BackgroundSnapshot&) = delete;
  // Selects the context's first bitmap back, then releases the copy and the context.
  ~BackgroundSnapshot();

  // The memory context holding the copy, its top-left corner at (0, 0).
  HDC Dc() const { return m_dc.Get(); }

 private:
  BackgroundSnapshot(UniqueDC dc, UniqueBitmap bitmap, HGDIOBJ previous);

  UniqueDC m_dc;
  UniqueBitmap m_bitmap;
  HGDIOBJ m_previousBitmap;
};
