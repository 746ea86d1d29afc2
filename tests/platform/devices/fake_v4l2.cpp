#include "fake_v4l2.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace vexmira::devices::testing {
namespace {

constexpr int kFirstFakeFd = 100000;
constexpr off_t kBufferSpacing = 0x1000000;

void CopyText(const std::string& text, __u8* out, std::size_t size) {
  std::memset(out, 0, size);
  std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

bool Planar(std::uint32_t fourcc) {
  return fourcc == V4L2_PIX_FMT_YUV420 || fourcc == V4L2_PIX_FMT_YVU420 || fourcc == V4L2_PIX_FMT_NV12;
}

std::uint32_t PackedRowBytes(std::uint32_t fourcc, std::uint32_t width) {
  switch (fourcc) {
    case V4L2_PIX_FMT_BGR24: return width * 3;
    case V4L2_PIX_FMT_XBGR32:
    case V4L2_PIX_FMT_BGR32: return width * 4;
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG: return 0;
    default: return Planar(fourcc) ? width : ((width + 1) / 2) * 4;
  }
}

}  // namespace

FakeControl IntegerControl(std::uint32_t id, const char* name, std::int32_t minimum, std::int32_t maximum,
                           std::int32_t defaultValue) {
  FakeControl control;
  control.query.id = id;
  control.query.type = V4L2_CTRL_TYPE_INTEGER;
  CopyText(name, control.query.name, sizeof(control.query.name));
  control.query.minimum = minimum;
  control.query.maximum = maximum;
  control.query.step = 1;
  control.query.default_value = defaultValue;
  control.value = defaultValue;
  return control;
}

std::string FakeV4l2::AddNode(FakeNode node) {
  std::lock_guard lock(m_mutex);
  if (node.path.empty()) node.path = "/dev/video" + std::to_string(m_order.size());
  m_order.push_back(node.path);
  const std::string path = node.path;
  m_nodes[path] = std::move(node);
  return path;
}

std::vector<std::string> FakeV4l2::ListNodes() {
  std::lock_guard lock(m_mutex);
  return m_order;
}

int FakeV4l2::Fail(int error) {
  errno = error;
  return -1;
}

int FakeV4l2::Open(const std::string& path, int) {
  std::lock_guard lock(m_mutex);
  if (m_nodes.count(path) == 0 || m_nodes[path].unplugged) return Fail(ENOENT);
  const int fd = m_nextFd++;
  m_open[fd] = path;
  return fd;
}

int FakeV4l2::Close(int fd) {
  std::lock_guard lock(m_mutex);
  return m_open.erase(fd) == 1 ? 0 : Fail(EBADF);
}

int FakeV4l2::OpenDescriptors() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_open.size());
}

FakeNode* FakeV4l2::NodeOf(int fd) {
  auto it = m_open.find(fd);
  return it == m_open.end() ? nullptr : &m_nodes.at(it->second);
}

std::uint32_t FakeV4l2::BytesPerLine(const FakeNode& node) const {
  const std::uint32_t packed = PackedRowBytes(node.fourcc, node.width);
  return packed == 0 ? 0 : packed + node.rowPadding;
}

std::uint32_t FakeV4l2::ImageSize(const FakeNode& node) const {
  const std::uint32_t line = BytesPerLine(node);
  if (line == 0) return node.width * node.height * 2;
  if (Planar(node.fourcc)) return line * node.height + 2 * (line / 2) * ((node.height + 1) / 2);
  return line * node.height;
}

