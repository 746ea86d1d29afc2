/*
 * Delivers frames from a V4L2 capture node, either by read() into one buffer or by memory-mapped
 * streaming over a small ring of driver buffers. Create sets up an eventfd for Interrupt and, for
 * mapped streaming, requests, maps and queues the buffers and turns streaming on; the destructor
 * undoes this in reverse. NextFrame waits for the node or the eventfd and takes a frame, and Copy
 * packs raw layouts row by row from the driver's strides into tight planes, or copies MJPG as it
 * is.
 */
#include "platform/devices/v4l2/v4l2_frame_stream.h"

#include <linux/videodev2.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace vexmira::devices {
namespace {

// The count asked for; the driver may grant another, and StartMapped uses what it grants.
constexpr std::uint32_t kBufferCount = 4;
// Only bounds each poll; WaitReadable loops after a timeout, so a frame wait has no overall limit.
constexpr int kPollMilliseconds = 1000;

struct Plane {
  std::size_t rowBytes;   // bytes of picture in one row
  std::size_t rows;
  std::size_t srcStride;  // the driver's row length
  std::size_t dstStride;  // ours
};

// The planes of a raw layout as the driver lays them out and as we pack
// them. In one buffer the driver gives the row length of the first plane
// only and the chroma rows follow from it; in separate buffers each plane
// has its own.
std::vector<Plane> PlanesOf(const VideoFormat& format, const V4l2StreamLayout& layout) {
  const auto w = static_cast<std::size_t>(format.width);
  const auto h = static_cast<std::size_t>(format.height);
  // Chroma rounds up for odd sizes: a 641x481 picture has 321x241 chroma planes.
  const std::size_t chromaW = (w + 1) / 2;
  const std::size_t chromaH = (h + 1) / 2;
  const bool separate = layout.memoryPlanes > 1;
  auto stride = [&](std::size_t plane, std::size_t packed, std::size_t divisor) {
    // In one buffer, the chroma stride is the first plane's divided by the divisor, half for I420
    // and YV12 chroma; in separate buffers each plane's own bytesPerLine is used, the index capped
    // at the last slot.
    const std::size_t given = separate ? layout.bytesPerLine[std::min<std::size_t>(plane, kMaxMemoryPlanes - 1)]
                                       : layout.bytesPerLine[0] / divisor;
    // A zero stride means packed rows, and a stride shorter than a packed row is raised to it, so
    // rows never overlap.
    return given != 0 ? std::max(given, packed) : packed;
  };
  switch (format.pixelFormat) {
    case PixelFormat::kYuy2:
    case PixelFormat::kUyvy:
      // Four bytes hold each pair of pixels: width 641 gives 321 * 4 = 1284 bytes a row.
      return {{chromaW * 4, h, stride(0, chromaW * 4, 1), chromaW * 4}};
    case PixelFormat::kRgb24:
    case PixelFormat::kRgb32:
    case PixelFormat::kRgb565: {
      const std::size_t packed = w * BitsPerPixel(format.pixelFormat) / 8;
      // The source row length comes from bits per pixel; the packed row length is RgbStride's.
      return {{packed, h, stride(0, packed, 1), RgbStride(format.pixelFormat, format.width)}};
    }
    case PixelFormat::kI420:
    case PixelFormat::kYv12:
      return {{w, h, stride(0, w, 1), w}, {chromaW, chromaH, stride(1, chromaW, 2), chromaW},
              {chromaW, chromaH, stride(2, chromaW, 2), chromaW}};
    case PixelFormat::kNv12:
      // NV12's second plane interleaves both chroma samples, so it is twice the chroma width and
      // in one buffer takes the first plane's whole stride (divisor 1).
      return {{w, h, stride(0, w, 1), w}, {chromaW * 2, chromaH, stride(1, chromaW * 2, 1), chromaW * 2}};
    default:
      // Other layouts, MJPG included, get no planes; Copy handles MJPG before asking and rejects
      // the rest.
      return {};
  }
}

}  // namespace

