#include "platform/devices/v4l2/v4l2_frame_stream.h"

#include <linux/videodev2.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace vexmira::devices {
namespace {

constexpr std::uint32_t kBufferCount = 4;
constexpr int kPollMilliseconds = 1000;

struct Plane {
  std::size_t rowBytes;   // bytes of picture in one row
  std::size_t rows;
  std::size_t srcStride;  // the driver's row length
  std::size_t dstStride;  // ours
};

// The planes of a raw layout as the driver lays them out and as we pack them.
std::vector<Plane> PlanesOf(const VideoFormat& format, std::size_t bytesPerLine) {
  const auto w = static_cast<std::size_t>(format.width);
  const auto h = static_cast<std::size_t>(format.height);
  const std::size_t chromaW = (w + 1) / 2;
  const std::size_t chromaH = (h + 1) / 2;
  auto stride = [&](std::size_t packed, std::size_t divisor) {
    return bytesPerLine != 0 ? std::max(bytesPerLine / divisor, packed) : packed;
  };
  switch (format.pixelFormat) {
    case PixelFormat::kYuy2:
    case PixelFormat::kUyvy:
      return {{chromaW * 4, h, stride(chromaW * 4, 1), chromaW * 4}};
    case PixelFormat::kRgb24:
    case PixelFormat::kRgb32:
    case PixelFormat::kRgb565: {
      const std::size_t packed = w * BitsPerPixel(format.pixelFormat) / 8;
      return {{packed, h, stride(packed, 1), RgbStride(format.pixelFormat, format.width)}};
    }
    case PixelFormat::kI420:
    case PixelFormat::kYv12:
      return {{w, h, stride(w, 1), w}, {chromaW, chromaH, stride(chromaW, 2), chromaW},
              {chromaW, chromaH, stride(chromaW, 2), chromaW}};
    case PixelFormat::kNv12:
      return {{w, h, stride(w, 1), w}, {chromaW * 2, chromaH, stride(chromaW * 2, 1), chromaW * 2}};
    default:
      return {};
  }
}

}  // namespace

V4l2FrameStream::V4l2FrameStream(const V4l2Handle& device, const VideoFormat& format, std::uint32_t bytesPerLine,
                                 bool useRead)
    : m_device(device), m_format(format), m_bytesPerLine(bytesPerLine), m_useRead(useRead) {}

HRESULT V4l2FrameStream::Create(const V4l2Handle& device, const VideoFormat& format, std::uint32_t bytesPerLine,
                                std::uint32_t frameBytes, bool useRead, std::unique_ptr<FrameStream>* stream) {
  if (stream == nullptr) return E_POINTER;
  stream->reset();
  std::unique_ptr<V4l2FrameStream> created(new V4l2FrameStream(device, format, bytesPerLine, useRead));
  created->m_wake = UniqueFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!created->m_wake.Valid()) return E_OUTOFMEMORY;
  if (useRead) {
    created->m_readBuffer.resize(std::max<std::size_t>(frameBytes, format.Bytes()));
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
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  int error = m_device.Ioctl(VIDIOC_REQBUFS, &request);
  if (error == EBUSY) return kDeviceBusy;
  if (error != 0 || request.count == 0) return E_FAIL;
  for (std::uint32_t index = 0; index < request.count; ++index) {
    v4l2_buffer buffer{};
    buffer.index = index;
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (m_device.Ioctl(VIDIOC_QUERYBUF, &buffer) != 0) return E_FAIL;
    void* start = m_device.Io().Mmap(buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_device.Fd(),
                                     static_cast<off_t>(buffer.m.offset));
    if (start == MAP_FAILED) return E_OUTOFMEMORY;
    m_buffers.push_back(Buffer{start, buffer.length});
    if (m_device.Ioctl(VIDIOC_QBUF, &buffer) != 0) return E_FAIL;
  }
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  error = m_device.Ioctl(VIDIOC_STREAMON, &type);
  if (error == EBUSY) return kDeviceBusy;
  if (error != 0) return E_FAIL;
  m_streaming = true;
  return S_OK;
}

V4l2FrameStream::~V4l2FrameStream() {
  if (m_streaming) {
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    m_device.Ioctl(VIDIOC_STREAMOFF, &type);
  }
  for (const auto& buffer : m_buffers) m_device.Io().Munmap(buffer.start, buffer.length);
  if (!m_buffers.empty() || m_streaming) {
    v4l2_requestbuffers release{};
    release.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    release.memory = V4L2_MEMORY_MMAP;
    m_device.Ioctl(VIDIOC_REQBUFS, &release);
  }
}

void V4l2FrameStream::Interrupt() {
  const std::uint64_t one = 1;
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
    if ((fds[1].revents & POLLIN) != 0) return kStreamInterrupted;
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return kDeviceGone;
    if ((fds[0].revents & POLLIN) != 0) return S_OK;
    // Nothing yet: a slow camera, or one in the dark at a long exposure. Keep waiting.
  }
}

HRESULT V4l2FrameStream::Copy(const BYTE* frame, std::size_t used, std::span<BYTE> out, std::size_t* length) const {
  if (m_format.pixelFormat == PixelFormat::kMjpg) {
    if (used == 0 || used > out.size()) return E_INVALIDARG;
    std::memcpy(out.data(), frame, used);
    *length = used;
    return S_OK;
  }
  const std::size_t packed = m_format.Bytes();
  if (out.size() < packed) return E_INVALIDARG;
  std::size_t read = 0;
  BYTE* target = out.data();
  for (const Plane& plane : PlanesOf(m_format, m_bytesPerLine)) {
    const std::size_t needed = plane.srcStride * (plane.rows - 1) + plane.rowBytes;
    if (read + needed > used) return E_INVALIDARG;  // a short frame: dropped
    for (std::size_t row = 0; row < plane.rows; ++row) {
      std::memcpy(target + row * plane.dstStride, frame + read + row * plane.srcStride, plane.rowBytes);
    }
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
        if (errno == EAGAIN || errno == EINTR) continue;
        return errno == ENODEV ? kDeviceGone : E_FAIL;
      }
      if (SUCCEEDED(Copy(m_readBuffer.data(), static_cast<std::size_t>(got), out, length))) return S_OK;
      continue;
    }
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    const int error = m_device.Ioctl(VIDIOC_DQBUF, &buffer);
    if (error == EAGAIN) continue;
    if (error != 0) return error == ENODEV ? kDeviceGone : E_FAIL;
    const bool valid = buffer.index < m_buffers.size() && (buffer.flags & V4L2_BUF_FLAG_ERROR) == 0;
    if (valid) {
      const std::size_t used = std::min<std::size_t>(buffer.bytesused, m_buffers[buffer.index].length);
      hr = Copy(static_cast<const BYTE*>(m_buffers[buffer.index].start), used, out, length);
    }
    if (m_device.Ioctl(VIDIOC_QBUF, &buffer) != 0) return E_FAIL;
    if (valid && SUCCEEDED(hr)) return S_OK;
    // A damaged or short frame is skipped; the next one may be whole.
  }
}

}  // namespace vexmira::devices