void FakeV4l2::FillFrame(FakeNode& node, std::vector<BYTE>& buffer) {
  ++node.frames;
  if (PackedRowBytes(node.fourcc, node.width) == 0) {
    std::copy(node.jpeg.begin(), node.jpeg.end(), buffer.begin());
    return;
  }
  std::fill(buffer.begin(), buffer.end(), BYTE{0xEE});  // what padding holds
  const std::uint32_t line = BytesPerLine(node);
  const std::uint32_t packed = PackedRowBytes(node.fourcc, node.width);
  const auto level = static_cast<BYTE>(16 + node.frames % 200);
  for (std::uint32_t row = 0; row < node.height; ++row) {
    BYTE* start = buffer.data() + static_cast<std::size_t>(row) * line;
    for (std::uint32_t i = 0; i < packed; ++i) {
      const bool chroma = node.fourcc == V4L2_PIX_FMT_YUYV && i % 2 == 1;
      start[i] = chroma ? BYTE{128} : level;
    }
  }
  if (Planar(node.fourcc)) {
    BYTE* chroma = buffer.data() + static_cast<std::size_t>(line) * node.height;
    for (std::uint32_t row = 0; row < 2 * ((node.height + 1) / 2); ++row) {  // both chroma planes
      std::fill_n(chroma + static_cast<std::size_t>(row) * (line / 2), (node.width + 1) / 2, BYTE{128});
    }
  }
}

int FakeV4l2::Ioctl(int fd, unsigned long request, void* argument) {
  std::lock_guard lock(m_mutex);
  FakeNode* found = NodeOf(fd);
  if (found == nullptr) return Fail(EBADF);
  FakeNode& node = *found;
  if (node.unplugged) return Fail(ENODEV);
  if (node.fourcc == 0 && !node.formats.empty()) {
    node.fourcc = node.formats.front().fourcc;
    node.width = node.formats.front().sizes.front().first;
    node.height = node.formats.front().sizes.front().second;
  }
  switch (request) {
    case VIDIOC_QUERYCAP: {
      auto* cap = static_cast<v4l2_capability*>(argument);
      std::memset(cap, 0, sizeof(*cap));
      CopyText(node.card, cap->card, sizeof(cap->card));
      CopyText("usb-fake", cap->bus_info, sizeof(cap->bus_info));
      cap->capabilities = node.caps | V4L2_CAP_DEVICE_CAPS;
      cap->device_caps = node.caps;
      return 0;
    }
    case VIDIOC_ENUM_FMT: {
      auto* description = static_cast<v4l2_fmtdesc*>(argument);
      if (description->index >= node.formats.size()) return Fail(EINVAL);
      const FakeFormat& format = node.formats[description->index];
      description->pixelformat = format.fourcc;
      description->flags = format.emulated ? V4L2_FMT_FLAG_EMULATED : 0;
      return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
      auto* size = static_cast<v4l2_frmsizeenum*>(argument);
      for (const auto& format : node.formats) {
        if (format.fourcc != size->pixel_format) continue;
        if (node.sizeRange) {
          if (size->index != 0) return Fail(EINVAL);
          const bool continuous = node.sizeRange->step_width == 1 && node.sizeRange->step_height == 1;
          size->type = continuous ? V4L2_FRMSIZE_TYPE_CONTINUOUS : V4L2_FRMSIZE_TYPE_STEPWISE;
          size->stepwise = *node.sizeRange;
          return 0;
        }
        if (size->index >= format.sizes.size()) return Fail(EINVAL);
        size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size->discrete.width = format.sizes[size->index].first;
        size->discrete.height = format.sizes[size->index].second;
        return 0;
      }
      return Fail(EINVAL);
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
      auto* interval = static_cast<v4l2_frmivalenum*>(argument);
      for (const auto& format : node.formats) {
        if (format.fourcc != interval->pixel_format || interval->index >= format.fps.size()) continue;
        interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
        interval->discrete = v4l2_fract{1, format.fps[interval->index]};
        return 0;
      }
      return Fail(EINVAL);
    }
    case VIDIOC_G_FMT:
    case VIDIOC_S_FMT: {
      auto* format = static_cast<v4l2_format*>(argument);
      if (request == VIDIOC_S_FMT) {
        if (node.heldElsewhere || node.streaming) return Fail(EBUSY);
        const auto match = std::find_if(node.formats.begin(), node.formats.end(),
                                        [&](const FakeFormat& f) { return f.fourcc == format->fmt.pix.pixelformat; });
        const FakeFormat& chosen = match != node.formats.end() ? *match : node.formats.front();
        const auto size = std::find(chosen.sizes.begin(), chosen.sizes.end(),
                                    std::pair{format->fmt.pix.width, format->fmt.pix.height});
        node.fourcc = chosen.fourcc;
        std::tie(node.width, node.height) = size != chosen.sizes.end() ? *size : chosen.sizes.front();
        node.calls.push_back("S_FMT " + std::to_string(node.width) + "x" + std::to_string(node.height));
      }
      format->fmt.pix.pixelformat = node.fourcc;
      format->fmt.pix.width = node.width;
      format->fmt.pix.height = node.height;
      format->fmt.pix.bytesperline = BytesPerLine(node);
      format->fmt.pix.sizeimage = ImageSize(node);
      format->fmt.pix.field = V4L2_FIELD_NONE;
      return 0;
    }
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM: {
      auto* parameters = static_cast<v4l2_streamparm*>(argument);
      if (request == VIDIOC_S_PARM) {
        node.timePerFrame = parameters->parm.capture.timeperframe;
        node.calls.push_back("S_PARM " + std::to_string(node.timePerFrame.numerator) + "/" +
                             std::to_string(node.timePerFrame.denominator));
      }
      parameters->parm.capture.timeperframe = node.timePerFrame;
      return 0;
    }
    case VIDIOC_ENUMINPUT: {
      auto* input = static_cast<v4l2_input*>(argument);
      if (input->index >= node.inputs.size()) return Fail(EINVAL);
      CopyText(node.inputs[input->index].first, input->name, sizeof(input->name));
      input->type = node.inputs[input->index].second;
      return 0;
    }
    case VIDIOC_G_INPUT:
      *static_cast<int*>(argument) = node.input;
      return 0;
    case VIDIOC_S_INPUT: {
      const int index = *static_cast<int*>(argument);
      if (index < 0 || static_cast<std::size_t>(index) >= node.inputs.size()) return Fail(EINVAL);
      node.input = index;
      node.calls.push_back("S_INPUT " + std::to_string(index));
      return 0;
    }
    default:
      break;
  }
  if (request == VIDIOC_QUERYCTRL || request == VIDIOC_QUERYMENU || request == VIDIOC_G_CTRL ||
      request == VIDIOC_S_CTRL) {
    return Control(node, request, argument);
  }
  return Buffers(node, request, argument);
}

