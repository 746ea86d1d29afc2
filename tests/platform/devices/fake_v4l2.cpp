/*
 * Emulates V4L2 capture nodes in memory for tests. AddNode registers a FakeNode, Open hands out a
 * descriptor for it, and Ioctl, Mmap, Read and Poll act on the node behind that descriptor under
 * m_mutex. Ioctl handles capability, format, frame-rate and input requests itself, passes control
 * requests to Control and everything else to Buffers. Buffers follow the driver's order: REQBUFS
 * sizes them from the current format, QUERYBUF hands out mmap offsets that Mmap turns back into
 * the node's own storage, and DQBUF yields queued buffers only after STREAMON, painting each frame
 * as it is taken. State changes are logged in node.calls for tests to check.
 */
#include "fake_v4l2.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace vexmira::devices::testing {
namespace {

// Poll treats descriptors below this as real ones and passes them to ::poll.
constexpr int kFirstFakeFd = 100000;
// An offset is (buffer index * kPlaneSlots + plane) * kBufferSpacing. Buffer 2, plane 1 is slot
// 17, offset 17 * 0x1000000, and Mmap divides back to slot 17, index 17 / 8 = 2, plane 17 % 8 = 1.
constexpr off_t kBufferSpacing = 0x1000000;  // between the mmap offsets of two memory planes
constexpr std::uint32_t kPlaneSlots = 8;     // mmap offsets kept for every buffer's planes

// Zero-fills the field, then copies at most size - 1 bytes, so the text is cut if needed and
// always ends in NUL.
void CopyText(const std::string& text, __u8* out, std::size_t size) {
  std::memset(out, 0, size);
  std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

// Formats that keep their planes in separate buffers.
bool SeparatePlanes(std::uint32_t fourcc) {
  return fourcc == V4L2_PIX_FMT_NV12M || fourcc == V4L2_PIX_FMT_YUV420M || fourcc == V4L2_PIX_FMT_YVU420M;
}

// Bytes in one row of a single-plane format. Compressed formats have none, and any unlisted format
// is taken as 4 bytes per pixel pair with the width rounded up, so width 5 gives 3 * 4 = 12.
std::uint32_t PackedRowBytes(std::uint32_t fourcc, std::uint32_t width) {
  switch (fourcc) {
    case V4L2_PIX_FMT_BGR24: return width * 3;
    case V4L2_PIX_FMT_XBGR32:
    case V4L2_PIX_FMT_BGR32: return width * 4;
    case V4L2_PIX_FMT_RGB565: return width * 2;
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG: return 0;
    default: return ((width + 1) / 2) * 4;
  }
}

// One plane of the picture as the fake driver lays it out.
struct ColorPlane {
  std::uint32_t rowBytes;
  std::uint32_t rows;
  std::uint32_t stride;
  std::uint32_t memory;  // the buffer (memory plane) holding it
};

// The picture's planes, in order; none for compressed frames.
std::vector<ColorPlane> ColorPlanes(const FakeNode& node) {
  // cw and ch are the half-sized chroma dimensions, rounded up: 5x3 gives 3x2.
  const std::uint32_t w = node.width;
  const std::uint32_t h = node.height;
  const std::uint32_t cw = (w + 1) / 2;
  const std::uint32_t ch = (h + 1) / 2;
  const std::uint32_t pad = node.rowPadding;
  switch (node.fourcc) {
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
      return {};
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YVU420: {
      // Both chroma planes share the luma buffer at half the luma stride, but never less than cw:
      // width 640 with padding 8 gives a chroma stride of 324.
      const std::uint32_t chroma = std::max((w + pad) / 2, cw);
      return {{w, h, w + pad, 0}, {cw, ch, chroma, 0}, {cw, ch, chroma, 0}};
    }
    case V4L2_PIX_FMT_NV12:
      // NV12 interleaves both chroma samples in one plane of cw * 2 bytes per row, at the luma
      // stride, in the same memory plane.
      return {{w, h, w + pad, 0}, {cw * 2, ch, w + pad, 0}};
    case V4L2_PIX_FMT_NV12M:
      // Separate-plane formats put chroma in memory 1 (and 2), with twice the row padding.
      return {{w, h, w + pad, 0}, {cw * 2, ch, cw * 2 + 2 * pad, 1}};
    case V4L2_PIX_FMT_YUV420M:
    case V4L2_PIX_FMT_YVU420M:
      return {{w, h, w + pad, 0}, {cw, ch, cw + 2 * pad, 1}, {cw, ch, cw + 2 * pad, 2}};
    default: {
      const std::uint32_t packed = PackedRowBytes(node.fourcc, w);
      // Packed formats have one plane whose stride is the row bytes plus the padding.
      return {{packed, h, packed + pad, 0}};
    }
  }
}

// Where the picture starts in every memory plane.
std::uint32_t DataOffset(const FakeNode& node) { return node.multiPlanar ? node.dataOffset : 0; }

// The size of every memory plane of a frame.
std::vector<std::uint32_t> MemoryPlaneSizes(const FakeNode& node) {
  const auto planes = ColorPlanes(node);
  // Compressed frames get one buffer of two bytes per pixel plus the data offset.
  if (planes.empty()) return {node.width * node.height * 2 + DataOffset(node)};
  std::vector<std::uint32_t> sizes;
  for (const auto& plane : planes) {
    // Each memory plane starts at the data offset and grows by stride * rows for every color plane
    // it holds. YUV420 at 640x480 without padding gives one buffer of 307200 + 2 * 76800 = 460800
    // bytes plus the offset.
    if (plane.memory >= sizes.size()) sizes.resize(plane.memory + 1, DataOffset(node));
    sizes[plane.memory] += plane.stride * plane.rows;
  }
  return sizes;
}

std::uint32_t ReportedCaps(const FakeNode& node) {
  // A multi-planar node reports the multi-planar capture bit in place of the single-planar one.
  return node.multiPlanar ? (node.caps & ~V4L2_CAP_VIDEO_CAPTURE) | V4L2_CAP_VIDEO_CAPTURE_MPLANE : node.caps;
}

// The formats the node lists for a buffer type: separate-plane ones only
// through the multi-planar API.
std::vector<const FakeFormat*> FormatsFor(const FakeNode& node, std::uint32_t type) {
  std::vector<const FakeFormat*> formats;
  for (const auto& format : node.formats) {
    // These are pointers into node.formats, valid only while that vector is unchanged.
    if (type == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE || !SeparatePlanes(format.fourcc)) formats.push_back(&format);
  }
  return formats;
}

}  // namespace

FakeControl IntegerControl(std::uint32_t id, const char* name, std::int32_t minimum, std::int32_t maximum,
                           std::int32_t defaultValue) {
  // An integer control with step 1 whose current value starts at its default.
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
  // Unnamed nodes are numbered by how many nodes were added before them, so the third becomes
  // /dev/video2.
  if (node.path.empty()) node.path = "/dev/video" + std::to_string(m_order.size());
  m_order.push_back(node.path);
  // Copied before node is moved into the map, since node.path would be moved with it.
  const std::string path = node.path;
  m_nodes[path] = std::move(node);
  return path;
}

std::vector<std::string> FakeV4l2::ListNodes() {
  std::lock_guard lock(m_mutex);
  return m_order;
}

int FakeV4l2::Fail(int error) {
  // Acts like a failing system call: errno is set and -1 returned.
  errno = error;
  return -1;
}

int FakeV4l2::Open(const std::string& path, int) {
  std::lock_guard lock(m_mutex);
  // count is checked first so that operator[] never inserts an empty node; unplugged nodes cannot
  // be opened.
  if (m_nodes.count(path) == 0 || m_nodes[path].unplugged) return Fail(ENOENT);
  // m_open maps each descriptor to its node's path, which Close and NodeOf use.
  const int fd = m_nextFd++;
  m_open[fd] = path;
  return fd;
}

int FakeV4l2::Close(int fd) {
  std::lock_guard lock(m_mutex);
  // A second Close of the same descriptor fails with EBADF.
  return m_open.erase(fd) == 1 ? 0 : Fail(EBADF);
}

int FakeV4l2::OpenDescriptors() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_open.size());
}