V4l2FrameStream::V4l2FrameStream(const V4l2Handle& device, const VideoFormat& format, const V4l2StreamLayout& layout,
                                 bool useRead)
    : m_device(device), m_format(format), m_layout(layout), m_useRead(useRead) {}

HRESULT V4l2FrameStream::Create(const V4l2Handle& device, const VideoFormat& format, const V4l2StreamLayout& layout,
                                bool useRead, std::unique_ptr<FrameStream>* stream) {
  if (stream == nullptr) return E_POINTER;
  stream->reset();
  // One to kMaxMemoryPlanes buffers a frame, and more than one only for the multi-planar type.
  if (layout.memoryPlanes == 0 || layout.memoryPlanes > kMaxMemoryPlanes) return E_INVALIDARG;
  if (layout.type != V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE && layout.memoryPlanes != 1) return E_INVALIDARG;
  if (useRead && layout.memoryPlanes != 1) return E_FAIL;  // read() gives one buffer a frame
  std::unique_ptr<V4l2FrameStream> created(new V4l2FrameStream(device, format, layout, useRead));
  // Interrupt writes to this eventfd and WaitReadable polls it; non-blocking keeps Interrupt from
  // blocking.
  created->m_wake = UniqueFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!created->m_wake.Valid()) return E_OUTOFMEMORY;
  if (useRead) {
    // The read buffer takes the larger of the driver's frame size and the format's packed size.
    created->m_readBuffer.resize(std::max<std::size_t>(layout.frameBytes, format.Bytes()));
  } else {
    const HRESULT hr = created->StartMapped();
    if (FAILED(hr)) return hr;
  }
  *stream = std::move(created);
  return S_OK;
}

HRESULT V4l2FrameStream::StartMapped() {
  v4l2_requestbuffers request{};
  request.count = kBufferCount;
  request.type = m_layout.type;
  request.memory = V4L2_MEMORY_MMAP;
  // Ioctl gives 0 or an error number; EBUSY means the node is already in use.
  int error = m_device.Ioctl(VIDIOC_REQBUFS, &request);
  if (error == EBUSY) return kDeviceBusy;
  // The driver may lower the count; with zero buffers there is nothing to stream.
  if (error != 0 || request.count == 0) return E_FAIL;
  for (std::uint32_t index = 0; index < request.count; ++index) {
    v4l2_plane planes[VIDEO_MAX_PLANES]{};
    v4l2_buffer buffer{};
    buffer.index = index;
    buffer.type = m_layout.type;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (MultiPlanar()) {
      buffer.m.planes = planes;
      buffer.length = m_layout.memoryPlanes;
    }
    if (m_device.Ioctl(VIDIOC_QUERYBUF, &buffer) != 0) return E_FAIL;
    // The entry is added before mapping, so if a later step fails the destructor unmaps what was
    // mapped and frees the driver's buffers.
    m_buffers.emplace_back();
    if (MultiPlanar()) {
      // The driver's buffers must hold the planes its format said.
      if (buffer.length != m_layout.memoryPlanes) return E_FAIL;
      for (std::uint32_t plane = 0; plane < m_layout.memoryPlanes; ++plane) {
        void* start = m_device.Io().Mmap(planes[plane].length, PROT_READ | PROT_WRITE, MAP_SHARED, m_device.Fd(),
                                         static_cast<off_t>(planes[plane].m.mem_offset));
        if (start == MAP_FAILED) return E_OUTOFMEMORY;
        m_buffers.back().push_back(Mapping{start, planes[plane].length});
      }
    } else {
      void* start = m_device.Io().Mmap(buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_device.Fd(),
                                       static_cast<off_t>(buffer.m.offset));
      if (start == MAP_FAILED) return E_OUTOFMEMORY;
      m_buffers.back().push_back(Mapping{start, buffer.length});
    }
    // Each buffer is queued empty so the driver can fill it as soon as streaming starts.
    if (m_device.Ioctl(VIDIOC_QBUF, &buffer) != 0) return E_FAIL;
  }
  v4l2_buf_type type = m_layout.type;
  error = m_device.Ioctl(VIDIOC_STREAMON, &type);
  if (error == EBUSY) return kDeviceBusy;
  if (error != 0) return E_FAIL;
  // Set only after STREAMON succeeds, so the destructor stops streaming only when it started.
  m_streaming = true;
  return S_OK;
}