int FakeV4l2::Control(FakeNode& node, unsigned long request, void* argument) {
  if (request == VIDIOC_QUERYCTRL) {
    auto* query = static_cast<v4l2_queryctrl*>(argument);
    const bool next = (query->id & V4L2_CTRL_FLAG_NEXT_CTRL) != 0;
    const std::uint32_t id = query->id & ~V4L2_CTRL_FLAG_NEXT_CTRL;
    const FakeControl* best = nullptr;
    for (const auto& control : node.controls) {
      const bool fits = next ? control.query.id > id : control.query.id == id;
      if (fits && (best == nullptr || control.query.id < best->query.id)) best = &control;
    }
    if (best == nullptr) return Fail(EINVAL);
    *query = best->query;
    return 0;
  }
  if (request == VIDIOC_QUERYMENU) {
    auto* item = static_cast<v4l2_querymenu*>(argument);
    for (const auto& control : node.controls) {
      if (control.query.id != item->id || item->index >= control.menu.size()) continue;
      CopyText(control.menu[item->index], item->name, sizeof(item->name));
      return 0;
    }
    return Fail(EINVAL);
  }
  auto* value = static_cast<v4l2_control*>(argument);
  for (auto& control : node.controls) {
    if (control.query.id != value->id) continue;
    if (request == VIDIOC_G_CTRL) {
      value->value = control.value;
      return 0;
    }
    if (value->value < control.query.minimum || value->value > control.query.maximum) return Fail(ERANGE);
    control.value = value->value;
    node.calls.push_back("S_CTRL " + std::to_string(value->id) + "=" + std::to_string(value->value));
    return 0;
  }
  return Fail(EINVAL);
}

