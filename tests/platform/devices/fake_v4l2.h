#pragma once
// A fake V4L2 device layer: device nodes with formats, sizes, frame
// intervals, controls and inputs, that answer the ioctl, mmap, read and
// poll calls of the V4L2 backend the way a driver does, and deliver frames
// (one every couple of milliseconds) once streaming. Nodes answer either the
// single-planar or the multi-planar capture API (or both). Thread-safe.

#include <linux/videodev2.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/devices/v4l2/v4l2_io.h"

namespace vexmira::devices::testing {

struct FakeFormat {
  std::uint32_t fourcc = V4L2_PIX_FMT_YUYV;
  bool emulated = false;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes{{640, 480}, {320, 240}};
  std::vector<std::uint32_t> fps{30, 15, 5};
};

struct FakeControl {
  v4l2_queryctrl query{};
  std::int32_t value = 0;
  std::vector<std::string> menu;
};

struct FakeNode {
  std::string path;
  std::string card = "Fake Camera";
  std::uint32_t caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
  std::vector<FakeFormat> formats{FakeFormat{}};
  // Set: every format's sizes are this range instead (continuous when both
  // steps are 1).
  std::optional<v4l2_frmsize_stepwise> sizeRange;
  std::vector<FakeControl> controls;
  std::vector<std::pair<std::string, std::uint32_t>> inputs{{"Camera 1", V4L2_INPUT_TYPE_CAMERA}};
  // Captures through the multi-planar API only: reports
  // V4L2_CAP_VIDEO_CAPTURE_MPLANE in place of V4L2_CAP_VIDEO_CAPTURE. Calls
  // with a buffer type the reported caps lack fail with EINVAL.
  bool multiPlanar = false;
  bool heldElsewhere = false;        // another program streams from it
  // Bytes the driver adds to every row: of the first plane in one buffer
  // (whose chroma rows follow from it); in separate buffers, of the luma
  // plane, the chroma planes getting twice as much.
  std::uint32_t rowPadding = 0;
  std::uint32_t dataOffset = 0;      // where the picture starts in each plane (multi-planar API)
  bool patterned = false;            // picture bytes vary with frame, plane, row and column; else grey
  std::vector<BYTE> jpeg;            // what an MJPG frame holds
  // Run on what DQBUF returns for the next `damagedFrames` frames: a driver
  // misreporting its planes.
  std::function<void(v4l2_buffer&)> damage;
  std::uint32_t damagedFrames = 0;

  // State the backend's calls change.
  std::uint32_t fourcc = 0, width = 0, height = 0;
  v4l2_fract timePerFrame{1, 30};
  std::int32_t input = 0;
  bool streaming = false;
  bool unplugged = false;
  std::vector<std::vector<std::vector<BYTE>>> buffers;  // every buffer's memory planes
  std::deque<std::uint32_t> queued;
  std::uint32_t frames = 0;
  std::vector<std::string> calls;  // the ioctls that changed something, in order
  std::vector<std::uint32_t> bufferTypes;  // the buffer type of every call that has one
};

// An integer control with a name.
FakeControl IntegerControl(std::uint32_t id, const char* name, std::int32_t minimum, std::int32_t maximum,
                           std::int32_t defaultValue);

class FakeV4l2 final : public V4l2Io {
 public:
  // Adds a node; returns its path.
  std::string AddNode(FakeNode node);
  // Runs `change` on the node at `path` with the fake's lock held.
  template <typename Change>
  void WithNode(const std::string& path, Change change) {
    std::lock_guard lock(m_mutex);
    change(m_nodes.at(path));
  }

  std::vector<std::string> ListNodes() override;
  int Open(const std::string& path, int flags) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* argument) override;
  void* Mmap(std::size_t length, int protection, int flags, int fd, off_t offset) override;
  int Munmap(void* start, std::size_t length) override;
  ssize_t Read(int fd, void* buffer, std::size_t length) override;
  int Poll(pollfd* fds, nfds_t count, int timeoutMilliseconds) override;

  int OpenDescriptors() const;

 private:
  FakeNode* NodeOf(int fd);
  int Fail(int error);
  int Control(FakeNode& node, unsigned long request, void* argument);
  int Buffers(FakeNode& node, unsigned long request, void* argument);
  void FillFrame(FakeNode& node, std::vector<std::vector<BYTE>>& planes);
  std::uint32_t BytesPerLine(const FakeNode& node) const;
  std::uint32_t ImageSize(const FakeNode& node) const;
  // Records the call's buffer type; false when the node doesn't answer it.
  bool TakesType(FakeNode& node, std::uint32_t type);

  mutable std::mutex m_mutex;
  std::map<std::string, FakeNode> m_nodes;
  std::vector<std::string> m_order;
  std::map<int, std::string> m_open;
  int m_nextFd = 100000;
};

}  // namespace vexmira::devices::testing