// The caller must already hold m_mutex; the result is null for descriptors that are not open.
FakeNode* FakeV4l2::NodeOf(int fd) {
  auto it = m_open.find(fd);
  return it == m_open.end() ? nullptr : &m_nodes.at(it->second);
}

std::uint32_t FakeV4l2::BytesPerLine(const FakeNode& node) const {
  const auto planes = ColorPlanes(node);
  // The stride of the first color plane; 0 for compressed frames.
  return planes.empty() ? 0 : planes.front().stride;
}

// The size of the first memory plane only, which for single-planar formats holds the whole frame.
std::uint32_t FakeV4l2::ImageSize(const FakeNode& node) const { return MemoryPlaneSizes(node).front(); }

bool FakeV4l2::TakesType(FakeNode& node, std::uint32_t type) {
  // Every requested type is logged, even a refused one, so tests can see which API a caller tried.
  node.bufferTypes.push_back(type);
  const std::uint32_t caps = ReportedCaps(node);
  if (type == V4L2_BUF_TYPE_VIDEO_CAPTURE) return (caps & V4L2_CAP_VIDEO_CAPTURE) != 0;
  if (type == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE) return (caps & V4L2_CAP_VIDEO_CAPTURE_MPLANE) != 0;
  return false;
}

void FakeV4l2::FillFrame(FakeNode& node, std::vector<std::vector<BYTE>>& planes) {
  // The frame counter drives the pixel values, so consecutive frames differ.
  ++node.frames;
  const std::uint32_t offset = DataOffset(node);
  // 0xEE stays wherever no plane row is written: the stride padding and the data offset area.
  for (auto& memory : planes) std::fill(memory.begin(), memory.end(), BYTE{0xEE});  // what padding holds
  const auto layout = ColorPlanes(node);
  if (layout.empty()) {
    // Compressed frames copy the stored JPEG bytes after the data offset in the first buffer.
    std::copy(node.jpeg.begin(), node.jpeg.end(), planes.front().begin() + offset);
    return;
  }
  // next tracks where the following color plane starts in each memory plane, beginning at the data
  // offset, so planes that share a buffer follow one another.
  std::vector<std::size_t> next(planes.size(), offset);
  // Brightness runs from 16 to 215, stepping with each frame.
  const auto level = static_cast<BYTE>(16 + node.frames % 200);
  for (std::size_t index = 0; index < layout.size(); ++index) {
    const ColorPlane& plane = layout[index];
    for (std::uint32_t row = 0; row < plane.rows; ++row) {
      BYTE* start = planes[plane.memory].data() + next[plane.memory] + static_cast<std::size_t>(row) * plane.stride;
      for (std::uint32_t i = 0; i < plane.rowBytes; ++i) {
        // Patterned values stay within 16 to 215, below the padding value.
        if (node.patterned) {
          // Never 0xEE, the padding.
          start[i] = static_cast<BYTE>(16 + (node.frames * 7 + index * 61 + row * 13 + i * 3) % 200);
        } else {
          // In the plain picture, the chroma planes and the odd bytes of YUYV are 128 and the luma
          // is the frame's level.
          const bool chroma = index > 0 || (node.fourcc == V4L2_PIX_FMT_YUYV && i % 2 == 1);
          start[i] = chroma ? BYTE{128} : level;
        }
      }
    }
    next[plane.memory] += static_cast<std::size_t>(plane.stride) * plane.rows;
  }
}