V4l2FrameStream::~V4l2FrameStream() {
  if (m_streaming) {
    v4l2_buf_type type = m_layout.type;
    // Streaming stops before the buffers are unmapped.
    m_device.Ioctl(VIDIOC_STREAMOFF, &type);
  }
  for (const auto& buffer : m_buffers) {
    for (const auto& mapping : buffer) m_device.Io().Munmap(mapping.start, mapping.length);
  }
  if (!m_buffers.empty() || m_streaming) {
    v4l2_requestbuffers release{};
    release.type = m_layout.type;
    release.memory = V4L2_MEMORY_MMAP;
    // A zero count frees the driver's buffers.
    m_device.Ioctl(VIDIOC_REQBUFS, &release);
  }
}

void V4l2FrameStream::Interrupt() {
  const std::uint64_t one = 1;
  // Adds one to the eventfd counter. Nothing here reads the counter back, so after one call every
  // later wait returns kStreamInterrupted.
  [[maybe_unused]] const ssize_t written = ::write(m_wake.Get(), &one, sizeof(one));
}

HRESULT V4l2FrameStream::WaitReadable() {
  for (;;) {
    pollfd fds[2] = {{m_device.Fd(), POLLIN, 0}, {m_wake.Get(), POLLIN, 0}};
    const int ready = m_device.Io().Poll(fds, 2, kPollMilliseconds);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return E_FAIL;
    }
    // The interrupt is checked before the node, so it wins even when a frame is ready.
    if ((fds[1].revents & POLLIN) != 0) return kStreamInterrupted;
    // An error, hangup or invalid descriptor on the node counts as the device gone.
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return kDeviceGone;
    if ((fds[0].revents & POLLIN) != 0) return S_OK;
    // Nothing yet: a slow camera, or one in the dark at a long exposure. Keep waiting.
  }
}

HRESULT V4l2FrameStream::CopyDequeued(const v4l2_buffer& buffer, std::span<BYTE> out, std::size_t* length) const {
  // Error-flagged buffers and indices beyond the mapped set are rejected; NextFrame still requeues
  // them.
  if (buffer.index >= m_buffers.size() || (buffer.flags & V4L2_BUF_FLAG_ERROR) != 0) return E_INVALIDARG;
  const Buffer& mapped = m_buffers[buffer.index];
  if (!MultiPlanar()) {
    const Filled whole{static_cast<const BYTE*>(mapped[0].start),
                       std::min<std::size_t>(buffer.bytesused, mapped[0].length)};
    return Copy(std::span(&whole, 1), out, length);
  }
  // Each plane's picture is bytesused - data_offset bytes from data_offset;
  // a plane that says otherwise than its buffer allows is not read.
  if (buffer.length != m_layout.memoryPlanes || buffer.m.planes == nullptr) return E_INVALIDARG;
  std::array<Filled, kMaxMemoryPlanes> filled{};
  for (std::uint32_t index = 0; index < m_layout.memoryPlanes; ++index) {
    const v4l2_plane& plane = buffer.m.planes[index];
    // E.g. bytesused 1000 with data_offset 64 gives 936 bytes from offset 64.
    if (plane.bytesused > mapped[index].length || plane.data_offset > plane.bytesused) return E_INVALIDARG;
    filled[index] = Filled{static_cast<const BYTE*>(mapped[index].start) + plane.data_offset,
                           static_cast<std::size_t>(plane.bytesused - plane.data_offset)};
  }
  return Copy(std::span(filled.data(), m_layout.memoryPlanes), out, length);
}

