#pragma once
// The channel from the frame path to the virtual camera: once per
// configured graph a 12-byte format block (property 3), then every frame
// (property 6), each as a kernel-streaming property set request on the
// video processing-amplifier set.
//
// Threads: Reset on the window thread while no graph runs; Send on the
// streaming thread, once per frame.

#include <cstdint>

#include "platform/base/result.h"
#include "platform/base/win_types.h"
#include "platform/com/unknown.h"

// Little-endian on the wire, 12 bytes.
struct VirtualCameraFormatBlock {
  std::int32_t width;
  std::int32_t height;  // negative for a top-down frame
  std::int32_t length;  // bytes of the first frame buffer of the graph
};
static_assert(sizeof(VirtualCameraFormatBlock) == 12);

inline constexpr ULONG kVirtualCameraFormatProperty = 3;
inline constexpr ULONG kVirtualCameraFrameProperty = 6;

class VirtualCameraChannel {
 public:
  // A new graph: the next Send announces the format again.
  void Reset(std::int32_t width, std::int32_t height);

  // Sends the format block (first frame of a graph only) and the frame to
  // `virtualCamera`. Null camera: S_OK, nothing sent. A camera without
  // IKsObject: that query's failure. A null device handle: E_UNEXPECTED.
  // The device's own results are not looked at, and a failed format is not
  // sent again within the same graph.
  HRESULT Send(IUnknown* virtualCamera, BYTE* frame, LONG length);

  bool FormatSent() const { return m_formatSent; }

 private:
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  VirtualCameraFormatBlock m_format{};
  bool m_formatSent = false;
};