int FakeV4l2::Buffers(FakeNode& node, unsigned long request, void* argument) {
  switch (request) {
    case VIDIOC_REQBUFS: {
      auto* buffers = static_cast<v4l2_requestbuffers*>(argument);
      if (node.heldElsewhere) return Fail(EBUSY);
      if (node.streaming) return Fail(EBUSY);
      node.queued.clear();
      node.buffers.assign(buffers->count, std::vector<BYTE>(ImageSize(node)));
      node.calls.push_back("REQBUFS " + std::to_string(buffers->count));
      return 0;
    }
    case VIDIOC_QUERYBUF: {
      auto* buffer = static_cast<v4l2_buffer*>(argument);
      if (buffer->index >= node.buffers.size()) return Fail(EINVAL);
      buffer->length = static_cast<__u32>(node.buffers[buffer->index].size());
      buffer->m.offset = static_cast<__u32>(buffer->index * kBufferSpacing);
      return 0;
    }
    case VIDIOC_QBUF: {
      auto* buffer = static_cast<v4l2_buffer*>(argument);
      if (buffer->index >= node.buffers.size()) return Fail(EINVAL);
      node.queued.push_back(buffer->index);
      return 0;
    }
    case VIDIOC_DQBUF: {
      auto* buffer = static_cast<v4l2_buffer*>(argument);
      if (!node.streaming || node.queued.empty()) return Fail(EAGAIN);
      buffer->index = node.queued.front();
      node.queued.pop_front();
      FillFrame(node, node.buffers[buffer->index]);
      const bool jpeg = PackedRowBytes(node.fourcc, node.width) == 0;
      buffer->bytesused = static_cast<__u32>(jpeg ? node.jpeg.size() : node.buffers[buffer->index].size());
      buffer->flags = 0;
      return 0;
    }
    case VIDIOC_STREAMON:
      node.streaming = true;
      node.calls.push_back("STREAMON");
      return 0;
    case VIDIOC_STREAMOFF:
      node.streaming = false;
      node.calls.push_back("STREAMOFF");
      return 0;
    default:
      return Fail(ENOTTY);
  }
}

void* FakeV4l2::Mmap(std::size_t length, int, int, int fd, off_t offset) {
  std::lock_guard lock(m_mutex);
  FakeNode* node = NodeOf(fd);
  const auto index = static_cast<std::size_t>(offset / kBufferSpacing);
  if (node == nullptr || index >= node->buffers.size() || length > node->buffers[index].size()) {
    errno = EINVAL;
    return MAP_FAILED;
  }
  return node->buffers[index].data();
}

int FakeV4l2::Munmap(void*, std::size_t) { return 0; }

ssize_t FakeV4l2::Read(int fd, void* buffer, std::size_t length) {
  std::lock_guard lock(m_mutex);
  FakeNode* node = NodeOf(fd);
  if (node == nullptr) return Fail(EBADF);
  if (node->unplugged) return Fail(ENODEV);
  std::vector<BYTE> frame(ImageSize(*node));
  FillFrame(*node, frame);
  const std::size_t size = std::min(length, frame.size());
  std::memcpy(buffer, frame.data(), size);
  return static_cast<ssize_t>(size);
}

int FakeV4l2::Poll(pollfd* fds, nfds_t count, int timeoutMilliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  // Frames come one every couple of milliseconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  for (;;) {
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
      fds[i].revents = 0;
      if (fds[i].fd < kFirstFakeFd) {
        pollfd real = fds[i];
        if (::poll(&real, 1, 0) > 0) fds[i].revents = real.revents;
      } else {
        std::lock_guard lock(m_mutex);
        FakeNode* node = NodeOf(fds[i].fd);
        if (node == nullptr) {
          fds[i].revents = POLLNVAL;
        } else if (node->unplugged) {
          fds[i].revents = POLLERR;
        } else if ((node->streaming && !node->queued.empty()) || (node->caps & V4L2_CAP_STREAMING) == 0) {
          fds[i].revents = POLLIN;
        }
      }
      if (fds[i].revents != 0) ++ready;
    }
    if (ready > 0 || std::chrono::steady_clock::now() >= deadline) return ready;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace vexmira::devices::testing