HRESULT V4l2FrameStream::Copy(std::span<const Filled> planes, std::span<BYTE> out, std::size_t* length) const {
  if (planes.empty()) return E_INVALIDARG;
  if (m_format.pixelFormat == PixelFormat::kMjpg) {
    const std::size_t used = planes[0].used;
    // MJPG comes whole from one buffer; an empty frame or one larger than out is rejected.
    if (planes.size() != 1 || used == 0 || used > out.size()) return E_INVALIDARG;
    std::memcpy(out.data(), planes[0].data, used);
    *length = used;
    return S_OK;
  }
  const std::size_t packed = m_format.Bytes();
  if (packed == 0 || out.size() < packed) return E_INVALIDARG;  // no picture to pack, or no room for it
  const std::vector<Plane> layout = PlanesOf(m_format, m_layout);
  const bool separate = planes.size() > 1;
  // Separate buffers must match the layout one for one.
  if (layout.empty() || (separate && planes.size() != layout.size())) return E_INVALIDARG;
  std::size_t read = 0;
  BYTE* target = out.data();
  for (std::size_t index = 0; index < layout.size(); ++index) {
    const Plane& plane = layout[index];
    const Filled& source = separate ? planes[index] : planes[0];
    // Separate buffers each start at their beginning; in one buffer, read continues past the
    // previous plane.
    if (separate) read = 0;
    // The last row needs only its picture bytes, not a whole stride: 480 rows at stride 1344 with
    // 1280 bytes of picture need 1344 * 479 + 1280 = 645056.
    const std::size_t needed = plane.srcStride * (plane.rows - 1) + plane.rowBytes;
    if (read + needed > source.used) return E_INVALIDARG;  // a short frame: dropped
    for (std::size_t row = 0; row < plane.rows; ++row) {
      std::memcpy(target + row * plane.dstStride, source.data + read + row * plane.srcStride, plane.rowBytes);
    }
    // In one buffer the next plane begins after whole strides of this one, e.g. I420's U plane at
    // srcStride * height.
    read += plane.srcStride * plane.rows;
    target += plane.dstStride * plane.rows;
  }
  *length = packed;
  return S_OK;
}

HRESULT V4l2FrameStream::NextFrame(std::span<BYTE> out, std::size_t* length) {
  if (length == nullptr) return E_POINTER;
  *length = 0;
  for (;;) {
    HRESULT hr = WaitReadable();
    if (hr != S_OK) return hr;
    if (m_useRead) {
      const ssize_t got = m_device.Io().Read(m_device.Fd(), m_readBuffer.data(), m_readBuffer.size());
      if (got < 0) {
        // EAGAIN and EINTR go back to waiting; ENODEV means the device is gone.
        if (errno == EAGAIN || errno == EINTR) continue;
        return errno == ENODEV ? kDeviceGone : E_FAIL;
      }
      const Filled whole{m_readBuffer.data(), static_cast<std::size_t>(got)};
      // A frame Copy rejects, such as a short one, is dropped and the loop waits for the next.
      if (SUCCEEDED(Copy(std::span(&whole, 1), out, length))) return S_OK;
      continue;
    }
    v4l2_plane planes[VIDEO_MAX_PLANES]{};
    v4l2_buffer buffer{};
    buffer.type = m_layout.type;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (MultiPlanar()) {
      buffer.m.planes = planes;
      buffer.length = m_layout.memoryPlanes;
    }
    // DQBUF fills in the buffer's index and, when multi-planar, its planes in the local array.
    const int error = m_device.Ioctl(VIDIOC_DQBUF, &buffer);
    // No filled buffer after all; poll again.
    if (error == EAGAIN) continue;
    if (error != 0) return error == ENODEV ? kDeviceGone : E_FAIL;
    hr = CopyDequeued(buffer, out, length);
    if (FAILED(hr)) *length = 0;
    // The plane array and count are set again so QBUF gets the same plane setup this stream uses.
    if (MultiPlanar()) {
      buffer.m.planes = planes;
      buffer.length = m_layout.memoryPlanes;
    }
    // Every dequeued buffer is queued back, usable or not, so the ring keeps its buffers; a failed
    // requeue ends the stream with E_FAIL.
    if (m_device.Ioctl(VIDIOC_QBUF, &buffer) != 0) return E_FAIL;
    if (SUCCEEDED(hr)) return S_OK;
    // A damaged or short frame is skipped; the next one may be whole.
  }
}

}  // namespace vexmira::devices