int FakeV4l2::Ioctl(int fd, unsigned long request, void* argument) {
  std::lock_guard lock(m_mutex);
  FakeNode* found = NodeOf(fd);
  if (found == nullptr) return Fail(EBADF);
  FakeNode& node = *found;
  // An unplugged node keeps its descriptor, but every request on it fails with ENODEV.
  if (node.unplugged) return Fail(ENODEV);
  // A node set up with formats but no current one takes the first format and its first size on the
  // first request.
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
      // capabilities adds V4L2_CAP_DEVICE_CAPS to mark device_caps as filled.
      cap->capabilities = ReportedCaps(node) | V4L2_CAP_DEVICE_CAPS;
      cap->device_caps = ReportedCaps(node);
      return 0;
    }
    case VIDIOC_ENUM_FMT: {
      auto* description = static_cast<v4l2_fmtdesc*>(argument);
      if (!TakesType(node, description->type)) return Fail(EINVAL);
      const auto formats = FormatsFor(node, description->type);
      // index counts within the filtered list, so separate-plane formats are skipped on the
      // single-planar type.
      if (description->index >= formats.size()) return Fail(EINVAL);
      const FakeFormat& format = *formats[description->index];
      description->pixelformat = format.fourcc;
      description->flags = format.emulated ? V4L2_FMT_FLAG_EMULATED : 0;
      return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
      auto* size = static_cast<v4l2_frmsizeenum*>(argument);
      for (const auto& format : node.formats) {
        if (format.fourcc != size->pixel_format) continue;
        // A size range replaces the discrete list. Only index 0 answers, reported as continuous
        // when both steps are 1 and stepwise otherwise.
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
        // Intervals are listed per format, whatever frame size is asked for, each as 1/fps: 30 fps
        // gives 1/30.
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
      if (!TakesType(node, format->type)) return Fail(EINVAL);
      const bool multi = format->type == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
      if (request == VIDIOC_S_FMT) {
        // Format changes are refused while another process holds the node or while it is
        // streaming.
        if (node.heldElsewhere || node.streaming) return Fail(EBUSY);
        const std::uint32_t fourcc = multi ? format->fmt.pix_mp.pixelformat : format->fmt.pix.pixelformat;
        const std::uint32_t width = multi ? format->fmt.pix_mp.width : format->fmt.pix.width;
        const std::uint32_t height = multi ? format->fmt.pix_mp.height : format->fmt.pix.height;
        const std::pair asked{width, height};
        const auto formats = FormatsFor(node, format->type);
        const auto match =
            std::find_if(formats.begin(), formats.end(), [&](const FakeFormat* f) { return f->fourcc == fourcc; });
        // An unknown fourcc falls back to the first format listed for this type, and a size that
        // format does not list falls back to its first size.
        const FakeFormat& chosen = match != formats.end() ? **match : *formats.front();
        const auto size = std::find(chosen.sizes.begin(), chosen.sizes.end(), asked);
        node.fourcc = chosen.fourcc;
        std::tie(node.width, node.height) = size != chosen.sizes.end() ? *size : chosen.sizes.front();
        // The log records the size actually chosen, not the one asked for.
        node.calls.push_back("S_FMT " + std::to_string(node.width) + "x" + std::to_string(node.height));
      }
      // G_FMT and S_FMT both end by reporting the current format.
      if (multi) {
        const auto sizes = MemoryPlaneSizes(node);
        const auto planes = ColorPlanes(node);
        format->fmt.pix_mp = v4l2_pix_format_mplane{};
        format->fmt.pix_mp.pixelformat = node.fourcc;
        format->fmt.pix_mp.width = node.width;
        format->fmt.pix_mp.height = node.height;
        format->fmt.pix_mp.field = V4L2_FIELD_NONE;
        // There is one entry per memory plane, and bytesperline is the stride of the first color
        // plane stored in it.
        format->fmt.pix_mp.num_planes = static_cast<__u8>(sizes.size());
        for (std::size_t memory = 0; memory < sizes.size(); ++memory) {
          format->fmt.pix_mp.plane_fmt[memory].sizeimage = sizes[memory];
          for (const auto& plane : planes) {
            if (plane.memory != memory) continue;
            format->fmt.pix_mp.plane_fmt[memory].bytesperline = plane.stride;
            break;
          }
        }
        return 0;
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
      if (!TakesType(node, parameters->type)) return Fail(EINVAL);
      if (request == VIDIOC_S_PARM) {
        // Any interval is kept as given and echoed back by both requests.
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
      // Only indices of listed inputs are accepted; G_INPUT returns the stored index.
      if (index < 0 || static_cast<std::size_t>(index) >= node.inputs.size()) return Fail(EINVAL);
      node.input = index;
      node.calls.push_back("S_INPUT " + std::to_string(index));
      return 0;
    }
    default:
      break;
  }
  // Requests not handled above go to Control or, failing that, to Buffers, which answers anything
  // it does not know with ENOTTY.
  if (request == VIDIOC_QUERYCTRL || request == VIDIOC_QUERYMENU || request == VIDIOC_G_CTRL ||
      request == VIDIOC_S_CTRL) {
    return Control(node, request, argument);
  }
  return Buffers(node, request, argument);
}

int FakeV4l2::Control(FakeNode& node, unsigned long request, void* argument) {
  if (request == VIDIOC_QUERYCTRL) {
    auto* query = static_cast<v4l2_queryctrl*>(argument);
    // With V4L2_CTRL_FLAG_NEXT_CTRL, the smallest id above the given one is returned, otherwise an
    // exact match. With ids 5, 9 and 12, NEXT|9 gives 12 and NEXT|12 gives EINVAL.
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
      // The index must fall within that control's menu names.
      if (control.query.id != item->id || item->index >= control.menu.size()) continue;
      CopyText(control.menu[item->index], item->name, sizeof(item->name));
      return 0;
    }
    return Fail(EINVAL);
  }
  auto* value = static_cast<v4l2_control*>(argument);
  // G_CTRL and S_CTRL share this lookup; an unknown id gives EINVAL.
  for (auto& control : node.controls) {
    if (control.query.id != value->id) continue;
    if (request == VIDIOC_G_CTRL) {
      value->value = control.value;
      return 0;
    }
    // Out-of-range values are refused with ERANGE and leave the stored value unchanged.
    if (value->value < control.query.minimum || value->value > control.query.maximum) return Fail(ERANGE);
    control.value = value->value;
    node.calls.push_back("S_CTRL " + std::to_string(value->id) + "=" + std::to_string(value->value));
    return 0;
  }
  return Fail(EINVAL);
}

