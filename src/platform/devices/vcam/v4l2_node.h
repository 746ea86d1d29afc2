#pragma once
// The V4L2 device nodes the loopback sink talks to, behind an interface so
// that the same sink code runs against the kernel or against a stand-in.
// Results are 0 or an errno value.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class V4l2Node {
 public:
  virtual ~V4l2Node() = default;
  virtual int Ioctl(unsigned long request, void* argument) = 0;
  // Writes all `size` bytes or fails.
  virtual int Write(const void* data, std::size_t size) = 0;
};

class V4l2Nodes {
 public:
  virtual ~V4l2Nodes() = default;
  // Paths of the video nodes present now, /dev/video0 before /dev/video10.
  virtual std::vector<std::string> List() = 0;
  // Opens a node for reading and writing; null with `error` set on failure.
  virtual std::unique_ptr<V4l2Node> Open(const std::string& path, int* error) = 0;
};

// The kernel's nodes under /dev.
std::unique_ptr<V4l2Nodes> SystemV4l2Nodes();
