#pragma once
// Stand-in V4L2 nodes for the loopback sink: each answers VIDIOC_QUERYCAP
// with its card label and abilities, keeps an output format the way a
// loopback driver does (optionally busy or rounding the row length), and
// records every write.

#include <errno.h>
#include <linux/videodev2.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/vcam/v4l2_node.h"

struct FakeNodeState {
  std::string card;
  std::uint32_t caps = V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_READWRITE;
  v4l2_pix_format format{};      // what the driver keeps
  std::uint32_t rowAlignment = 1; // bytesperline rounded up to this
  bool busy = false;              // S_FMT refused with EBUSY
  int writeError = 0;
  int openError = 0;
  int opens = 0;
  std::vector<v4l2_pix_format> requested;
  std::vector<std::vector<std::uint8_t>> writes;
};

class FakeNode final : public V4l2Node {
 public:
  explicit FakeNode(FakeNodeState& state) : m_state(state) {}

  int Ioctl(unsigned long request, void* argument) override {
    if (request == VIDIOC_QUERYCAP) {
      auto* caps = static_cast<v4l2_capability*>(argument);
      *caps = {};
      std::strncpy(reinterpret_cast<char*>(caps->card), m_state.card.c_str(), sizeof(caps->card) - 1);
      caps->capabilities = m_state.caps | V4L2_CAP_DEVICE_CAPS;
      caps->device_caps = m_state.caps;
      return 0;
    }
    auto* format = static_cast<v4l2_format*>(argument);
    if (request == VIDIOC_S_FMT) {
      if (format->type != V4L2_BUF_TYPE_VIDEO_OUTPUT) return EINVAL;
      m_state.requested.push_back(format->fmt.pix);
      if (m_state.busy) return EBUSY;
      v4l2_pix_format kept = format->fmt.pix;
      const std::uint32_t align = m_state.rowAlignment;
      kept.bytesperline = (kept.width * 2 + align - 1) / align * align;
      kept.sizeimage = kept.bytesperline * kept.height;
      m_state.format = kept;
      format->fmt.pix = kept;
      return 0;
    }
    if (request == VIDIOC_G_FMT) {
      if (format->type != V4L2_BUF_TYPE_VIDEO_OUTPUT) return EINVAL;
      format->fmt.pix = m_state.format;
      return 0;
    }
    return ENOTTY;
  }

  int Write(const void* data, std::size_t size) override {
    if (m_state.writeError != 0) return m_state.writeError;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_state.writes.emplace_back(bytes, bytes + size);
    return 0;
  }

 private:
  FakeNodeState& m_state;
};

// Nodes by path; the states live in the test.
class FakeNodes final : public V4l2Nodes {
 public:
  explicit FakeNodes(std::map<std::string, FakeNodeState*> nodes) : m_nodes(std::move(nodes)) {}

  std::vector<std::string> List() override {
    std::vector<std::string> paths;
    for (const auto& [path, state] : m_nodes) paths.push_back(path);
    return paths;
  }

  std::unique_ptr<V4l2Node> Open(const std::string& path, int* error) override {
    const auto found = m_nodes.find(path);
    if (found == m_nodes.end()) {
      *error = ENOENT;
      return nullptr;
    }
    ++found->second->opens;
    if (found->second->openError != 0) {
      *error = found->second->openError;
      return nullptr;
    }
    *error = 0;
    return std::make_unique<FakeNode>(*found->second);
  }

 private:
  std::map<std::string, FakeNodeState*> m_nodes;
};