int FakeV4l2::Buffers(FakeNode& node, unsigned long request, void* argument) {
  // Checks a v4l2_buffer's type and, in the multi-planar API, its planes array.
  auto takes = [&](v4l2_buffer* buffer) {
    if (!TakesType(node, buffer->type)) return false;
    if (buffer->type != V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE) return true;
    // Multi-planar buffers need a planes array with room for every memory plane of the current
    // format.
    return buffer->m.planes != nullptr && buffer->length >= MemoryPlaneSizes(node).size();
  };
  switch (request) {
    case VIDIOC_REQBUFS: {
      auto* buffers = static_cast<v4l2_requestbuffers*>(argument);
      if (!TakesType(node, buffers->type)) return Fail(EINVAL);
      if (node.heldElsewhere) return Fail(EBUSY);
      if (node.streaming) return Fail(EBUSY);
      // Queued indices are dropped and all buffers are reallocated at the current format's sizes,
      // replacing storage that earlier Mmap calls returned. A count of 0 leaves no buffers.
      node.queued.clear();
      std::vector<std::vector<BYTE>> planes;
      for (const std::uint32_t size : MemoryPlaneSizes(node)) planes.emplace_back(size);
      node.buffers.assign(buffers->count, planes);
      node.calls.push_back("REQBUFS " + std::to_string(buffers->count));
      return 0;
    }
    case VIDIOC_QUERYBUF: {
      auto* buffer = static_cast<v4l2_buffer*>(argument);
      if (!takes(buffer) || buffer->index >= node.buffers.size()) return Fail(EINVAL);
      const auto& planes = node.buffers[buffer->index];
      const auto offsetOf = [&](std::size_t plane) {
        // A 32-bit offset that encodes the buffer index and plane, decoded again by Mmap.
        return static_cast<__u32>((buffer->index * kPlaneSlots + plane) * kBufferSpacing);
      };
      if (buffer->type == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE) {
        buffer->length = static_cast<__u32>(planes.size());
        for (std::size_t plane = 0; plane < planes.size(); ++plane) {
          buffer->m.planes[plane].length = static_cast<__u32>(planes[plane].size());
          buffer->m.planes[plane].m.mem_offset = offsetOf(plane);
        }
        return 0;
      }
      buffer->length = static_cast<__u32>(planes.front().size());
      buffer->m.offset = offsetOf(0);
      return 0;
    }
    case VIDIOC_QBUF: {
      auto* buffer = static_cast<v4l2_buffer*>(argument);
      if (!takes(buffer) || buffer->index >= node.buffers.size()) return Fail(EINVAL);
      // DQBUF hands queued indices back in the order they were queued.
      node.queued.push_back(buffer->index);
      return 0;
    }
    case VIDIOC_DQBUF: {
      auto* buffer = static_cast<v4l2_buffer*>(argument);
      if (!takes(buffer)) return Fail(EINVAL);
      // This never blocks: with nothing to give, it fails with EAGAIN.
      if (!node.streaming || node.queued.empty()) return Fail(EAGAIN);
      buffer->index = node.queued.front();
      node.queued.pop_front();
      auto& planes = node.buffers[buffer->index];
      // The frame is painted at dequeue, so its content reflects the format and frame count at
      // that moment.
      FillFrame(node, planes);
      const bool jpeg = ColorPlanes(node).empty();
      const auto used = [&](std::size_t plane) {
        // Compressed frames report the JPEG size plus the offset as used; other frames report the
        // whole memory plane.
        return static_cast<__u32>(jpeg ? node.jpeg.size() + DataOffset(node) : planes[plane].size());
      };
      buffer->flags = 0;
      if (buffer->type == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE) {
        buffer->length = static_cast<__u32>(planes.size());
        for (std::size_t plane = 0; plane < planes.size(); ++plane) {
          buffer->m.planes[plane].bytesused = used(plane);
          buffer->m.planes[plane].length = static_cast<__u32>(planes[plane].size());
          buffer->m.planes[plane].data_offset = DataOffset(node);
        }
      } else {
        buffer->bytesused = used(0);
      }
      // The damage hook runs after the buffer is filled out, once for each frame while
      // damagedFrames counts down.
      if (node.damagedFrames > 0 && node.damage) {
        --node.damagedFrames;
        node.damage(*buffer);
      }
      return 0;
    }
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF: {
      // The argument is the buffer type as an int. STREAMOFF only clears streaming, so queued
      // buffers stay queued.
      if (!TakesType(node, static_cast<std::uint32_t>(*static_cast<int*>(argument)))) return Fail(EINVAL);
      node.streaming = request == VIDIOC_STREAMON;
      node.calls.push_back(node.streaming ? "STREAMON" : "STREAMOFF");
      return 0;
    }
    default:
      return Fail(ENOTTY);
  }
}

void* FakeV4l2::Mmap(std::size_t length, int, int, int fd, off_t offset) {
  std::lock_guard lock(m_mutex);
  FakeNode* node = NodeOf(fd);
  // Reverses QUERYBUF's encoding. Offsets with no buffer or plane behind them, or lengths longer
  // than the plane, give MAP_FAILED with EINVAL.
  const auto slot = static_cast<std::size_t>(offset / kBufferSpacing);
  const std::size_t index = slot / kPlaneSlots;
  const std::size_t plane = slot % kPlaneSlots;
  if (node == nullptr || index >= node->buffers.size() || plane >= node->buffers[index].size() ||
      length > node->buffers[index][plane].size()) {
    errno = EINVAL;
    return MAP_FAILED;
  }
  // The mapping is the vector's own storage, so the caller sees frames painted into it directly;
  // Munmap does nothing.
  return node->buffers[index][plane].data();
}

int FakeV4l2::Munmap(void*, std::size_t) { return 0; }

ssize_t FakeV4l2::Read(int fd, void* buffer, std::size_t length) {
  std::lock_guard lock(m_mutex);
  FakeNode* node = NodeOf(fd);
  if (node == nullptr) return Fail(EBADF);
  if (node->unplugged) return Fail(ENODEV);
  std::vector<std::vector<BYTE>> frame;
  // Each read paints a fresh frame at the current format and returns at most length bytes of its
  // first memory plane, without needing buffers or streaming.
  for (const std::uint32_t size : MemoryPlaneSizes(*node)) frame.emplace_back(size);
  FillFrame(*node, frame);
  const std::size_t size = std::min(length, frame.front().size());
  std::memcpy(buffer, frame.front().data(), size);
  return static_cast<ssize_t>(size);
}
int FakeV4l2::Poll(pollfd* fds, nfds_t count, int timeoutMilliseconds) {
  // A negative timeout puts the deadline in the past, so the loop returns after one pass.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  // Frames come one every couple of milliseconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  for (;;) {
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
      fds[i].revents = 0;
      // Real descriptors are checked without waiting, so they can be mixed with fake ones.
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
    // The loop checks again every millisecond until something is ready or the deadline passes. It
    // returns the number of ready entries, 0 on timeout.
    if (ready > 0 || std::chrono::steady_clock::now() >= deadline) return ready;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace vexmira::devices::testing
